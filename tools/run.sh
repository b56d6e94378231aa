#!/usr/bin/env bash
# Installs what is missing, builds the program alone (into build-run/, apart from the
# suite's build/), and runs duskmoor.exe under Wine with the arguments given. With no
# arguments it opens the window on the current display; without a display it converts the
# sample picture in a console run instead (a console run needs no display; the window and
# batches do). Wine's server is restarted only when this call made the prefix, so a
# window that is already open stays open.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$ROOT/tools/install-deps.sh" >&2
BUILD=$RUN_BUILD
export WINEPREFIX=$BUILD/wineprefix
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target duskmoor >&2
EXE="$BUILD/bin/duskmoor.exe"
if [ -e "$WINEPREFIX" ]; then
  prepare_prefix || true
else
  prepare_prefix
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
fi
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ]; then
  set -- "$(winepath -w "$ROOT/samples/dusk.png")" -128 "$(winepath -w "$BUILD/sample_1bpp.bmp")"
fi
set +e
wine "$EXE" "$@"
status=$?
set -e
echo
exit $status
