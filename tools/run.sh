#!/usr/bin/env bash
# Installs what is missing, builds, and runs duskmoor.exe under Wine with the arguments
# given. With no arguments it opens the window on the current display; without a
# display it converts the sample picture in a console run instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$ROOT/tools/install-deps.sh" >&2
configure_and_build -DDUSKMOOR_SANITIZE=OFF >&2
EXE="$BUILD/win/bin/duskmoor.exe"
start_wine
trap stop_wine EXIT
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ]; then
  out="$BUILD/sample_1bpp.bmp"
  set -- "$ROOT/samples/dusk.png" -128 "$out"
  set -- "$(winepath -w "$1")" "$2" "$(winepath -w "$3")"
  # A console run needs no display, but Wine's window system wants one: a private Xvfb.
  DUSKMOOR_OWN_DISPLAY=1 start_display
  trap 'stop_wine; stop_display' EXIT
fi
set +e
wine "$EXE" "$@"
status=$?
set -e
echo
exit $status
