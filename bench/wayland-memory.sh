#!/usr/bin/env bash
# The running program's memory and its time to the first window under a
# headless compositor, natively on Wayland and through XWayland in the same
# session. Each run starts the program on a settings folder of its own (so
# each is a first start and shows the guide), waits for its first window,
# lets it settle and reads the resident (Rss) and proportional (Pss) memory
# from /proc/PID/smaps_rollup; then a second start opens the settings window,
# and after the same settling the memory is read again. The windows' pixels
# lie in memory the program shares with the display server, and on X11 the
# server keeps a copy of its own, so the display side is read too: the Pss of
# the compositor and its Xwayland just before the start and at each reading.
# Pss splits a shared page among the processes that map it, so the program's
# Pss plus what the display side grew by is what the window costs the
# machine, on either platform (the display side's libraries left out, as
# their shares move with whatever else runs). The platforms alternate, so a
# machine that grows busier slows both alike; medians are reported. Other
# programs started meanwhile move the figures: Pss shares libraries' pages.
#   bench/wayland-memory.sh [--compositor NAME] [path to quorlin] [runs] [settling seconds]
# NAME is one of
#   sway        Sway drawing in software (wlroots' pixman renderer), the default
#   sway-gles2  Sway drawing with OpenGL; wlroots 0.15 wants a DRM device for it
#   kwin        KWin headless (tests/kwin/run-kwin), OpenGL on what Mesa has
#   gnome       GNOME Shell headless (tests/gnome/with-system-bus), the same
# Sway refuses to run as root: run by root, Sway and the program run as the
# user "nobody", as the tests against Sway do. KWin and GNOME Shell need root
# for their mount namespaces, and the program runs as root beside them.
set -euo pipefail
# Bash's clock is read as digits around a point.
export LC_ALL=C

top=$(cd "$(dirname "$0")/.." && pwd)
compositor=sway
case ${1-} in
--compositor) compositor=${2-}; shift 2 ;;
--compositor=*) compositor=${1#--compositor=}; shift ;;
esac
quorlin=${1:-$top/build/bench/quorlin}
runs=${2:-5}
settle=${3:-10}
[ -x "$quorlin" ] || { echo "no program at $quorlin: build it first" >&2; exit 1; }
case $compositor in
sway | sway-gles2) needed=(sway swaymsg jq setpriv) ;;
kwin) needed=(kwin_wayland dbus-daemon unshare perl) ;;
gnome) needed=(gnome-shell dbus-daemon unshare) ;;
*) echo "no compositor named \"$compositor\": sway, sway-gles2, kwin or gnome" >&2; exit 1 ;;
esac
for tool in Xwayland pgrep "${needed[@]}"; do
    command -v "$tool" >/dev/null || {
        echo "$tool is not installed (Debian packages sway, kwin-wayland, gnome-shell, xwayland, jq, util-linux, procps)" >&2
        exit 1
    }
done
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] \
    || ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
    || { echo "Qt's Wayland platform is not installed (Debian package qt6-wayland)" >&2; exit 1; }
if [ "$compositor" = kwin ] || [ "$compositor" = gnome ]; then
    [ "$(id -u)" = 0 ] || { echo "$compositor runs in a mount namespace of its own, which needs root" >&2; exit 1; }
fi

work=$(mktemp -d /tmp/quorlin-wayland-memory-XXXXXX)
chmod 0700 "$work"
as_user=()
if [ "$(id -u)" = 0 ] && [[ $compositor == sway* ]]; then
    chown nobody "$work"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
