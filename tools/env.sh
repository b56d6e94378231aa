# Sourced by the scripts: the build folders, the Wine prefixes inside them, and a display.
# The suite (tools/test.sh) builds natively with sanitizers into build/ and for Windows into
# build/win/, and runs in the prefix build/wineprefix with a server of its own. tools/run.sh
# builds only the program, into build-run/, and runs it in build-run/wineprefix.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${DUSKMOOR_BUILD:-$ROOT/build}
RUN_BUILD=$ROOT/build-run
export WINEPREFIX=$BUILD/wineprefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
# DUSKMOOR_JOBS caps the parallel build and test jobs (several trees built on one machine).
JOBS=${DUSKMOOR_JOBS:-$(nproc)}

configure_and_build() {
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@" >/dev/null
  cmake --build "$BUILD" -j"$JOBS"
}

# Starts a private Xvfb when there is no display; stop_display ends it. The server picks a
# free display number itself and reports it (-displayfd), so runs started at once never meet.
XVFB_PID=""
start_display() {
  if [ -n "${DISPLAY:-}" ] && [ "${DUSKMOOR_OWN_DISPLAY:-0}" != 1 ]; then return; fi
  local numberfile
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 200); do [ -s "$numberfile" ] && break; sleep 0.05; done
  local number
  number=$(tr -d '[:space:]' <"$numberfile")
  rm -f "$numberfile"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$number
}
stop_display() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; XVFB_PID=""; }

# Copies the fonts Wine ships (the files of the fonts-wine package) into the prefix, which
# Wine does not find on its own: without them every face falls back to a wider one and the
# caption buttons lose their glyphs. Succeeds when it copied a file.
install_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts copied=1 f
  mkdir -p "$fonts"
  while read -r f; do
    case $f in *.ttf | *.fon) ;; *) continue ;; esac
    [ -f "$f" ] || continue
    cmp -s "$f" "$fonts/${f##*/}" && continue
    cp "$f" "$fonts/"
    copied=0
  done < <(dpkg -L fonts-wine)
  return $copied
}

# Makes $WINEPREFIX when it is not made yet: one virtual desktop for every program (frames
# and captions are drawn, and windows close at once instead of waiting for a window manager
# that is not there) and Wine's fonts. Succeeds when it made or changed the prefix: its
# server must then start again to use the desktop and the fonts.
prepare_prefix() {
  local changed=1
  if [ ! -f "$WINEPREFIX/.duskmoor-prefix" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.duskmoor-prefix"
    changed=0
  fi
  install_fonts && changed=0
  return $changed
}

# The suite's prefix with a server of its own, kept up between the test programs. Only this
# prefix's server is stopped and started again, whatever it serves.
start_wine() {
  prepare_prefix || true
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  wineserver -p >/dev/null 2>&1 || true
  # Bring the desktop up now, detached from the output of whatever runs next (a test
  # runner waits for every holder of its pipes).
  wineboot >/dev/null 2>&1 </dev/null || true
}
stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
