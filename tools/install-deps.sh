#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build and the tests need, when missing.
set -euo pipefail
packages=(cmake make g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest
          libbenchmark-dev python3 python3-pil g++-mingw-w64-x86-64-posix wine wine64 xvfb
          fonts-wine fonts-open-sans imagemagick x11-apps hyperfine time
          gcc g++ gcc-avr avr-libc binutils-avr)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
