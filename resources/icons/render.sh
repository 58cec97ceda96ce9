#!/bin/sh
# Renders the program's icon to the PNG sizes the icon theme installs, once,
# whenever quorlin.svg changes (needs rsvg-convert, from librsvg2-bin). The
# pictures are kept in the tree, so building needs no renderer.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256 512; do
    mkdir -p "hicolor/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" quorlin.svg -o "hicolor/${size}x${size}/quorlin.png"
done
