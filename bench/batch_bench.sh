#!/usr/bin/env bash
# Wall time of a batch run next to the same work done by one console run per picture, under
# Wine: 50 small pictures and 5 pictures of 12 megapixels (4000 x 3000), all PNG.
#
#   bench/batch_bench.sh            uses build-w/ (cross build) and a Wine prefix inside it
#
# Settings (environment): DUSKMOOR_BUILD_W (the cross build folder), BENCH_WORK (where the
# pictures are made, kept between runs), BENCH_RUNS (hyperfine runs, 3), BENCH_DESKTOP
# (1 by default: run inside a Wine virtual desktop; 0: on the plain X display, where Wine
# waits up to 2 s for a window manager each time a minimised window goes away, which then
# dominates every figure).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${DUSKMOOR_BUILD_W:-$ROOT/build-w}
WORK=${BENCH_WORK:-$BUILD/bench/pictures}
RUNS=${BENCH_RUNS:-3}
DESKTOP=${BENCH_DESKTOP:-1}
export WINEPREFIX=${WINEPREFIX:-$BUILD/prefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

EXE=$BUILD/bin/duskmoor.exe
BATCH=$BUILD/bench/win_batch.exe
for f in "$EXE" "$BATCH"; do
  [ -f "$f" ] || { echo "missing $f: build the cross build first" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: start Xvfb and export DISPLAY" >&2; exit 1; }

# The pictures: varied small ones, and one large one copied under five names.
make_pictures() {
  mkdir -p "$WORK/small" "$WORK/large"
  local i
  if command -v convert >/dev/null; then
    for i in $(seq -w 1 50); do
      [ -f "$WORK/small/s$i.png" ] ||
        convert -size 320x240 -seed "$((10#$i))" plasma:fractal -depth 8 "$WORK/small/s$i.png"
    done
    [ -f "$WORK/large/base.png" ] ||
      convert -size 4000x3000 -seed 1 gradient:navy-orange -attenuate 0.3 +noise Gaussian \
        -depth 8 "$WORK/large/base.png"
  else
    python3 - "$WORK" <<'PY'
import os, random, struct, sys, zlib
def png(path, w, h, seed):
    if os.path.exists(path): return
    rnd = random.Random(seed)
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows += bytes(((x * 255 // w + rnd.randrange(32)) & 255,
                           (y * 255 // h + rnd.randrange(32)) & 255, rnd.randrange(256)))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
work = sys.argv[1]
for i in range(1, 51):
    png(os.path.join(work, "small", "s%02d.png" % i), 320, 240, i)
png(os.path.join(work, "large", "base.png"), 4000, 3000, 0)
PY
  fi
  for i in 1 2 3 4 5; do
    [ -f "$WORK/large/l$i.png" ] || cp "$WORK/large/base.png" "$WORK/large/l$i.png"
  done
}

# A Wine command, inside the virtual desktop unless asked otherwise.
wine_cmd() {
  if [ "$DESKTOP" = 1 ]; then
    printf 'wine explorer /desktop=duskmoor-bench,1280x1024'
  else
    printf 'wine'
  fi
}

# Windows paths of a set of pictures (Z: is the root of the Unix file system; Windows
# takes "/" as a separator too).
win_paths() { for f in "$@"; do printf 'Z:%s ' "$f"; done; }

make_pictures
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 || true

W=$(wine_cmd)
for set in small large; do
  files=("$WORK/$set"/[sl][0-9]*.png)
  n=${#files[@]}
  paths=$(win_paths "${files[@]}")
  batch="$W $BATCH $paths"
  console="for f in $paths; do $W $EXE \$f -128 >/dev/null; done"
  echo "== $n $set pictures"
  # The run's own figure, from inside the process (no process start, no decoding of the
  # command line, no window creation).
  echo -n "in-process batch run: "
  $W "$BATCH" $paths | tr -d '\r'
  if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs "$RUNS" -S bash --command-name "batch run of $n" "$batch" \
      --command-name "$n console runs" "$console"
  else
    # Without hyperfine: one run each, from the shell's own clock.
    t0=$EPOCHREALTIME; eval "$batch" >/dev/null; t1=$EPOCHREALTIME
    eval "$console"; t2=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" -v c="$t2" -v n="$n" \
      'BEGIN { printf "batch run of %d: %.2f s\n%d console runs: %.2f s\n", n, b - a, n, c - b }'
  fi
done
