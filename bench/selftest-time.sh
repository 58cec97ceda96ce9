#!/usr/bin/env bash
# Times whole runs of `quorlin --selftest` and reports the median and the
# fastest wall time. The self-test picks Qt's offscreen platform unless
# QT_QPA_PLATFORM names another; this script leaves that choice to the caller.
#   bench/selftest-time.sh [path to quorlin] [runs]
set -euo pipefail
# Bash's clock is read as digits around a point.
export LC_ALL=C

top=$(cd "$(dirname "$0")/.." && pwd)
quorlin=${1:-$top/build/bench/quorlin}
runs=${2:-9}
[ -x "$quorlin" ] || { echo "no program at $quorlin: build it first" >&2; exit 1; }

# The checks write nothing outside their pretend disks; a home of its own
# keeps it so even for a build that would.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

times=()
for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    HOME=$work XDG_CONFIG_HOME=$work/config "$quorlin" --selftest >"$work/out" 2>&1 || {
        echo "the self-test failed:" >&2
        grep -v '^OK ' "$work/out" >&2
        exit 1
    }
    end=$EPOCHREALTIME
    times+=($((${end/./} - ${start/./})))
done

printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" -v lines="$(wc -l <"$work/out")" '
{ t[NR] = $1 }
END {
    median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "quorlin --selftest, %d runs, %d lines each\n", runs, lines
    printf "%-10s %8.3f s\n%-10s %8.3f s\n", "median", median / 1e6, "fastest", t[1] / 1e6
}'
