#!/usr/bin/env bash
# A batch run from Save to the summary, in the window (bench/win_batch.cpp: the main window
# with the names and Save pressed once; it prints the milliseconds of the run), paired with
# the same run of an earlier build, each with its peak memory (the process's largest resident
# set, /usr/bin/time's %M), and PIL converting the same files in one Python process
# by the same rule (its own figure for the same span: from the first file opened to the last
# result written). Two sets: 100 small PNGs (128 x 64) and 12 copies of a 12-megapixel
# photo-like PNG (gradients, noise and hard edges). Runs alternate between the builds in
# every round, so that a change in the machine's load falls on both alike; medians are shown.
#
#   bench/batch_bench.sh            (after tools/test.sh or tools/run.sh has built)
# Settings (environment): BENCH_BASELINE (the cross build folder of the earlier build, with
# bench/win_batch.exe; none: no pairing), BENCH_ROUNDS (7), BENCH_WORK (where the pictures
# are made and kept), BENCH_SETS ("small large").
# An earlier build, once:  git clone -q . /tmp/base && git -C /tmp/base checkout -q COMMIT &&
#   cmake -S /tmp/base -B /tmp/base/build-w -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF && cmake --build /tmp/base/build-w -j
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
ROUNDS=${BENCH_ROUNDS:-7}
WORK=${BENCH_WORK:-$BUILD/bench/batch}
SETS=${BENCH_SETS:-small large}
NEW=$BUILD/win/bench/win_batch.exe
BASE=${BENCH_BASELINE:+$BENCH_BASELINE/bench/win_batch.exe}
CONVERT=/usr/bin/convert
[ -f "$NEW" ] || { echo "missing $NEW: build first (tools/test.sh)" >&2; exit 1; }
[ -z "$BASE" ] || [ -f "$BASE" ] || { echo "missing $BASE" >&2; exit 1; }
/usr/bin/python3 -c "import PIL" 2>/dev/null || {
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends python3-pil >/dev/null; }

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
cat > "$WORK/pil_batch.py" <<'PY'
import sys, time
from PIL import Image
t0 = time.perf_counter()
for name in sys.argv[1:]:
    # convert("L") rounds 0.299 R + 0.587 G + 0.114 B; white from 128 up.
    Image.open(name).convert("L").point(lambda v: 255 if v >= 128 else 0).convert("1").save(
        name[:-4] + "_pil.bmp")
print(f"{(time.perf_counter() - t0) * 1000:.1f} ms")
PY

start_display
start_wine
trap 'stop_wine; stop_display' EXIT
# "MILLISECONDS PEAK_KIB" of one run.
ms() {
  local t
  t=$(/usr/bin/time -f '%M' -o "$WORK/peak" "$@" | tr -d '\r' | sed -n 's/^\([0-9.]*\) ms.*/\1/p' | head -1)
  echo "$t:$(tail -1 "$WORK/peak")"
}
for set in $SETS; do
  cd "$WORK/$set"
  names=$(ls [pl][0-9]*.png | grep -v _ | tr '\n' ' ')
  n=$(echo $names | wc -w)
  new=() base=() pil=()
  wine "$NEW" $names >/dev/null || { echo "the batch failed" >&2; exit 1; } # warm-up
  for r in $(seq "$ROUNDS"); do
    new+=("$(ms wine "$NEW" $names)")
    [ -n "$BASE" ] && base+=("$(ms wine "$BASE" $names)")
    pil+=("$(ms /usr/bin/python3 ../pil_batch.py $names)")
  done
  /usr/bin/python3 - "$set" "$n" "${new[*]}" "${base[*]:-}" "${pil[*]}" <<'PY'
import statistics, sys
kind, n, new, base, pil = sys.argv[1:]
def med(s, part):
    return statistics.median(float(x.split(":")[part]) for x in s.split()) if s.strip() else None
line = f"batch of {n} {kind} PNGs, Save to summary (medians): new {med(new, 0):.0f} ms"
line += f", peak {med(new, 1) / 1024:.0f} MiB"
if base.strip():
    line += f"; baseline {med(base, 0):.0f} ms, peak {med(base, 1) / 1024:.0f} MiB"
    line += f"; new / baseline: time {med(new, 0) / med(base, 0):.2f}"
    line += f", peak {med(new, 1) / med(base, 1):.2f}"
line += f"; PIL in one process {med(pil, 0):.0f} ms, peak {med(pil, 1) / 1024:.0f} MiB"
print(line)
PY
done