server_pid=
bus_pid=
app_pid=
finish() {
    # A server ended by the signal reports it; everything is still to be ended.
    set +e
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM

# The process of that name among a process's children; empty while none is.
child_named() { pgrep -P "$1" -x "$2" | head -1 || true; }
# The compositor's Xwayland, known by the runtime folder it inherited: wlroots
# starts it through a second fork, which leaves it no parent of its own.
own_xwayland() {
    local pid
    for pid in $(pgrep -x Xwayland); do
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -q -x "XDG_RUNTIME_DIR=$runtime" && echo "$pid"
    done
    true
}
# The X11 socket a process listens on, in /tmp/.X11-unix; empty while it has none.
x_socket_of() {
    local inodes
    inodes=$(find "/proc/$1/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n' | tr '\n' ' ')
    awk -v inodes=" $inodes" '$8 ~ /^\/tmp\/\.X11-unix\/X[0-9]+$/ && index(inodes, " " $7 " ") { print $8; exit }' \
        /proc/net/unix
}
# Waits up to a minute for a command to print something, and prints that.
wait_for() {
    local what=$1 found
    shift
    local deadline=$((SECONDS + 60))
    while ((SECONDS < deadline)); do
        found=$("$@") && [ -n "$found" ] && { echo "$found"; return 0; }
        kill -0 "$server_pid" 2>/dev/null || { echo "$compositor ended:" >&2; cat "$work/server.log" >&2; exit 1; }
        sleep 0.1
    done
    echo "$compositor showed no $what within a minute:" >&2
    cat "$work/server.log" >&2
    exit 1
}
# The X display an Xwayland serves and the file with its key (GNOME's
# Xwayland wants one), from its command line.
display_of() { tr '\0' '\n' <"/proc/$1/cmdline" | grep -m1 '^:[0-9]'; }
xauthority_of() { tr '\0' '\n' <"/proc/$1/cmdline" | { grep -A1 -x -- -auth || true; } | tail -n +2; }

# The compositor: it sets compositor_pid, xwayland_pid, runtime, wayland,
# display and the program's environment. Each starts Xwayland at once (Sway
# told so), so no run waits for it and each finds it there before its start.
case $compositor in
sway | sway-gles2)
    renderer=pixman
    [ "$compositor" = sway-gles2 ] && renderer=gles2
    printf 'xwayland force\nexec echo "$DISPLAY" >%s/display\n' "$work" >"$work/config"
    chmod 0644 "$work/config"
    # With gles2 and no GPU, wlroots may draw with Mesa's llvmpipe.
    env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=$renderer WLR_RENDERER_ALLOW_SOFTWARE=1 "${as_user[@]}" sway -c "$work/config" \
        >"$work/server.log" 2>&1 &
    server_pid=$!
    compositor_pid=$server_pid
    runtime=$work
    display=$(wait_for "XWayland" sh -c "cat '$work/display' 2>/dev/null")
    wayland=$(cd "$work" && ls -d wayland-[0-9] | head -1)
    ipc=$(ls "$work"/sway-ipc.*.sock | head -1)
    version="Sway $(sway --version | awk '{ print $3 }') ($renderer)"
    desktop=(XDG_CURRENT_DESKTOP=sway)
    ;;
kwin)
    mkdir "$work/kwin"
    "$top/tests/kwin/run-kwin" "$work/kwin" --xwayland >"$work/server.log" 2>&1 &
    server_pid=$!
    compositor_pid=$(wait_for "KWin" child_named "$server_pid" kwin_wayland)
    runtime=$work/kwin/runtime
    wayland=kwin
    # The installed one carries file capabilities, which a container may refuse
    # to run; run-kwin's copy has none.
    version="KWin $("$work/kwin/kwin_wayland" --version 2>/dev/null | awk '{ print $2 }')"
    desktop=(XDG_CURRENT_DESKTOP=KDE DBUS_SESSION_BUS_ADDRESS="unix:path=$work/kwin/session-bus")
    # KWin 6 starts Xwayland only when the first X11 client connects to the socket it listens on (KWin 5.27
    # started it at once): a connection opened and closed starts it before the first run, as the others do.
    x_socket=$(wait_for "X11 socket" x_socket_of "$compositor_pid")
    perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Peer => $ARGV[0]) or die "$ARGV[0]: $!\n"' "$x_socket"
    ;;
