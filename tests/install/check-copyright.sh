#!/bin/sh
# A machine-readable copyright file whose Files paragraphs name only licences
# it gives a License paragraph of their own, or whose text follows the name in
# the paragraph itself (lintian does not match the names).
#   tests/install/check-copyright.sh FILE
# Prints each licence named without its paragraph; exits 1 when there is one.
set -eu
awk '
    # Paragraphs are separated by empty lines; continuation lines start with a space.
    /^[ \t]*$/ { files = 0; first = 1; licence = ""; next }
    # A licence whose text follows it in its Files paragraph is given there.
    /^[ \t]/ && licence != "" { given[licence] = 1; licence = ""; next }
    /^[^ \t]/ { licence = "" }
    first && /^Files:/ { files = 1 }
    first && /^License:/ && !files {
        name = $0; sub(/^License:[ \t]*/, "", name); sub(/[ \t]+$/, "", name)
        given[name] = 1
    }
    files && /^License:/ {
        expression = $0; sub(/^License:[ \t]*/, "", expression); sub(/[ \t]+$/, "", expression)
        licence = expression
        # "A or B", "A and B", "A, B", "A with X exception" name A and B.
        gsub(/[ \t]+with[ \t]+[^ \t]+[ \t]+exception/, "", expression)
        gsub(/,/, " ", expression)
        count = split(expression, words, /[ \t]+/)
        for (i = 1; i <= count; i++)
            if (words[i] != "" && words[i] != "or" && words[i] != "and")
                named[words[i]] = NR
    }
    { first = 0 }
    END {
        missing = 0
        for (name in named)
            if (!(name in given)) {
                printf "line %d names the licence %s, which has no License paragraph\n", named[name], name
                missing = 1
            }
        exit missing
    }
' "$1"
