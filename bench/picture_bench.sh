#!/usr/bin/env bash
# Runs the picture-road benchmark under Wine and prints its figures. It builds nothing:
# cross-build first (cmake --build build-w), then run this script.
#   DUSKMOOR_WIN_BUILD  the Windows build folder (default: build-w, else build/win)
#   DISPLAY, WINEPREFIX used as they are when set
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WIN_BUILD=${DUSKMOOR_WIN_BUILD:-}
if [ -z "$WIN_BUILD" ]; then
  if [ -x "$ROOT/build-w/bench/win_picture.exe" ]; then WIN_BUILD=$ROOT/build-w; else WIN_BUILD=$ROOT/build/win; fi
fi
EXE=$WIN_BUILD/bench/win_picture.exe
[ -f "$EXE" ] || { echo "missing $EXE: build the Windows tree first" >&2; exit 1; }
export WINEPREFIX=${WINEPREFIX:-$WIN_BUILD/prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
[ -n "${DISPLAY:-}" ] || { echo "set DISPLAY to an X display (e.g. a private Xvfb)" >&2; exit 1; }

# Photo-like pictures (smooth shapes with fine noise, 8 bits per channel), made once.
DATA=$WIN_BUILD/bench/data
mkdir -p "$DATA"
make_picture() { # name width height
  local out=$DATA/$1.png
  [ -s "$out" ] && return
  convert -limit memory 2GiB -seed 7 -size $(($2 / 4))x$(($3 / 4)) plasma:fractal \
    -resize "$2x$3!" -attenuate 0.2 +noise Gaussian -depth 8 "PNG24:$out"
}
make_picture mp12 4000 3000
make_picture mp48 8000 6000

wineboot -i >/dev/null 2>&1 || true
run() { wine "$EXE" "$@" | tr -d '\r'; }
win() { winepath -w "$1" 2>/dev/null; }

echo "== RenderResult, one slider step (12 MP)"
run render "$(win "$DATA/mp12.png")"
for mode in floyd-steinberg atkinson ordered; do
  echo "== RenderResult, one slider step with dithering $mode (12 MP)"
  run render "$(win "$DATA/mp12.png")" $mode
done
for mode in none floyd-steinberg atkinson ordered; do
  echo "== a tone step against a slider step with no tone, dithering $mode (12 MP)"
  run tone "$(win "$DATA/mp12.png")" $mode
done
for name in mp12 mp48; do
  echo "== load + fit + draw + render + save ($name)"
  rm -f "$DATA/$name.bmp"
  run road "$(win "$DATA/$name.png")" "$(win "$DATA")\\$name.bmp"
done
echo "== a change of size, fit or orientation beside the plain load (12 MP), paired in rounds"
run prepare "$(win "$DATA/mp12.png")"
