#!/usr/bin/env bash
# Whole console runs against ImageMagick on one 12-megapixel PNG: prints the median of each
# (hyperfine, measured in one invocation) and their ratio.
#
#   bench/console_bench.sh [path/to/duskmoor.exe]
#
# The program defaults to build/win/bin/duskmoor.exe (tools/test.sh, tools/run.sh) or else
# build-w/bin/duskmoor.exe. Wine runs in the prefix and with the desktop that tools/env.sh
# sets up, its server kept alive between runs; without a display a private Xvfb is started.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"

EXE=${1:-}
if [ -z "$EXE" ]; then
  for candidate in "$BUILD/win/bin/duskmoor.exe" "$ROOT/build-w/bin/duskmoor.exe"; do
    [ -f "$candidate" ] && EXE=$candidate && break
  done
fi
[ -n "$EXE" ] && [ -f "$EXE" ] || { echo "duskmoor.exe not found; build it first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing: apt-get install -y hyperfine" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is missing" >&2; exit 1; }

WORK=$(mktemp -d)
start_display
start_wine
trap 'stop_wine; stop_display; rm -rf "$WORK"' EXIT

# A photograph-like picture (8-bit RGB) with detail everywhere.
IN="$WORK/in.png"
convert -size 4000x3000 -seed 7 plasma:fractal -depth 8 "PNG24:$IN"
echo "picture: $(identify -format '%wx%h %[channels] PNG, %b' "$IN")"

WIN_IN=$(winepath -w "$IN")
WIN_OUT=$(winepath -w "$WORK/duskmoor.bmp")
# One run first: it must succeed, and it brings Wine's services and desktop up.
wine "$EXE" "$WIN_IN" -128 "$WIN_OUT" >/dev/null 2>&1 || { echo "the console run failed" >&2; exit 1; }

hyperfine --warmup 2 --runs 15 --style basic --export-json "$WORK/times.json" \
  -n duskmoor "wine '$EXE' '$WIN_IN' -128 '$WIN_OUT' > /dev/null 2>&1" \
  -n convert "convert '$IN' -grayscale Rec601Luma -threshold 50% +dither -colors 2 BMP3:'$WORK/convert.bmp'"

python3 - "$WORK/times.json" <<'EOF'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
ours, theirs = results["duskmoor"], results["convert"]
print(f"median duskmoor console run: {ours:.3f} s")
print(f"median ImageMagick convert:  {theirs:.3f} s")
print(f"ratio duskmoor / convert:    {ours / theirs:.2f}")
EOF
