#!/usr/bin/env bash
# Takes the screenshots under docs/: the main window at 96 and 144 DPI, the window capped to
# the screen for a 4000 x 3000 picture, and the help window, each in a Wine prefix and on an
# X server of its own (tests/dpi/run_at_dpi.sh: a copy of the suite's prefix, Wine's fonts
# included), with the picture in a neutral folder (C:\Pictures).
# Needs a built tree and its initialised prefix (tools/test.sh makes both).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
work=$BUILD/screenshots
mkdir -p "$work"
# The sample picture tiled to 4000 x 3000: the part in sight shows what it is.
convert -size 4000x3000 "tile:$ROOT/samples/dusk.png" "$work/dusk-large.png"

# The pointer through XTest: "move X Y" or "click X Y" (the left button), in screen pixels.
cat >"$work/pointer.py" <<'PY'
import ctypes, sys
x11, xtst = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
action, px, py = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
xtst.XTestFakeMotionEvent(display, -1, px, py, 0)
if action == "click":
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
x11.XFlush(display)
x11.XCloseDisplay(display)
PY

# shot DPI PICTURE OUTPUT [CONVERT OPTIONS...]: the window with PICTURE loaded, or with
# PICTURE "help" the empty window with its help button pressed.
shot() {
  local dpi=$1 picture=$2 output=$3
  shift 3
  "$ROOT/tests/dpi/run_at_dpi.sh" "$dpi" "$work" bash -c '
    set -e
    picture=$1 exe=$2 screen=$3 pointer=$4
    # The pointer in the corner: no tooltip over the window.
    python3 "$pointer" move 1279 1023
    if [ "$picture" = help ]; then
      wine "$exe" >/dev/null 2>&1 &
      sleep 5
      # The centre of the help button: 13 px right of the client area'\''s left edge and
      # 14 px above its bottom edge (a 400 x 272 client area at 96 DPI), the frame as wide
      # at the bottom as at the sides.
      import -window root "$screen"
      read -r left top width height < <(convert "$screen" -trim -format "%X %Y %w %h\n" info:)
      frame=$(((width - 400) / 2))
      python3 "$pointer" click $((left + frame + 13)) $((top + height - frame - 14))
      python3 "$pointer" move 1279 1023
    else
      mkdir -p "$WINEPREFIX/drive_c/Pictures"
      cp "$picture" "$WINEPREFIX/drive_c/Pictures/"
      wine "$exe" "C:\\Pictures\\$(basename "$picture")" >/dev/null 2>&1 &
    fi
    sleep 5
    import -window root "$screen"
  ' shot "$picture" "$BUILD/win/bin/duskmoor.exe" "$work/screen.png" "$work/pointer.py"
  # The window alone: the desktop around it is one colour.
  convert "$work/screen.png" -trim +repage "$@" "$output"
}

shot 96 "$ROOT/samples/dusk.png" "$ROOT/docs/main-window.png"
shot 144 "$ROOT/samples/dusk.png" "$ROOT/docs/main-window-144dpi.png"
# At half size, in 64 colours: a small file.
shot 96 "$work/dusk-large.png" "PNG8:$ROOT/docs/large-picture.png" -resize 50% -colors 64
shot 96 help "$ROOT/docs/help-window.png"
