#!/usr/bin/env bash
# The running program's memory and its time to the first window under a
# headless Sway, natively on Wayland and through XWayland in the same session.
# Each run starts the program on a settings folder of its own (so each is a
# first start and shows the guide), waits for its first window, lets it settle
# and reads the resident (Rss) and proportional (Pss) memory from
# /proc/PID/smaps_rollup; then a second start opens the settings window, and
# after the same settling the memory is read again. The platforms alternate,
# so a machine that grows busier slows both alike; medians are reported.
#   bench/wayland-memory.sh [path to quorlin] [runs] [settling seconds]
# Sway refuses to run as root: run by root, Sway and the program run as the
# user "nobody", as the tests against Sway do.
set -euo pipefail
# Bash's clock is read as digits around a point.
export LC_ALL=C

top=$(cd "$(dirname "$0")/.." && pwd)
quorlin=${1:-$top/build/bench/quorlin}
runs=${2:-5}
settle=${3:-10}
[ -x "$quorlin" ] || { echo "no program at $quorlin: build it first" >&2; exit 1; }
for tool in sway swaymsg Xwayland jq setpriv; do
    command -v "$tool" >/dev/null || {
        echo "$tool is not installed (Debian packages sway, xwayland, jq, util-linux)" >&2
        exit 1
    }
done
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] \
    || ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
    || { echo "Qt's Wayland platform is not installed (Debian package qt6-wayland)" >&2; exit 1; }

work=$(mktemp -d /tmp/quorlin-wayland-memory-XXXXXX)
chmod 0700 "$work"
as_user=()
if [ "$(id -u)" = 0 ]; then
    chown nobody "$work"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
sway_pid=
app_pid=
finish() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# Software drawing, as on a machine without a GPU the compositor could use;
# XWayland started with Sway, so that no run waits for it.
printf 'xwayland force\nexec echo "$DISPLAY" >%s/display\n' "$work" >"$work/config"
chmod 0644 "$work/config"
env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman "${as_user[@]}" sway -c "$work/config" >"$work/sway.log" 2>&1 &
sway_pid=$!
for ((i = 0; i < 600; i++)); do
    [ -s "$work/display" ] && break
    kill -0 "$sway_pid" 2>/dev/null || { echo "sway ended:" >&2; cat "$work/sway.log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/display" ] || { echo "sway started no XWayland within a minute" >&2; exit 1; }
display=$(cat "$work/display")
wayland=$(cd "$work" && ls -d wayland-[0-9] | head -1)
ipc=$(ls "$work"/sway-ipc.*.sock | head -1)

# The windows Sway shows for a process: one line each, title and platform.
windows_of() {
    swaymsg -s "$ipc" -t get_tree -r | jq -r --argjson pid "$1" \
        '.. | objects | select(.pid? == $pid and (.type == "con" or .type == "floating_con"))
         | "\(.shell)\t\(.name)"'
}
wait_windows() {
    local pid=$1 count=$2
    for ((i = 0; i < 6000; i++)); do
        [ "$(windows_of "$pid" | wc -l)" -ge "$count" ] && return 0
        kill -0 "$pid" 2>/dev/null || { echo "the program ended:" >&2; cat "$work/out" >&2; exit 1; }
        sleep 0.01
    done
    echo "no window within a minute" >&2
    exit 1
}
# Resident and proportional memory, and the resident shared memory among it:
# the windows' pixel buffers, which the display server reads from (wl_shm on
# Wayland, MIT-SHM images on X11).
memory_of() {
    awk '/^Rss:/ { rss = $2 } /^Pss:/ { pss = $2 } END { printf "%d %d ", rss, pss }' "/proc/$1/smaps_rollup"
    awk '/^RssShmem:/ { printf "%d", $2 }' "/proc/$1/status"
}

# One run on one platform: first-window time (ms), memory at rest (kB: Rss,
# Pss, shared) with the first window, and with the settings window open.
run_once() {
    local platform=$1 home=$work/home-$platform-$2
    mkdir -p "$home"
    [ "$(id -u)" = 0 ] && chown nobody "$home"
    local environment=(PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY="$wayland" DISPLAY="$display"
        XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway QT_QPA_PLATFORM="$platform" LANG=C.UTF-8)
    local start=$EPOCHREALTIME
    env -i "${environment[@]}" "${as_user[@]}" "$quorlin" >"$work/out" 2>&1 &
    app_pid=$!
    wait_windows "$app_pid" 1
    local end=$EPOCHREALTIME
    local first_ms=$(((${end/./} - ${start/./}) / 1000))
    local first_windows
    first_windows=$(windows_of "$app_pid" | wc -l)
    sleep "$settle"
    local idle
    idle=$(memory_of "$app_pid")
    local gl
    gl=$(grep -c -E 'libEGL_mesa|_dri\.so|libLLVM' "/proc/$app_pid/maps" || true)
    # A second start asks the running program for its settings window.
    env -i "${environment[@]}" "${as_user[@]}" "$quorlin" >>"$work/out" 2>&1
    wait_windows "$app_pid" $((first_windows + 1))
    sleep "$settle"
    local open
    open=$(memory_of "$app_pid")
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    echo "$platform $first_ms $idle $open $gl"
}

results=$work/results
for ((run = 0; run < runs; run++)); do
    for platform in wayland xcb; do
        run_once "$platform" "$run" | tee -a "$results" >&2
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf 'quorlin under headless Sway %s, %d runs per platform, %d s settling; medians, MB of 1,048,576 bytes\n' \
    "$(sway --version | awk '{ print $3 }')" "$runs" "$settle"
printf '%-16s %12s %9s %9s %9s %13s %13s %13s %8s\n' platform "first window" "idle Rss" "idle Pss" "shared" \
    "settings Rss" "settings Pss" "shared" "GL maps"
for platform in wayland xcb; do
    column() { awk -v p="$platform" -v c="$1" '$1 == p { print $c }' "$results" | median; }
    name=$platform
    [ "$platform" = xcb ] && name="xcb (XWayland)"
    awk -v name="$name" -v first="$(column 2)" -v idleRss="$(column 3)" -v idlePss="$(column 4)" \
        -v idleShared="$(column 5)" -v openRss="$(column 6)" -v openPss="$(column 7)" -v openShared="$(column 8)" \
        -v gl="$(column 9)" 'BEGIN {
        printf "%-16s %10.2f s %6.1f MB %6.1f MB %6.1f MB %10.1f MB %10.1f MB %10.1f MB %8d\n", name, first / 1000,
            idleRss / 1024, idlePss / 1024, idleShared / 1024, openRss / 1024, openPss / 1024, openShared / 1024, gl
    }'
done
