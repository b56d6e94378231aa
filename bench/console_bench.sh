#!/usr/bin/env bash
# Whole console runs on a display, as from a user's console, in one hyperfine invocation
# per pair: a 12-megapixel photo-like picture (gradients, noise and hard edges) as PNG and as
# JPEG q90, against ImageMagick and, given a second program, against that build (for
# instance the one of 8842168, made as bench/headless_bench.sh describes). Prints medians,
# ratios, and the peak memory of each run above that of a small picture's run, against the
# decoded picture (4 bytes a pixel).
#
#   bench/console_bench.sh [path/to/duskmoor.exe [path/to/base/duskmoor.exe]]
#
# The program defaults to build/win/bin/duskmoor.exe (tools/test.sh, tools/run.sh) or else
# build-w/bin/duskmoor.exe. Wine runs in the prefix and with the desktop that tools/env.sh
# sets up, its server kept alive between runs; without a display a private Xvfb is started.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"

EXE=${1:-}
BASE=${2:-}
if [ -z "$EXE" ]; then
  for candidate in "$BUILD/win/bin/duskmoor.exe" "$ROOT/build-w/bin/duskmoor.exe"; do
    [ -f "$candidate" ] && EXE=$candidate && break
  done
fi
[ -n "$EXE" ] && [ -f "$EXE" ] || { echo "duskmoor.exe not found; build it first" >&2; exit 1; }
[ -z "$BASE" ] || [ -f "$BASE" ] || { echo "$BASE not found" >&2; exit 1; }
EXE=$(realpath "$EXE")
[ -z "$BASE" ] || BASE=$(realpath "$BASE")
"$ROOT/tools/install-deps.sh" # hyperfine, ImageMagick, time
CONVERT=/usr/bin/convert # ImageMagick's own program

WORK=$(mktemp -d)
start_display
start_wine
trap 'stop_wine; stop_display; rm -rf "$WORK"' EXIT
cd "$WORK"

# The picture of bench/headless_bench.sh: plasma, hard-edged shapes, noise over all.
"$CONVERT" -size 4000x3000 -seed 7 plasma:fractal \
  -fill '#202020' -draw 'rectangle 400,300 1500,1400' -fill '#f0f0f0' \
  -draw 'circle 2900,1900 2900,2700' -draw 'polygon 1800,200 3800,900 2200,1300' \
  -attenuate 0.4 +noise Gaussian -depth 8 PNG24:in.png
"$CONVERT" in.png -quality 90 in.jpg
"$CONVERT" -size 128x64 -seed 3 plasma:fractal -depth 8 PNG24:small.png
"$CONVERT" xc:black xc:white +append PNG8:bw.png
echo "picture: $(identify -format '%wx%h %[channels] PNG, %b' in.png), JPEG $(identify -format '%b' in.jpg)"

# One run first: it must succeed, and it brings Wine's services and desktop up.
wine "$EXE" in.png -128 duskmoor.bmp >run.txt 2>&1 || { cat run.txt; echo "the console run failed" >&2; exit 1; }

for p in in.png in.jpg; do
  commands=(-n duskmoor "wine '$EXE' $p -128 duskmoor.bmp > /dev/null 2>&1"
            -n convert "$CONVERT $p -intensity Rec601Luma -threshold 50% +dither -remap bw.png BMP3:convert.bmp")
  [ -z "$BASE" ] || commands+=(-n base "wine '$BASE' $p -128 base.bmp > /dev/null 2>&1")
  hyperfine --warmup 2 --runs 15 --style none --export-json times.json "${commands[@]}" >/dev/null
  [ -z "$BASE" ] || cmp -s duskmoor.bmp base.bmp || echo "the two builds wrote different files" >&2
  python3 - "$p" times.json <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[2]))["results"]}
ours = results["duskmoor"]
line = f"{sys.argv[1]}: duskmoor {ours:.3f} s, ImageMagick {results['convert']:.3f} s " \
       f"(ratio {ours / results['convert']:.2f})"
if "base" in results:
    line += f", base {results['base']:.3f} s (ratio {ours / results['base']:.2f})"
print(line)
PY
done

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
peaks() { # label exe
  local small large p
  small=$(peak_kb wine "$2" small.png -128 out.bmp)
  for p in in.png in.jpg; do
    large=$(peak_kb wine "$2" $p -128 out.bmp)
    python3 - "$1 $p" "$small" "$large" <<'PY'
import sys
small, large, decoded = int(sys.argv[2]), int(sys.argv[3]), 4000 * 3000 * 4 / 1024
print(f"peak memory, {sys.argv[1]}: {(large - small) / 1024:.0f} MB above a small run = "
      f"{(large - small) / decoded:.2f} x the decoded picture")
PY
  done
}
peaks duskmoor "$EXE"
[ -z "$BASE" ] || peaks base "$BASE"
