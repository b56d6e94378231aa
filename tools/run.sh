#!/usr/bin/env bash
# Installs what is missing, builds, and runs duskmoor.exe under Wine with the arguments
# given. With no arguments it opens the window on the current display; without a
# display it converts the sample picture in a console run instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$ROOT/tools/install-deps.sh" >&2
configure_and_build -DDUSKMOOR_SANITIZE=OFF >&2
EXE="$BUILD/win/bin/duskmoor.exe"
sample=0
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ]; then
  sample=1
  # A console run needs no display, but Wine's window system wants one: a private Xvfb,
  # started before any Wine program, since Wine's desktop keeps the display it first found.
  DUSKMOOR_OWN_DISPLAY=1 start_display
fi
start_wine
trap 'stop_wine; stop_display' EXIT
if [ $sample -eq 1 ]; then
  set -- "$(winepath -w "$ROOT/samples/dusk.png")" -128 "$(winepath -w "$BUILD/sample_1bpp.bmp")"
fi
set +e
wine "$EXE" "$@"
status=$?
set -e
echo
exit $status
