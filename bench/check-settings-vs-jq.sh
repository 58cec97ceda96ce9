#!/usr/bin/env bash
# Times `quorlin --check-settings` on a generated settings file just under the
# 2,000,000-byte limit against `jq .` reading the same file, and `quorlin
# --version` against `jq --version`. The runs alternate, so a machine that
# grows busier slows both sides alike; medians are reported, with the ratio.
#   bench/check-settings-vs-jq.sh [path to quorlin] [runs]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
quorlin=${1:-$top/build/bench/quorlin}
runs=${2:-41}
command -v jq >/dev/null || { echo "jq is not installed (scripts/quorlin bench installs it)" >&2; exit 1; }
[ -x "$quorlin" ] || { echo "no program at $quorlin: build it first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/settings.json

# 2,000 assignments in the forms a hand-edited file holds (some without an id,
# one in ten unreadable), each filled by its note to a 990-byte share.
LC_ALL=C awk 'BEGIN {
    srand(5)
    split("swipe3-left swipe3-right tap3 doubleTap4 pinch2-open rotate2-right corner-topRight swipe4-up", gestures, " ")
    printf "{\n  \"version\": 2,\n  \"tuning\": {\"swipeMinDistanceMM\": 18, \"pinchMinMM\": 12.5},\n"
    printf "  \"appGroups\": [{\"id\": \"browsers\", \"name\": \"Browsers\", \"bundleIDs\": [\"org.mozilla.firefox\"]}],\n"
    printf "  \"assignments\": [\n"
    for (i = 0; i < 2000; i++) {
        form = i % 10
        line = "    {"
        if (form != 3 && form != 7) {
            id = ""
            for (k = 0; k < 32; k++) {
                if (k == 8 || k == 12 || k == 16 || k == 20) id = id "-"
                id = id substr("0123456789ABCDEF", int(rand() * 16) + 1, 1)
            }
            line = line "\"id\": \"" id "\", "
        }
        line = line "\"gesture\": \"" (form == 9 ? "swipe9-left" : gestures[int(rand() * 8) + 1]) "\", "
        if (form % 2 == 0)
            line = line "\"action\": {\"type\": \"key\", \"key\": \"w\", \"modifiers\": [\"command\"], \"futureAction\": 1}, "
        else
            line = line "\"action\": {\"type\": \"text\", \"method\": \"paste\", \"text\": \"Best regards,\\nTaro \\u2014 " i "\"}, "
        line = line "\"apps\": {\"mode\": \"only\", \"bundleIDs\": [\"org.example.app" i "\"], \"futureApps\": [1, 2.50]}, "
        line = line "\"enabled\": " (rand() < 0.75 ? "true" : "false") ", \"note\": \""
        while (length(line) < 960) line = line "Zurück zur vorigen Seite — 戻る "
        while (length(line) < 987) line = line "."
        printf "%s\"}%s\n", line, (i < 1999 ? "," : "")
    }
    printf "  ]\n}\n"
}' >"$file"

bytes=$(stat -c %s "$file")
status=0
"$quorlin" --check-settings "$file" >/dev/null || status=$?
if [ "$status" -eq 2 ] || [ "$bytes" -gt 2000000 ]; then
    echo "the generated file ($bytes bytes) is not one quorlin reads" >&2
    exit 1
fi
jq . "$file" >/dev/null

# One line per run: the side's name and its wall time in microseconds, taken
# from bash's clock, which forks nothing.
timed() {
    local name=$1
    shift
    local start=$EPOCHREALTIME
    "$@" >/dev/null || true
    local end=$EPOCHREALTIME
    echo "$name $(((${end/./} - ${start/./})))"
}

{
    for ((i = 0; i < runs; i++)); do
        timed check-settings "$quorlin" --check-settings "$file"
        timed jq. jq . "$file"
        timed version "$quorlin" --version
        timed jq-version jq --version
    done
} >"$work/times"

echo "quorlin --check-settings against jq . on a $bytes-byte settings file, $runs runs each, interleaved"
awk '
{ times[$1] = times[$1] " " $2 }
function median(list,    values, n, i, j, t) {
    n = split(list, values, " ")
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; j--) { t = values[j]; values[j] = values[j - 1]; values[j - 1] = t }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
}
END {
    c = median(times["check-settings"]); j = median(times["jq."])
    v = median(times["version"]); w = median(times["jq-version"])
    printf "%-28s %8.2f ms\n%-28s %8.2f ms\n%-28s %8.2f\n", "quorlin --check-settings", c / 1000, "jq .", j / 1000, "ratio (median)", c / j
    printf "%-28s %8.2f ms\n%-28s %8.2f ms\n%-28s %8.2f\n", "quorlin --version", v / 1000, "jq --version", w / 1000, "ratio (median)", v / w
}' "$work/times"
