#!/usr/bin/env bash
# Console runs under load: bench/console_load.py over the suite's pictures (tests/corpus, the
# samples), in the suite's Wine prefix with a server of its own, on a private display unless
# LOAD_NO_DISPLAY=1. A bounded load (1000 runs, 6 at once: about a minute), not a test.
#   bench/console_load.sh [console_load.py options]      (after tools/test.sh has built)
# LOAD_EXE runs another program in place of duskmoor.exe; LOAD_EMPTY=1 runs an empty Windows
# program (made here with the cross compiler: main returns 0), which tells Wine's own start
# from the program's work.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
# A prefix of its own, so that the load never meets the suite's server.
export WINEPREFIX=${LOAD_PREFIX:-$BUILD/bench/load-prefix}
EXE=${LOAD_EXE:-$BUILD/win/bin/duskmoor.exe}
empty=()
if [ "${LOAD_EMPTY:-0}" = 1 ]; then
  mkdir -p "$BUILD/bench"
  EXE=$BUILD/bench/empty.exe
  echo 'int main(void) { return 0; }' >"$BUILD/bench/empty.c"
  x86_64-w64-mingw32-gcc -O1 -o "$EXE" "$BUILD/bench/empty.c"
  empty=(--empty)
fi
[ -f "$EXE" ] || { echo "missing $EXE: build first (tools/test.sh)" >&2; exit 1; }
trap 'stop_wine; stop_display' EXIT
if [ "${LOAD_NO_DISPLAY:-0}" = 1 ]; then unset DISPLAY; else start_display; fi
start_wine
pictures=("$ROOT"/tests/corpus/broken/* "$ROOT"/samples/*.png "$ROOT"/docs/*.png)
python3 "$ROOT/bench/console_load.py" --exe "$EXE" --wine wine \
  --work "${LOAD_WORK:-$BUILD/bench/console_load}" "${empty[@]}" "$@" "${pictures[@]}"
