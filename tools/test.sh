#!/usr/bin/env bash
# Installs what is missing, builds natively and for Windows, and runs every test
# (native, under Wine, end to end and the bounded fuzz runs) with one CTest invocation, in
# build/ and in the Wine prefix build/wineprefix with a server of its own: a window that
# tools/run.sh opened stays open.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$ROOT/tools/install-deps.sh"
configure_and_build -DDUSKMOOR_SANITIZE=ON
trap 'stop_wine; stop_display' EXIT
start_display
start_wine
ctest --test-dir "$BUILD" -j"$JOBS" --output-on-failure --timeout 900 "$@"
