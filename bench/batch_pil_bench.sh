#!/usr/bin/env bash
# A batch of 100 small PNGs (128 x 64) run in the window, whole process (bench/win_batch.cpp:
# the main window with the names and Save pressed once), against PIL converting the same 100
# files in one Python process by the same rule (rounded Rec. 601 luma, then the threshold).
# Side by side in one hyperfine invocation; prints the medians and their ratio.
#
#   bench/batch_pil_bench.sh            (after tools/test.sh or tools/run.sh has built)
# Settings: BENCH_RUNS (10), BENCH_WORK (where the pictures are made and kept).
# The window needs a display: without one a private Xvfb is started, and Wine's virtual
# desktop of tools/env.sh is used (no 2 s waits for a window manager).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
RUNS=${BENCH_RUNS:-10}
WORK=${BENCH_WORK:-$BUILD/bench/batch100}
BATCH=$BUILD/win/bench/win_batch.exe
CONVERT=/usr/bin/convert
[ -f "$BATCH" ] || { echo "missing $BATCH: build first (tools/test.sh)" >&2; exit 1; }
if ! command -v hyperfine >/dev/null || ! /usr/bin/python3 -c "import PIL" 2>/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends hyperfine python3-pil imagemagick >/dev/null
fi

mkdir -p "$WORK/in"
for i in $(seq -w 1 100); do
  [ -f "$WORK/in/p$i.png" ] ||
    "$CONVERT" -size 128x64 -seed "$((10#$i))" plasma:fractal -depth 8 "PNG24:$WORK/in/p$i.png"
done
cat > "$WORK/pil_batch.py" <<'PY'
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
cd "$WORK/in"
NAMES=$(ls p???.png | tr '\n' ' ')
wine "$BATCH" $NAMES || { echo "the batch failed" >&2; exit 1; }

hyperfine -N --warmup 1 --runs "$RUNS" --style none --output null --export-json ../times.json \
  -n duskmoor "wine $BATCH $NAMES" -n pil "/usr/bin/python3 ../pil_batch.py $NAMES" >/dev/null
/usr/bin/python3 - ../times.json <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"batch of 100 small PNGs: duskmoor {r['duskmoor']:.3f} s, PIL {r['pil']:.3f} s, "
      f"ratio {r['duskmoor'] / r['pil']:.2f}")
PY
