#!/usr/bin/env bash
# The folders of quorlin/ are libraries stacked in one order, each linking only
# those below it. An include from a folder of a higher layer would compile
# today and break the link, or tie a layer to one above it, later: this fails
# on every such include, with its file and line.
#   check-includes.sh <source folder>
set -euo pipefail
cd "$1"

# Lowest first. The folders of views/ are libraries of their own: the
# notice, the touch check and the guide stand side by side, so each names
# the folders it may include besides its own.
layers=(platform text settings engine command views app)
views=(common shell notice probe guide settings)
declare -A viewsBelow=(
    [common]=""
    [shell]=""
    [notice]="shell common"
    [probe]="common"
    [guide]="shell common"
    [settings]="guide shell common"
)

status=0
complain() {
    echo "$1" >&2
    status=1
}

# The core is below them all.
while IFS= read -r hit; do
    complain "the core includes the program: $hit"
done < <(grep -rnE '^#include "quorlin/' QuorlinCore || true)

for ((i = 0; i < ${#layers[@]}; i++)); do
    above=("${layers[@]:i+1}")
    [ ${#above[@]} -eq 0 ] && continue
    pattern="^#include \"quorlin/($(IFS='|'; echo "${above[*]}"))/"
    while IFS= read -r hit; do
        complain "${layers[i]} includes a layer above it: $hit"
    done < <(grep -rnE "$pattern" "quorlin/${layers[i]}" || true)
done

for view in "${views[@]}"; do
    allowed="$view ${viewsBelow[$view]}"
    while IFS= read -r hit; do
        included=${hit#*\"quorlin/views/}
        included=${included%%/*}
        [[ " $allowed " == *" $included "* ]] || complain "views/$view includes views/$included: $hit"
    done < <(grep -rnE '^#include "quorlin/views/' "quorlin/views/$view" || true)
done
# The views are given the platform's objects by the program: they may name a
# facility's abstract class, never include a Linux implementation's header
# or the system libraries behind it.
linuxHeaders='^#include [<"](gio/|glib|gdk|xcb/|X11/|xkbcommon/|libevdev|libudev|wayland-|canberra|quorlin/platform/linux/)'
while IFS= read -r hit; do
    complain "a view includes a Linux implementation: $hit"
done < <(grep -rnE "$linuxHeaders" quorlin/views || true)
# Nor does a view build a pretend facility: the checks and the snapshots hand
# theirs in.
while IFS= read -r hit; do
    complain "a view includes a pretend facility: $hit"
done < <(grep -rnE '^#include "quorlin/platform/pretend/' quorlin/views | grep -vE '^quorlin/views/[^:]*/checks/' || true)

# The facilities' abstract classes, in platform/ itself, are written from
# what their callers expect and name none of their implementations: neither
# their headers nor the code beside them that all their callers share (a
# Linux piece that must be built lives in platform/linux/ and is handed in by
# the program's start). The Linux implementations (platform/linux/) and the
# pretend ones the checks and the snapshots build (platform/pretend/) know
# only the abstract classes.
while IFS= read -r hit; do
    complain "a platform interface includes an implementation: $hit"
done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"quorlin/platform/(linux|pretend)/' \
    quorlin/platform/*.hpp quorlin/platform/*.cpp 2>/dev/null || true)
while IFS= read -r hit; do
    complain "a Linux implementation includes a pretend one: $hit"
done < <(grep -rnE '^#include "quorlin/platform/pretend/' quorlin/platform/linux || true)
while IFS= read -r hit; do
    complain "a pretend facility includes a Linux implementation: $hit"
done < <(grep -rnE '^#include "quorlin/platform/linux/' quorlin/platform/pretend || true)

# The Linux implementations are put together in the app's folder, which
# starts the program (NormalStart.cpp, the delegate, the page services, the
# self-test and snapshot modes); the checks' folders build them to check
# them. Every other layer is handed the abstract class.
while IFS= read -r hit; do
    complain "a Linux implementation is included outside the program's start and the checks: $hit"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"quorlin/platform/linux/' \
    --include='*.cpp' --include='*.hpp' quorlin \
    | grep -vE '^quorlin/(platform/linux|app)/|^quorlin/[^:]*/checks/' || true)

# The checks are built into the program but kept apart from it: no product
# file includes a check's header, by its full path or by one relative to the
# including file (a quoted include finds checks/ beside it). The self-test
# mode is reached through its own header outside checks/.
while IFS= read -r hit; do
    complain "a product file includes a check: $hit"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?([Cc]hecks)/' \
    --include='*.cpp' --include='*.hpp' quorlin QuorlinCore | grep -vE '^(quorlin/[^:]*/checks/|QuorlinCore/Checks/)' || true)

# What reaches the user's desktop (keys posted, applications started, files
# shown, the clipboard) is made by the running program's start alone, so the
# self-test and the snapshots, which never run it, cannot reach the desktop
# whatever they build.
while IFS= read -r hit; do
    complain "a real desktop facility is made outside the program's start: $hit"
done < <(grep -rnE '\b(GioAppLauncher|QtPasteboard|LinuxEventPoster)\b|FileReveal::' --include='*.cpp' --include='*.hpp' \
    quorlin | grep -vE '^quorlin/(app/NormalStart\.cpp|platform/linux/(GioAppLauncher|QtPasteboard|LinuxEventPoster|FileReveal)\.[ch]pp):' \
    | grep -vE '^[^:]*:[0-9]+: *//' || true)

for folder in quorlin/views/*/; do
    name=$(basename "$folder")
    [[ " ${views[*]} " == *" $name "* ]] || complain "quorlin/views/$name is in no layer"
done

# Every folder of quorlin/ is in the list above.
for folder in quorlin/*/; do
    name=$(basename "$folder")
    [[ " ${layers[*]} " == *" $name "* ]] || complain "quorlin/$name is in no layer"
done

# Each layer is named once: its folder is the library quorlin_<folder>
# (views/<folder> is quorlin_views_<folder>), so the build and the tree agree.
# (The views' libraries are made by a loop over the list QUORLIN_VIEWS.)
libraries=" $(grep -oE '^add_library\(quorlin_[a-z_]+ ' CMakeLists.txt | sed 's/^add_library(//' | tr '\n' ' ')"
libraries+="$(awk '/^set\(QUORLIN_VIEWS /{on=1} on{print} on&&/\)/{exit}' CMakeLists.txt | tr -d '()\n') "
for layer in "${layers[@]}"; do
    [ "$layer" = views ] && continue
    [[ "$libraries" == *" quorlin_$layer "* ]] || complain "quorlin/$layer is not built as the library quorlin_$layer"
done
for view in "${views[@]}"; do
    [[ "$libraries" == *" quorlin_views_$view "* ]] \
        || complain "quorlin/views/$view is not built as the library quorlin_views_$view"
done

[ $status -eq 0 ] && echo "every include runs to the same layer or one below it, none into the checks, and every layer is its folder's library"
exit $status
