#!/usr/bin/env bash
# Renders the PNG sizes of the icon listed in icon-sizes, and the web app
# manifest's 192 and 512 (needs rsvg-convert, Debian's librsvg2-bin): 16 px
# from its own drawing for that size, the others from the scalable one. The results are committed, so building
# needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
while read -r size; do
    source=quorvand.svg
    [ "$size" -le 16 ] && source=quorvand-16.svg
    rsvg-convert -w "$size" -h "$size" -o "png/$size.png" "$source"
done < <(cat icon-sizes; printf '192\n512\n')
