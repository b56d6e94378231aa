#!/usr/bin/env bash
# The windowless road with a size: a 12-megapixel photo-like PNG to 400 x 300, contained,
# with Floyd-Steinberg, beside the plain 12-megapixel run (threshold rule, the picture's own
# size), both through ConvertFile in bench/win_prepare.cpp and timed together in rounds; then
# the peak memory of each run above that of a small picture's, against the decoded picture
# and the result.
#   bench/prepare_bench.sh            (after tools/test.sh has built)
# Settings: BENCH_RUNS (hyperfine runs per command and round, 10), BENCH_ROUNDS (3),
# BENCH_WORK (where the pictures are made and kept between runs).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
unset DISPLAY WAYLAND_DISPLAY
RUNS=${BENCH_RUNS:-10}
ROUNDS=${BENCH_ROUNDS:-3}
WORK=${BENCH_WORK:-$BUILD/bench/prepare}
RUN=$BUILD/win/bench/win_prepare.exe
CONVERT=/usr/bin/convert
[ -f "$RUN" ] || { echo "missing $RUN: build first (tools/test.sh)" >&2; exit 1; }
"$ROOT/tools/install-deps.sh" # hyperfine, ImageMagick, time
mkdir -p "$WORK"
cd "$WORK"
[ -f small.png ] || "$CONVERT" -size 128x64 -seed 3 plasma:fractal -depth 8 PNG24:small.png
[ -f photo.png ] || "$CONVERT" -size 4000x3000 -seed 7 plasma:fractal -depth 8 PNG24:photo.png

wineserver -p >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine "$RUN" small.png out.bmp >/dev/null 2>&1 || { echo "the run failed" >&2; exit 1; }

rm -f times-*.json
for round in $(seq "$ROUNDS"); do
  a=(-n sized "wine $RUN photo.png sized.bmp 400x300 contain fs")
  b=(-n plain "wine $RUN photo.png plain.bmp")
  if [ $((round % 2)) -eq 1 ]; then set -- "${a[@]}" "${b[@]}"; else set -- "${b[@]}" "${a[@]}"; fi
  hyperfine -N --warmup 2 --runs "$RUNS" --style none --output null \
    --export-json "times-$round.json" "$@" >/dev/null 2>&1
done
echo "12-megapixel PNG through ConvertFile (medians over $ROUNDS rounds of $RUNS runs):"
/usr/bin/python3 - times-*.json <<'PY'
import json, statistics, sys
times = {"sized": [], "plain": []}
for name in sys.argv[1:]:
    for x in json.load(open(name))["results"]:
        times[x["command"]] += x["times"]
a, b = statistics.median(times["sized"]), statistics.median(times["plain"])
print(f"  400x300 contain, Floyd-Steinberg {a:7.3f} s   plain {b:7.3f} s   ratio {a / b:.2f}")
PY

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
base=$(peak_kb wine "$RUN" small.png out.bmp)
sized=$(peak_kb wine "$RUN" photo.png sized.bmp 400x300 contain fs)
plain=$(peak_kb wine "$RUN" photo.png plain.bmp)
/usr/bin/python3 - "$base" "$sized" "$plain" <<'PY'
import sys
base, sized, plain = (int(v) for v in sys.argv[1:])
decoded = 4000 * 3000 * 4 / 1024
bound = 1.6 * decoded + 24 * 400 * 300 / 1024
print(f"peak memory above the small picture's run ({base / 1024:.0f} MB):")
print(f"  sized {(sized - base) / 1024:.0f} MB = {(sized - base) / decoded:.2f} x the decoded picture "
      f"({decoded / 1024:.0f} MB); bound 1.6 x decoded + 24 B a result pixel = {bound / 1024:.0f} MB")
print(f"  plain {(plain - base) / 1024:.0f} MB = {(plain - base) / decoded:.2f} x the decoded picture")
PY
