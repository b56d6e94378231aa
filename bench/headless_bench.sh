#!/usr/bin/env bash
# Console runs with no display at all (DISPLAY unset), each job side by side with its
# reference in one hyperfine invocation; prints medians and ratios.
#   1. a 128 x 64 PNG: duskmoor against the floor (bench/win_floor.cpp: GDI+ started, the
#      same file decoded, nothing else);
#   2. 12-megapixel pictures (photo-like, noise and smooth PNG, and a JPEG): duskmoor
#      against ImageMagick's fastest command for the same 1-bpp BMP;
#   3. the peak memory of the 12-megapixel console run above that of the small picture's
#      run, against the decoded picture (4 bytes a pixel).
#
#   bench/headless_bench.sh            (after tools/test.sh or tools/run.sh has built)
# Settings: BENCH_RUNS (hyperfine runs per command and round, 10), BENCH_ROUNDS (3),
# BENCH_WORK (where the pictures are made and kept between runs).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
unset DISPLAY WAYLAND_DISPLAY
RUNS=${BENCH_RUNS:-10}
WORK=${BENCH_WORK:-$BUILD/bench/headless}
EXE=$BUILD/win/bin/duskmoor.exe
FLOOR=$BUILD/win/bench/win_floor.exe
CONVERT=/usr/bin/convert # ImageMagick's own program
for f in "$EXE" "$FLOOR"; do
  [ -f "$f" ] || { echo "missing $f: build first (tools/test.sh)" >&2; exit 1; }
done
if ! command -v hyperfine >/dev/null || [ ! -x "$CONVERT" ] || [ ! -x /usr/bin/time ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends hyperfine imagemagick time >/dev/null
fi

mkdir -p "$WORK"
cd "$WORK"
[ -f small.png ] || "$CONVERT" -size 128x64 -seed 3 plasma:fractal -depth 8 PNG24:small.png
[ -f photo.png ] || "$CONVERT" -size 4000x3000 -seed 7 plasma:fractal -depth 8 PNG24:photo.png
[ -f noise.png ] || "$CONVERT" -size 4000x3000 xc: -seed 5 +noise Random -depth 8 PNG24:noise.png
[ -f smooth.png ] || "$CONVERT" -size 4000x3000 gradient:navy-orange -depth 8 PNG24:smooth.png
[ -f photo.jpg ] || "$CONVERT" photo.png -quality 90 photo.jpg
[ -f bw.png ] || "$CONVERT" xc:black xc:white +append PNG8:bw.png

# Wine's server stays up between the runs; no desktop and no display are started.
wineserver -p >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine "$EXE" small.png -128 out.bmp >/dev/null 2>&1 || { echo "the console run failed" >&2; exit 1; }

# Each pair is timed in BENCH_ROUNDS rounds (3) of BENCH_RUNS runs, the order of the two
# swapped every round, so that a change in the machine's load falls on both alike; the
# medians are over all the runs.
ROUNDS=${BENCH_ROUNDS:-3}
median_pair() { # name-a command-a name-b command-b -> prints the two medians and a / b
  local round
  rm -f times-*.json
  for round in $(seq "$ROUNDS"); do
    if [ $((round % 2)) -eq 1 ]; then
      hyperfine -N --warmup 2 --runs "$RUNS" --style none --output null \
        --export-json "times-$round.json" -n "$1" "$2" -n "$3" "$4" >/dev/null 2>&1
    else
      hyperfine -N --warmup 2 --runs "$RUNS" --style none --output null \
        --export-json "times-$round.json" -n "$3" "$4" -n "$1" "$2" >/dev/null 2>&1
    fi
  done
  /usr/bin/python3 - "$1" "$3" times-*.json <<'PY'
import json, statistics, sys
times = {sys.argv[1]: [], sys.argv[2]: []}
for name in sys.argv[3:]:
    for x in json.load(open(name))["results"]:
        times[x["command"]] += x["times"]
a, b = (statistics.median(times[n]) for n in sys.argv[1:3])
print(f"  {sys.argv[1]:<26} {a:7.3f} s   {sys.argv[2]:<12} {b:7.3f} s   ratio {a / b:.2f}")
PY
}

echo "console run of a 128 x 64 PNG against the floor (GDI+ start and decode):"
median_pair duskmoor "wine $EXE small.png -128 out.bmp" floor "wine $FLOOR small.png"
echo "console runs of 12-megapixel pictures against ImageMagick:"
for p in photo.png noise.png smooth.png photo.jpg; do
  median_pair "duskmoor $p" "wine $EXE $p -128 out.bmp" convert \
    "$CONVERT $p -intensity Rec601Luma -threshold 50% +dither -remap bw.png BMP3:im.bmp"
done
echo "floors through GDI+ for the same pictures (start and decode only):"
for p in photo.png smooth.png photo.jpg; do
  median_pair "duskmoor $p" "wine $EXE $p -128 out.bmp" floor "wine $FLOOR $p"
done

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
base=$(peak_kb wine "$EXE" small.png -128 out.bmp)
large=$(peak_kb wine "$EXE" photo.png -128 out.bmp)
/usr/bin/python3 - "$base" "$large" <<'PY'
import sys
base, large = int(sys.argv[1]), int(sys.argv[2])
decoded = 4000 * 3000 * 4 / 1024
print(f"peak memory: small picture {base / 1024:.0f} MB, 12 MP {large / 1024:.0f} MB; "
      f"above the base {(large - base) / 1024:.0f} MB = {(large - base) / decoded:.2f} x "
      f"the decoded picture ({decoded / 1024:.0f} MB)")
PY
