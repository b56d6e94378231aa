#!/usr/bin/env bash
# Checks what the scripts promise, in this clone (a few minutes; not part of the suite):
#   - displays started at once (start_display) are different ones, each up;
#   - tools/run.sh builds the program alone, in build-run/, and leaves build/ to the suite;
#   - a window that tools/run.sh opened stays open through a second tools/run.sh (a console
#     run in the same prefix) and through tools/test.sh;
#   - tools/test.sh builds the native tests with sanitizers after tools/run.sh.
# Runs on a display of its own; stops only what it started.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Four displays at once.
numbers=$(
  for _ in 1 2 3 4; do
    (
      DISPLAY='' start_display
      xdpyinfo >/dev/null 2>&1 && echo "$DISPLAY"
      sleep 1
      stop_display
    ) &
  done
  wait
)
[ "$(sort -u <<<"$numbers" | grep -c .)" = 4 ] || fail "4 displays at once gave: $(echo $numbers)"

export DUSKMOOR_OWN_DISPLAY=1
start_display
window=""
cleanup() {
  [ -n "$window" ] && kill "$window" 2>/dev/null
  stop_display
}
trap cleanup EXIT

"$ROOT/tools/run.sh" >/dev/null 2>&1 &
run=$!
for _ in $(seq 600); do
  window=$(pgrep -P "$run" -f "$RUN_BUILD/bin/duskmoor.exe") && break
  sleep 0.5
done
[ -n "$window" ] || fail "tools/run.sh opened no window"
sleep 3
find "$RUN_BUILD" -name '*_test.exe' -o -name 'native_*' -o -name 'win_*.exe' | grep -q . &&
  fail "tools/run.sh built more than the program"

outcome=$(DISPLAY='' "$ROOT/tools/run.sh" 2>/dev/null) || true
grep -q '^Successfully created' <<<"$outcome" || fail "the second tools/run.sh: $outcome"
kill -0 "$window" 2>/dev/null || fail "the second tools/run.sh closed the first one's window"

"$ROOT/tools/test.sh" -R structure.layers >/dev/null 2>&1 || fail "tools/test.sh -R structure.layers"
kill -0 "$window" 2>/dev/null || fail "tools/test.sh closed tools/run.sh's window"
grep -q '^DUSKMOOR_SANITIZE:BOOL=ON' "$BUILD/CMakeCache.txt" || fail "the suite builds without sanitizers"

[ "$failures" = 0 ] && echo "The scripts keep their promises."
exit $((failures > 0))
