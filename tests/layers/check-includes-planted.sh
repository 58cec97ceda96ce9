#!/usr/bin/env bash
# The layers check is only worth its pass if it fails on what it is there to
# catch. On a copy of the tree it must pass, then fail, naming the file, on
# each include of a check's header planted in a product file.
#   check-includes-planted.sh <source folder>
set -euo pipefail
source=$(cd "$1" && pwd)
check="$source/tests/layers/check-includes.sh"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$source/quorlin" "$source/QuorlinCore" "$source/CMakeLists.txt" "$copy/"

status=0
if ! "$check" "$copy" >/dev/null 2>"$copy/clean.err"; then
    echo "the layers check fails on the tree as it is:" >&2
    cat "$copy/clean.err" >&2
    exit 1
fi

# Each plant: the product file, the include line put after its first include.
plants=(
    'quorlin/engine/Engine.cpp|#include "quorlin/engine/checks/EngineRig.hpp"'
    'quorlin/engine/Engine.cpp|#include "checks/EngineRig.hpp"'
    'quorlin/settings/SettingsStore.hpp|#include "quorlin/settings/checks/SettingsStoreCheck.hpp"'
    'quorlin/app/main.cpp|#include "quorlin/app/checks/ShellChecks.hpp"'
    'QuorlinCore/Gestures/GestureRecognizer.cpp|#include "QuorlinCore/Checks/FilterChecks.hpp"'
)
for plant in "${plants[@]}"; do
    file=${plant%%|*}
    line=${plant#*|}
    cp "$copy/$file" "$copy/kept"
    awk -v line="$line" '{ print } !done && /^#include / { print line; done = 1 }' "$copy/kept" >"$copy/$file"
    if "$check" "$copy" >/dev/null 2>"$copy/planted.err"; then
        echo "the layers check passes with $line in $file" >&2
        status=1
    elif ! grep -qF "a product file includes a check: $file:" "$copy/planted.err"; then
        echo "the layers check fails with $line in $file, but does not name it:" >&2
        cat "$copy/planted.err" >&2
        status=1
    fi
    mv "$copy/kept" "$copy/$file"
done

[ $status -eq 0 ] && echo "the layers check fails on each of ${#plants[@]} planted includes of a check's header"
exit $status
