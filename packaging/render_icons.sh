#!/usr/bin/env bash
# Renders the PNG sizes of the icon (needs rsvg-convert, Debian's
# librsvg2-bin): 16 px from its own drawing for that size, the others from
# the scalable one. The results are committed, so building needs no SVG
# renderer.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 16 -h 16 -o icons/16.png io.github.quorvand.Quorvand-16.svg
for size in 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" -o "icons/$size.png" io.github.quorvand.Quorvand.svg
done
