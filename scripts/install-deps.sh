#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Veltrim need.
# Safe to run again: apt-get skips what is already there. Asks nothing
# (DEBIAN_FRONTEND=noninteractive, apt-get -y), so CI can run it.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libsdl2-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libc-ares-dev libmicrohttpd-dev
  clang libclang-rt-14-dev clang-format
  libx11-dev libxtst-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils imagemagick
  fonts-dejavu-core
  xdg-utils
  locales
  wine64
  # The 32-bit Wine loader (/usr/lib/wine/wine), for the 32-bit Windows programs'
  # tests in a 32-bit-only prefix; it needs the i386 architecture (added below).
  wine32:i386
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -y -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