gnome)
    mkdir -p "$work/runtime" "$work/shell-home"
    chmod 0700 "$work/runtime"
    shell_environment=(PATH="$PATH" HOME="$work/shell-home" XDG_RUNTIME_DIR="$work/runtime"
        XDG_CONFIG_HOME="$work/shell-home/config" XDG_CACHE_HOME="$work/shell-home/cache"
        XDG_DATA_HOME="$work/shell-home/data" LC_ALL=C.UTF-8 NO_AT_BRIDGE=1)
    mkfifo "$work/bus-ready"
    env -i "${shell_environment[@]}" dbus-daemon --session --nofork --nopidfile --print-address=3 \
        3>"$work/bus-ready" >"$work/bus.log" 2>&1 &
    bus_pid=$!
    read -r bus_address <"$work/bus-ready"
    env -i "${shell_environment[@]}" DBUS_SESSION_BUS_ADDRESS="$bus_address" "$top/tests/gnome/with-system-bus" \
        gnome-shell --headless --wayland --virtual-monitor 1280x800 >"$work/server.log" 2>&1 &
    server_pid=$!
    compositor_pid=$(wait_for "GNOME Shell" child_named "$server_pid" gnome-shell)
    runtime=$work/runtime
    wayland=$(wait_for "Wayland socket" sh -c "cd '$runtime' && ls -d wayland-[0-9] 2>/dev/null | head -1")
    version="GNOME Shell $(gnome-shell --version | awk '{ print $3 }')"
    desktop=(XDG_CURRENT_DESKTOP=GNOME DBUS_SESSION_BUS_ADDRESS="$bus_address")
    ;;
esac
xwayland_pid=$(wait_for "XWayland" own_xwayland | head -1)
[ -n "${display-}" ] || display=$(display_of "$xwayland_pid")
xauthority=$(xauthority_of "$xwayland_pid")
[ -n "$xauthority" ] && desktop+=(XAUTHORITY="$xauthority")

# The pixel buffers a process shares with the display server, one or more
# a window: Qt's wl_shm buffers, and the MIT-SHM segments an X server makes
# for it (a memfd, or System V shared memory where the server has none).
buffers_of() { grep -c -E '/memfd:(wayland-shm|xorg) |SYSV' "/proc/$1/maps" || true; }
# The windows Sway shows for a process: one line each, title and platform.
windows_of() {
    swaymsg -s "$ipc" -t get_tree -r | jq -r --argjson pid "$1" \
        '.. | objects | select(.pid? == $pid and (.type == "con" or .type == "floating_con"))
         | "\(.shell)\t\(.name)"'
}
# How many windows a process shows: Sway says; elsewhere the count of its
# pixel buffers stands in, which a window adds to from its first drawing on
# (a window may hold more than one, so the count to wait for is taken once
# the windows already shown have settled).
shown_by() {
    if [[ $compositor == sway* ]]; then
        windows_of "$1" | wc -l
    else
        buffers_of "$1"
    fi
}
wait_windows() {
    local pid=$1 count=$2
    local deadline=$((SECONDS + 60))
    while ((SECONDS < deadline)); do
        [ "$(shown_by "$pid")" -ge "$count" ] && return 0
        kill -0 "$pid" 2>/dev/null || { echo "the program ended:" >&2; cat "$work/out" >&2; exit 1; }
        sleep 0.01
    done
    echo "no window within a minute" >&2
    exit 1
}
# Resident and proportional memory, the resident shared memory among it and
# the count of pixel buffers; the shared memory is mostly the buffers, which
# the display server reads from (wl_shm on Wayland, MIT-SHM images on X11).
memory_of() {
    awk '/^Rss:/ { rss = $2 } /^Pss:/ { pss = $2 } END { printf "%d %d ", rss, pss }' "/proc/$1/smaps_rollup"
    awk '/^RssShmem:/ { printf "%d ", $2 }' "/proc/$1/status"
    buffers_of "$1"
}
# The display side's proportional memory: the compositor's and Xwayland's,
# without their libraries' pages, whose shares change whenever any other
# process maps the same libraries (another test's Sway, another Qt program).
display_memory() {
    cat "/proc/$compositor_pid/smaps_rollup" "/proc/$xwayland_pid/smaps_rollup" \
        | awk '/^Pss_(Anon|Shmem):/ { pss += $2 } END { print pss }'
}

