#!/usr/bin/env bash
# Installs what is missing, builds natively and for Windows, and runs every test
# (native, under Wine, end to end and the bounded fuzz runs) with one CTest invocation.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$ROOT/tools/install-deps.sh"
configure_and_build
start_display
start_wine
trap 'stop_wine; stop_display' EXIT
ctest --test-dir "$BUILD" -j"$JOBS" --output-on-failure --timeout 900 "$@"
