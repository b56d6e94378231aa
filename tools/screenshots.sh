#!/usr/bin/env bash
# Takes the screenshots under docs/: the main window at 96 and 144 DPI and the window capped
# to the screen for a 4000 x 3000 picture, each in a Wine prefix and on an X server of its
# own (tests/dpi/run_at_dpi.sh), with the picture in a neutral folder (C:\Pictures).
# Needs a built tree and its initialised prefix (tools/test.sh makes both).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
work=$BUILD/screenshots
mkdir -p "$work"
# The sample picture tiled to 4000 x 3000: the part in sight shows what it is.
convert -size 4000x3000 "tile:$ROOT/samples/dusk.png" "$work/dusk-large.png"

# shot DPI PICTURE OUTPUT [CONVERT OPTIONS...]
shot() {
  local dpi=$1 picture=$2 output=$3
  shift 3
  "$ROOT/tests/dpi/run_at_dpi.sh" "$dpi" "$work" bash -c '
    set -e
    mkdir -p "$WINEPREFIX/drive_c/Pictures"
    cp "$1" "$WINEPREFIX/drive_c/Pictures/"
    # The pointer in the corner: no tooltip over the window.
    python3 -c "import ctypes; x = ctypes.CDLL(\"libX11.so.6\"); x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None)); x.XWarpPointer(d, 0, x.XDefaultRootWindow(d), 0, 0, 0, 0, 1279, 1023); x.XCloseDisplay(d)"
    wine "$2" "C:\\Pictures\\$(basename "$1")" >/dev/null 2>&1 &
    sleep 5
    import -window root "$3"
  ' shot "$picture" "$BUILD/win/bin/duskmoor.exe" "$work/screen.png"
  # The window alone: the desktop around it is one colour.
  convert "$work/screen.png" -trim +repage "$@" "$output"
}

shot 96 "$ROOT/samples/dusk.png" "$ROOT/docs/main-window.png"
shot 144 "$ROOT/samples/dusk.png" "$ROOT/docs/main-window-144dpi.png"
# At half size, in 64 colours: a small file.
shot 96 "$work/dusk-large.png" "PNG8:$ROOT/docs/large-picture.png" -resize 50% -colors 64
