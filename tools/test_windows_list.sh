#!/usr/bin/env bash
# Runs here, under Wine, the CTest list that the Windows workflow runs on Windows: a cross
# build configured with -DDUSKMOOR_WINDOWS_SUITE=ON registers the Windows suite itself (the
# native tests built by MinGW too), each program started by CMAKE_CROSSCOMPILING_EMULATOR,
# and ctest runs it without the tests labelled needs_wine, as the workflow does. In
# build-winlist/, with a Wine prefix and a display of its own (a few minutes; not the suite).
#   tools/test_windows_list.sh [ctest arguments]
set -euo pipefail
export DUSKMOOR_BUILD=${DUSKMOOR_BUILD:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-winlist}
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DDUSKMOOR_SANITIZE=OFF \
  -DDUSKMOOR_WINDOWS_SUITE=ON >/dev/null
cmake --build "$BUILD" -j"$JOBS"
trap 'stop_wine; stop_display' EXIT
unset DISPLAY
start_display
start_wine
# The native tests are listed when ctest runs (under Wine, in this prefix).
ctest --test-dir "$BUILD" -j"$JOBS" --output-on-failure --timeout 900 -LE needs_wine "$@"
