#!/usr/bin/env bash
# Console runs with no display at all (DISPLAY unset), each job side by side with its
# reference in one hyperfine invocation; prints medians and ratios.
#   1. a 128 x 64 PNG: duskmoor against the floor (bench/win_floor.cpp: GDI+ started, the
#      same file decoded, nothing else);
#   2. 12-megapixel pictures (photo-like, noise and smooth PNG, and a JPEG): duskmoor
#      against ImageMagick's fastest command for the same 1-bpp BMP;
#   3. the console run of the 12-megapixel photo-like PNG with --dither=floyd-steinberg and
#      with --auto (two passes over the decoded picture), each beside the plain run;
#   4. the peak memory of the 12-megapixel console run above that of the small picture's
#      run, against the decoded picture (4 bytes a pixel);
#   5. with BENCH_BASE: the console runs of a 12-megapixel photo-like picture (gradients,
#      noise and hard edges) as PNG and as JPEG q90 against an earlier build, timed together
#      with the floor, ImageMagick and (BENCH_BEFORE) a third build, and the peak memory of
#      both builds.
#
#   bench/headless_bench.sh            (after tools/test.sh or tools/run.sh has built)
# Settings: BENCH_RUNS (hyperfine runs per command and round, 10), BENCH_ROUNDS (3),
# BENCH_WORK (where the pictures are made and kept between runs), BENCH_BEFORE (one more build
# timed in the set of 5, for instance the one before a change), BENCH_BASE (the duskmoor.exe
# of an earlier build to compare with), for instance that of 8842168:
#   git clone -q . /tmp/base && git -C /tmp/base checkout -q 8842168
#   cmake -S /tmp/base -B /tmp/base/build-win -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build /tmp/base/build-win --target duskmoor -j"$(nproc)"
#   BENCH_BASE=/tmp/base/build-win/bin/duskmoor.exe bench/headless_bench.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
unset DISPLAY WAYLAND_DISPLAY
RUNS=${BENCH_RUNS:-10}
WORK=${BENCH_WORK:-$BUILD/bench/headless}
EXE=$BUILD/win/bin/duskmoor.exe
FLOOR=$BUILD/win/bench/win_floor.exe
CONVERT=/usr/bin/convert # ImageMagick's own program
BASE=${BENCH_BASE:-}
for f in "$EXE" "$FLOOR" $BASE ${BENCH_BEFORE:-}; do
  [ -f "$f" ] || { echo "missing $f: build first (tools/test.sh)" >&2; exit 1; }
done
"$ROOT/tools/install-deps.sh" # hyperfine, ImageMagick, time

mkdir -p "$WORK"
cd "$WORK"
[ -f small.png ] || "$CONVERT" -size 128x64 -seed 3 plasma:fractal -depth 8 PNG24:small.png
[ -f photo.png ] || "$CONVERT" -size 4000x3000 -seed 7 plasma:fractal -depth 8 PNG24:photo.png
[ -f noise.png ] || "$CONVERT" -size 4000x3000 xc: -seed 5 +noise Random -depth 8 PNG24:noise.png
[ -f smooth.png ] || "$CONVERT" -size 4000x3000 gradient:navy-orange -depth 8 PNG24:smooth.png
[ -f photo.jpg ] || "$CONVERT" photo.png -quality 90 photo.jpg
[ -f bw.png ] || "$CONVERT" xc:black xc:white +append PNG8:bw.png
[ -f edges.png ] || "$CONVERT" -size 4000x3000 -seed 7 plasma:fractal \
  -fill '#202020' -draw 'rectangle 400,300 1500,1400' -fill '#f0f0f0' \
  -draw 'circle 2900,1900 2900,2700' -draw 'polygon 1800,200 3800,900 2200,1300' \
  -attenuate 0.4 +noise Gaussian -depth 8 PNG24:edges.png
