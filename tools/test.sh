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
# Debian's wine64 has no preloader: about one Wine start in 8,000 ends at once with status 1
# and no text, when the randomised start-up heap lands on the page Wine maps at 0x7ffe0000
# (README, Set-up). The suite's processes start with address randomisation off, which keeps
# that heap far below it, so that no test fails for Wine's start.
setarch "$(uname -m)" -R ctest --test-dir "$BUILD" -j"$JOBS" --output-on-failure --timeout 900 "$@"