# One run on one platform: first-window time (ms); memory at rest (kB: Rss,
# Pss, shared; buffers) with the first window, and with the settings window
# open; the GL libraries mapped; the display side's Pss before the start, with
# the first window and with the settings window.
run_once() {
    local platform=$1
    local home=$work/home-$platform-$2
    mkdir -p "$home"
    [ ${#as_user[@]} -gt 0 ] && chown nobody "$home"
    local environment=(PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$wayland" DISPLAY="$display"
        XDG_SESSION_TYPE=wayland "${desktop[@]}" QT_QPA_PLATFORM="$platform" LANG=C.UTF-8)
    # The display side lets go of the last run's windows after their closing
    # (KWin fades them out) and at its own pace (GNOME Shell's script heap).
    sleep 3
    local before
    before=$(display_memory)
    local start=$EPOCHREALTIME
    env -i "${environment[@]}" "${as_user[@]}" "$quorlin" >"$work/out" 2>&1 &
    app_pid=$!
    wait_windows "$app_pid" 1
    local end=$EPOCHREALTIME
    local first_ms=$(((${end/./} - ${start/./}) / 1000))
    sleep "$settle"
    local idle idle_display
    idle=$(memory_of "$app_pid")
    idle_display=$(display_memory)
    local gl
    gl=$(grep -c -E 'libEGL_mesa|_dri\.so|libLLVM' "/proc/$app_pid/maps" || true)
    local first_windows
    first_windows=$(shown_by "$app_pid")
    # A second start asks the running program for its settings window.
    env -i "${environment[@]}" "${as_user[@]}" "$quorlin" >>"$work/out" 2>&1
    wait_windows "$app_pid" $((first_windows + 1))
    sleep "$settle"
    local open open_display
    open=$(memory_of "$app_pid")
    open_display=$(display_memory)
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    echo "$platform $first_ms $idle $open $gl $before $idle_display $open_display"
}

results=$work/results
for ((run = 0; run < runs; run++)); do
    for platform in wayland xcb; do
        # Not in a pipeline: the program's id must reach this shell's clean-up.
        run_once "$platform" "$run" >>"$results"
        tail -n 1 "$results" >&2
    done
done

# Each run's own sums first, then their medians.
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v p="$1" -v c="$2" '$1 == p { $15 = $13 - $12; $16 = $14 - $12; $17 = $4 + $15; $18 = $8 + $16; print $c }' \
    "$results" | median; }
name_of() { if [ "$1" = xcb ]; then echo "xcb (XWayland)"; else echo "$1"; fi; }
printf 'quorlin under headless %s, %d runs per platform, %d s settling; medians, MB of 1,048,576 bytes\n' \
    "$version" "$runs" "$settle"
printf '\nThe program, with the guide, then with the settings window as well (buffers: pixel buffers shared with\n'
printf 'the display server, counted in "shared"):\n'
printf '%-16s %12s %9s %9s %9s %7s %10s %9s %9s %7s %8s\n' platform "first window" "idle Rss" "Pss" "shared" buffers \
    "open Rss" "Pss" "shared" buffers "GL maps"
for platform in wayland xcb; do
    awk -v name="$(name_of "$platform")" -v first="$(column "$platform" 2)" -v idleRss="$(column "$platform" 3)" \
        -v idlePss="$(column "$platform" 4)" -v idleShared="$(column "$platform" 5)" \
        -v idleBuffers="$(column "$platform" 6)" -v openRss="$(column "$platform" 7)" \
        -v openPss="$(column "$platform" 8)" -v openShared="$(column "$platform" 9)" \
        -v openBuffers="$(column "$platform" 10)" -v gl="$(column "$platform" 11)" 'BEGIN {
        printf "%-16s %10.2f s %6.1f MB %6.1f MB %6.1f MB %7g %7.1f MB %6.1f MB %6.1f MB %7g %8d\n", name, first / 1000,
            idleRss / 1024, idlePss / 1024, idleShared / 1024, idleBuffers, openRss / 1024, openPss / 1024,
            openShared / 1024, openBuffers, gl
    }'
done
printf '\nThe display side (the compositor and Xwayland: Pss of their own and shared memory, not libraries):\n'
printf 'before the start, what it grew by with the guide and with the settings window; and the program'"'"'s\n'
printf 'Pss plus that growth:\n'
printf '%-16s %10s %10s %13s %15s %15s\n' platform "before" "+ idle" "+ settings" "total idle" "total settings"
for platform in wayland xcb; do
    awk -v name="$(name_of "$platform")" -v before="$(column "$platform" 12)" -v idle="$(column "$platform" 15)" \
        -v open="$(column "$platform" 16)" -v idleTotal="$(column "$platform" 17)" \
        -v openTotal="$(column "$platform" 18)" 'BEGIN {
        printf "%-16s %7.1f MB %7.1f MB %10.1f MB %12.1f MB %12.1f MB\n", name, before / 1024, idle / 1024, open / 1024,
            idleTotal / 1024, openTotal / 1024
    }'
done
