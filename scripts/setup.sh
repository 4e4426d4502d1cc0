#!/bin/sh
# Shared by ./run and ./test: install what is missing from Debian's archive, then
# configure and build into build/. Quiet when everything is in place.
set -eu

PACKAGES="cmake g++ make clang libclang-rt-14-dev qtbase5-dev libqt5serialport5-dev libqt5svg5-dev qttools5-dev qttools5-dev-tools libquazip1-qt5-dev libsodium-dev fonts-roboto-unhinted fonts-crosextra-carlito python3-openpyxl libqt5sql5-sqlite libqt5sql5-psql postgresql sqlite3 qttranslations5-l10n"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
fi

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$jobs" -- --no-print-directory -s
