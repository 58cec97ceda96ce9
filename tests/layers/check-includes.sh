#!/usr/bin/env bash
# The folders of quorlin/ are libraries stacked in one order, each linking only
# those below it. An include from a folder of a higher layer would compile
# today and break the link, or tie a layer to one above it, later: this fails
# on every such include, with its file and line.
#   check-includes.sh <source folder>
set -euo pipefail
cd "$1"

# Lowest first; views/ is one layer with all its folders.
layers=(platform text settings engine command views app)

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

# Every folder of quorlin/ is in the list above.
for folder in quorlin/*/; do
    name=$(basename "$folder")
    [[ " ${layers[*]} " == *" $name "* ]] || complain "quorlin/$name is in no layer"
done

[ $status -eq 0 ] && echo "every include runs to the same layer or one below it"
exit $status
