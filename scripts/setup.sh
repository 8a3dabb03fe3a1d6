#!/usr/bin/env bash
# Installs every Debian package the game, its content generator and its tests need,
# then configures and builds. Safe to run again: apt-get skips what is there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config git python3
  libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libbullet-dev
  libopenal-dev libalut-dev libvorbis-dev libogg-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth jwm xdotool x11-utils imagemagick sox
  xfonts-base
  desktop-file-utils appstream
  clang libclang-rt-14-dev clang-format
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "${SETUP_NO_BUILD:-0}" != "1" ]; then
  preset="${PRESET:-release}"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
fi
