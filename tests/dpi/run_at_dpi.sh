#!/usr/bin/env bash
# Runs a command (a Windows test program under wine) at another DPI: in its own copy of the
# suite's Wine prefix with LogPixels set, on its own X server (1280x1024, as the suite's), so
# that the rest of the suite stays at 96 DPI and shares nothing with this run.
# Usage: run_at_dpi.sh DPI WORK_DIR COMMAND [ARGS...]   (WINEPREFIX: the prefix to copy)
set -euo pipefail
dpi=$1
work=$2
shift 2
: "${WINEPREFIX:?the prefix of the suite to copy}"
mkdir -p "$work"
prefix=$work/prefix-$dpi
rm -rf "$prefix"
mkdir -p "$prefix"
# All of it, Wine's fonts in drive_c/windows/Fonts included, but the temporary folders,
# which the tests that run meanwhile are writing into.
tar -C "$WINEPREFIX" --exclude='./drive_c/users/*/Temp/*' --exclude=./wineserver -cf - . |
  tar -C "$prefix" -xf -

displayfile=$work/display-$dpi
rm -f "$displayfile"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
export DISPLAY=:$(tr -d '[:space:]' <"$displayfile")
export WINEPREFIX=$prefix
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT

wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
# The DPI is read when the server starts.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 || true
wineboot >/dev/null 2>&1 </dev/null || true
export DUSKMOOR_EXPECTED_DPI=$dpi
"$@"
