#!/usr/bin/env bash
# Installs what is missing, builds, and runs duskmoor.exe under Wine with the arguments
# given. With no arguments it opens the window on the current display; without a
# display it converts the sample picture in a console run instead (a console run needs
# no display; the window and batches do).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$ROOT/tools/install-deps.sh" >&2
configure_and_build -DDUSKMOOR_SANITIZE=OFF >&2
EXE="$BUILD/win/bin/duskmoor.exe"
start_wine
trap 'stop_wine' EXIT
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ]; then
  set -- "$(winepath -w "$ROOT/samples/dusk.png")" -128 "$(winepath -w "$BUILD/sample_1bpp.bmp")"
fi
set +e
wine "$EXE" "$@"
status=$?
set -e
echo
exit $status