[ -f edges.jpg ] || "$CONVERT" edges.png -quality 90 edges.jpg
# The same with a transparency gradient: drawn over the window colour, not read.
[ -f clear.png ] || "$CONVERT" edges.png \( -size 4000x3000 gradient: \) -alpha off \
  -compose CopyOpacity -composite PNG32:clear.png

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
echo "console runs of the 12-megapixel photo.png with the options, beside the plain rule:"
for options in --dither=floyd-steinberg --auto; do
  # hyperfine would take a name beginning with "--" for an option of its own
  median_pair "${options#--}" "wine $EXE photo.png -128 out.bmp $options" plain \
    "wine $EXE photo.png -128 out.bmp"
done
echo "floors through GDI+ for the same pictures (start and decode only):"
for p in photo.png smooth.png photo.jpg; do
  median_pair "duskmoor $p" "wine $EXE $p -128 out.bmp" floor "wine $FLOOR $p"
done

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
peak_line() { # label exe picture: the peak of its console run above the small picture's
  local base large
  base=$(peak_kb wine "$2" small.png -128 out.bmp)
  large=$(peak_kb wine "$2" "$3" -128 out.bmp)
  /usr/bin/python3 - "$1" "$3" "$base" "$large" <<'PY'
import sys
label, picture, base, large = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
decoded = 4000 * 3000 * 4 / 1024
print(f"  {label:<9} {picture:<10} small picture {base / 1024:.0f} MB, 12 MP {large / 1024:.0f} MB; "
      f"above the base {(large - base) / 1024:.0f} MB = {(large - base) / decoded:.2f} x "
      f"the decoded picture ({decoded / 1024:.0f} MB)")
PY
}
echo "peak memory:"
peak_line duskmoor "$EXE" photo.png

[ -n "$BASE" ] || exit 0
# The set of one picture: duskmoor, the earlier build(s), the floor and ImageMagick, timed
# in one hyperfine invocation per round, the order reversed every round; each median is
# given with its ratio to the base build's.
median_set() { # picture name command name command ...
  local picture=$1 round
  shift
  local forward=() backward=() i
  for ((i = 1; i < $#; i += 2)); do
    local name=${!i} j=$((i + 1))
    forward+=(-n "$name" "${!j}")
    backward=(-n "$name" "${!j}" "${backward[@]}")
  done
  rm -f times-*.json
  for round in $(seq "$ROUNDS"); do
    if [ $((round % 2)) -eq 1 ]; then set -- "${forward[@]}"; else set -- "${backward[@]}"; fi
    hyperfine -N --warmup 2 --runs "$RUNS" --style none --output null \
      --export-json "times-$round.json" "$@" >/dev/null 2>&1
  done
  /usr/bin/python3 - "$picture" times-*.json <<'PY'
import json, statistics, sys
times = {}
for name in sys.argv[2:]:
    for x in json.load(open(name))["results"]:
        times.setdefault(x["command"], []).extend(x["times"])
medians = {n: statistics.median(t) for n, t in times.items()}
base = medians["base"]
print(f"  {sys.argv[1]:<10}" + "".join(f"  {n} {m:.3f} s ({m / base:.2f})" for n, m in medians.items()))
PY
}

BEFORE=${BENCH_BEFORE:-}
echo "console runs of a photo-like 12-megapixel picture: medians, and ratios to the build at $BASE${BEFORE:+ (before: $BEFORE)}:"
for p in edges.png edges.jpg; do
  set -- duskmoor "wine $EXE $p -128 out.bmp" base "wine $BASE $p -128 base.bmp"
  [ -z "$BEFORE" ] || set -- "$@" before "wine $BEFORE $p -128 before.bmp"
  median_set "$p" "$@" floor "wine $FLOOR $p" convert \
    "$CONVERT $p -intensity Rec601Luma -threshold 50% +dither -remap bw.png BMP3:im.bmp"
  cmp -s out.bmp base.bmp || echo "  the two builds wrote different files for $p" >&2
done
median_pair "duskmoor clear.png" "wine $EXE clear.png -128 out.bmp" base "wine $BASE clear.png -128 base.bmp"
cmp -s out.bmp base.bmp || echo "  the two builds wrote different files for clear.png" >&2
echo "peak memory of both builds:"
for p in edges.png edges.jpg clear.png; do
  peak_line duskmoor "$EXE" "$p"
  peak_line base "$BASE" "$p"
done
