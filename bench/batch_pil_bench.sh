#!/usr/bin/env bash
# Batches run in the window, whole process (bench/win_batch.cpp: the main window with the
# names and Save pressed once), against PIL converting the same files in one Python process
# by the same rule (rounded Rec. 601 luma, then the threshold), and against an earlier build
# when one is given. Two sets: 100 small PNGs (128 x 64) and 12 copies of a 12-megapixel
# photo-like PNG. Side by side in one hyperfine invocation a set; prints the medians and
# their ratios. (bench/batch_bench.sh times the same from Save to the summary, in-process.)
#
#   bench/batch_pil_bench.sh            (after tools/test.sh or tools/run.sh has built)
# Settings: BENCH_RUNS (10), BENCH_WORK (where the pictures are made and kept), BENCH_SETS
# ("small large"), BENCH_BASELINE (the cross build folder of an earlier build).
# The window needs a display: without one a private Xvfb is started, and Wine's virtual
# desktop of tools/env.sh is used (no 2 s waits for a window manager).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
RUNS=${BENCH_RUNS:-10}
WORK=${BENCH_WORK:-$BUILD/bench/batch}
SETS=${BENCH_SETS:-small large}
BATCH=$BUILD/win/bench/win_batch.exe
BASE=${BENCH_BASELINE:+$BENCH_BASELINE/bench/win_batch.exe}
CONVERT=/usr/bin/convert
[ -f "$BATCH" ] || { echo "missing $BATCH: build first (tools/test.sh)" >&2; exit 1; }
if ! command -v hyperfine >/dev/null || ! /usr/bin/python3 -c "import PIL" 2>/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends hyperfine python3-pil imagemagick >/dev/null
fi

mkdir -p "$WORK/small" "$WORK/large"
for i in $(seq -w 1 100); do
  [ -f "$WORK/small/p$i.png" ] ||
    "$CONVERT" -size 128x64 -seed "$((10#$i))" plasma:fractal -depth 8 "PNG24:$WORK/small/p$i.png"
done
if [ ! -f "$WORK/large/photo.png" ]; then
  "$CONVERT" -size 4000x3000 -seed 7 plasma:fractal -fill black -draw "rectangle 400,300 1400,1300" \
    -fill white -draw "circle 3000,2000 3000,2800" -depth 8 "PNG24:$WORK/large/photo.png"
fi
for i in $(seq -w 1 12); do
  [ -f "$WORK/large/l$i.png" ] || cp "$WORK/large/photo.png" "$WORK/large/l$i.png"
done
cat > "$WORK/pil_whole.py" <<'PY'
import sys
from PIL import Image
for name in sys.argv[1:]:
    # convert("L") rounds 0.299 R + 0.587 G + 0.114 B; white from 128 up.
    Image.open(name).convert("L").point(lambda v: 255 if v >= 128 else 0).convert("1").save(
        name[:-4] + "_pil.bmp")
PY

start_display
start_wine
trap 'stop_wine; stop_display' EXIT
for set in $SETS; do
  cd "$WORK/$set"
  NAMES=$(ls [pl][0-9]*.png | grep -v _ | tr '\n' ' ')
  wine "$BATCH" $NAMES >/dev/null || { echo "the batch failed" >&2; exit 1; }
  commands=(-n duskmoor "wine $BATCH $NAMES" -n pil "/usr/bin/python3 ../pil_whole.py $NAMES")
  [ -n "$BASE" ] && commands+=(-n baseline "wine $BASE $NAMES")
  hyperfine -N --warmup 1 --runs "$RUNS" --style none --output null --export-json ../times.json \
    "${commands[@]}" >/dev/null
  /usr/bin/python3 - ../times.json "$set" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
line = (f"{sys.argv[2]} set, whole process: duskmoor {r['duskmoor']:.3f} s, PIL {r['pil']:.3f} s, "
        f"duskmoor / PIL {r['duskmoor'] / r['pil']:.2f}")
if "baseline" in r:
    line += f"; baseline {r['baseline']:.3f} s, duskmoor / baseline {r['duskmoor'] / r['baseline']:.2f}"
print(line)
PY
done
