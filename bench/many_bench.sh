#!/usr/bin/env bash
# Many pictures in one console run (--out), whole process under Wine, against PIL converting
# the same files by the same rule (rounded Rec. 601 luma, white from 128 up) in one Python
# process, whole process too. Two sets: 40 icons of 32 x 32 to C headers, and 100 PNGs of
# 128 x 64 to BMPs; each also without the PNG's metadata chunks (gAMA, cHRM, bKGD, tIME,
# tEXt, which ImageMagick writes): under Wine the decoder looks up its metadata readers in
# the registry, through Wine's server, for each chunk, and that part runs one at a time. The two commands are timed in turns (A B A B ...), after one untimed
# round, so that both see the same state of the machine; prints the medians and their ratio.
#
#   bench/many_bench.sh            (after tools/test.sh or tools/run.sh has built)
# Settings: BENCH_RUNS (15), BENCH_WORK (where the pictures are made and kept), BENCH_EXE (the
# program; the suite's cross build by default), BENCH_SETS ("icons small").
# No display is needed: a console run makes no window.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
RUNS=${BENCH_RUNS:-15}
WORK=${BENCH_WORK:-$BUILD/bench/many}
EXE=${BENCH_EXE:-$BUILD/win/bin/duskmoor.exe}
SETS=${BENCH_SETS:-icons small icons-stripped small-stripped}
CONVERT=/usr/bin/convert
[ -f "$EXE" ] || { echo "missing $EXE: build first (tools/test.sh)" >&2; exit 1; }
if ! /usr/bin/python3 -c "import PIL" 2>/dev/null || [ ! -x "$CONVERT" ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends python3-pil imagemagick >/dev/null
fi

mkdir -p "$WORK/icons" "$WORK/small" "$WORK/icons-stripped" "$WORK/small-stripped"
for i in $(seq -w 1 40); do
  [ -f "$WORK/icons/i$i.png" ] ||
    "$CONVERT" -size 32x32 -seed "$((10#$i))" plasma:fractal -depth 8 "PNG24:$WORK/icons/i$i.png"
  [ -f "$WORK/icons-stripped/i$i.png" ] ||
    "$CONVERT" "$WORK/icons/i$i.png" -strip "PNG24:$WORK/icons-stripped/i$i.png"
done
for i in $(seq -w 1 100); do
  [ -f "$WORK/small/p$i.png" ] ||
    "$CONVERT" -size 128x64 -seed "$((10#$i))" plasma:fractal -depth 8 "PNG24:$WORK/small/p$i.png"
  [ -f "$WORK/small-stripped/p$i.png" ] ||
    "$CONVERT" "$WORK/small/p$i.png" -strip "PNG24:$WORK/small-stripped/p$i.png"
done
cat > "$WORK/pil_many.py" <<'PY'
import os, sys
from PIL import Image
form, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
for name in sys.argv[3:]:
    stem = os.path.splitext(os.path.basename(name))[0]
    # convert("L") rounds 0.299 R + 0.587 G + 0.114 B; white from 128 up.
    bits = Image.open(name).convert("L").point(lambda v: 255 if v >= 128 else 0).convert("1")
    if form == "bmp":
        bits.save(os.path.join(out, stem + "_1bpp.bmp"))
        continue
    data = bits.tobytes()  # rows MSB first, a set bit white, as the header's default layout
    text = ",".join(f"0x{b:02x}" for b in data)
    with open(os.path.join(out, stem + ".h"), "w") as f:
        f.write(f"#define {stem}_WIDTH {bits.width}\n#define {stem}_HEIGHT {bits.height}\n"
                f"static const unsigned char {stem}[] = {{{text}}};\n")
PY

start_wine
trap 'stop_wine' EXIT
for set in $SETS; do
  cd "$WORK/$set"
  case $set in
    icons*) FORMAT=h ;;
    *) FORMAT=bmp ;;
  esac
  NAMES=$(ls [ip][0-9]*.png | tr '\n' ' ')
  COUNT=$(echo $NAMES | wc -w)
  /usr/bin/python3 - "$RUNS" "$set" "$COUNT" "$FORMAT" \
    "wine $EXE $NAMES -128 --out=gen --format=$FORMAT" \
    "/usr/bin/python3 ../pil_many.py $FORMAT gen_pil $NAMES" <<'PY'
import shlex, statistics, subprocess, sys, tempfile, time
runs, name, count, form, ours, pil = sys.argv[1:]
def timed(command):
    start = time.perf_counter()
    # Into a file: a pipe would stay open as long as Wine's helper processes hold it.
    with tempfile.TemporaryFile() as out:
        done = subprocess.run(shlex.split(command), stdout=out, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            out.seek(0)
            sys.exit(f"status {done.returncode}: {command[:60]}...\n{out.read()[-2000:]!r}")
    return time.perf_counter() - start
timed(ours), timed(pil)  # untimed: the files cached, Wine's server up
a, b = [], []
for _ in range(int(runs)):
    a.append(timed(ours))
    b.append(timed(pil))
ma, mb = statistics.median(a), statistics.median(b)
print(f"{count} {name} to {form}, whole process: duskmoor {ma:.3f} s, PIL {mb:.3f} s, "
      f"duskmoor / PIL {ma / mb:.2f}")
PY
done
