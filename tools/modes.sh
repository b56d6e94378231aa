#!/usr/bin/env bash
# Makes docs/modes.png: the sample converted by each rendering, side by side at twice its
# size. Needs the program that tools/run.sh builds, and ImageMagick.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$ROOT/samples/dusk.png" .
for mode in none floyd-steinberg atkinson ordered; do
  "$ROOT/tools/duskmoor" dusk.png -128 "$mode.bmp" "--dither=$mode" >/dev/null
done
auto=$("$ROOT/tools/duskmoor" dusk.png -128 auto.bmp --auto | sed 's/.* //')
montage -label original dusk.png -label 'threshold 128' none.bmp \
  -label Floyd-Steinberg floyd-steinberg.bmp -label Atkinson atkinson.bmp \
  -label ordered ordered.bmp -label "automatic ($auto)" auto.bmp \
  -tile 3x2 -geometry +6+6 -filter point -resize 200% -pointsize 14 -background white \
  "PNG24:$ROOT/docs/modes.png"
