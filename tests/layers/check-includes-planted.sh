#!/usr/bin/env bash
# The layers check is only worth its pass if it fails on what it is there to
# catch. On a copy of the tree it must pass, then fail, naming the file, on
# each include planted where it does not belong: a check's header in a
# product file, an implementation in a platform interface or the code beside
# it, a Linux implementation outside the programs' starts and the checks.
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

# Each plant: the file, the include line put after its first include, and
# what the check must say of it, followed by the file's name.
plants=(
    'quorlin/engine/Engine.cpp|#include "quorlin/engine/checks/EngineRig.hpp"|a product file includes a check'
    'quorlin/engine/Engine.cpp|#include "checks/EngineRig.hpp"|a product file includes a check'
    'quorlin/settings/SettingsStore.hpp|#include "quorlin/settings/checks/SettingsStoreCheck.hpp"|a product file includes a check'
    'quorlin/app/main.cpp|#include "quorlin/app/checks/ShellChecks.hpp"|a product file includes a check'
    'QuorlinCore/Gestures/GestureRecognizer.cpp|#include "QuorlinCore/Checks/FilterChecks.hpp"|a product file includes a check'
    # The code beside an abstract class, and the class itself, name no implementation.
    'quorlin/platform/AppNames.cpp|#include "quorlin/platform/linux/DesktopAppNames.hpp"|a platform interface includes an implementation'
    'quorlin/platform/Scheduler.hpp|#include "quorlin/platform/linux/QtScheduler.hpp"|a platform interface includes an implementation'
    'quorlin/platform/Pasteboard.cpp|#include "quorlin/platform/pretend/MemoryPasteboard.hpp"|a platform interface includes an implementation'
    # Only the program's start and the checks build a Linux implementation.
    'quorlin/engine/Engine.cpp|#include "quorlin/platform/linux/LinuxMachineID.hpp"|a Linux implementation is included outside the program'"'"'s start and the checks'
    'quorlin/settings/SettingsStore.cpp|#include "quorlin/platform/linux/FileSettingsDisk.hpp"|a Linux implementation is included outside the program'"'"'s start and the checks'
    'quorlin/text/Wording.cpp|#include "quorlin/platform/linux/LinuxSystemPreferences.hpp"|a Linux implementation is included outside the program'"'"'s start and the checks'
    'quorlin/command/CommandLine.cpp|#include "quorlin/platform/linux/QtScheduler.hpp"|a Linux implementation is included outside the program'"'"'s start and the checks'
    'quorlin/platform/pretend/PretendClock.hpp|#include "quorlin/platform/linux/QtScheduler.hpp"|a Linux implementation is included outside the program'"'"'s start and the checks'
    # The views are handed their facilities, real or pretend.
    'quorlin/views/settings/window/SettingsWindow.cpp|#include "quorlin/platform/pretend/PretendAppCatalog.hpp"|a view includes a pretend facility'
)
for plant in "${plants[@]}"; do
    file=${plant%%|*}
    rest=${plant#*|}
    line=${rest%%|*}
    said=${rest#*|}
    cp "$copy/$file" "$copy/kept"
    awk -v line="$line" '{ print } !done && /^#include / { print line; done = 1 }' "$copy/kept" >"$copy/$file"
    if "$check" "$copy" >/dev/null 2>"$copy/planted.err"; then
        echo "the layers check passes with $line in $file" >&2
        status=1
    elif ! grep -qF "$said: $file:" "$copy/planted.err"; then
        echo "the layers check fails with $line in $file, but does not say \"$said\" of it:" >&2
        cat "$copy/planted.err" >&2
        status=1
    fi
    mv "$copy/kept" "$copy/$file"
done

[ $status -eq 0 ] && echo "the layers check fails on each of ${#plants[@]} planted includes"
exit $status
