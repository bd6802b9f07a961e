#!/usr/bin/env bash
# Renders the PNG sizes of the icon from the SVG (needs ImageMagick); the
# results are committed, so building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128; do
    convert -background none -density 600 io.github.quorvand.Quorvand.svg -resize "${size}x${size}" \
        -define png:exclude-chunks=date,time -strip "png32:icons/${size}.png"
done
