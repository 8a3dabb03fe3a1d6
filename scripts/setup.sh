#!/usr/bin/env bash
# Installs every package the game, its content generator and its tests need, then
# configures and builds. Safe to run again: apt-get skips what is there.
# Debian 12 (bookworm) and Debian 13 (trixie) are the releases it is tested on;
# Ubuntu 24.04 (noble) takes Debian 13's names and is accepted, untested.
# SETUP_PRINT_PACKAGES=1 prints the list for this release, one a line, and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

# /etc/os-release names the release; OS_RELEASE_FILE lets a check read another.
os_release="${OS_RELEASE_FILE:-/etc/os-release}"
id="" codename="" version=""
if [ -r "$os_release" ]; then
  id=$(. "$os_release" && echo "${ID:-}")
  codename=$(. "$os_release" && echo "${VERSION_CODENAME:-}")
  version=$(. "$os_release" && echo "${VERSION_ID:-}")
fi
case "$id:$codename" in
  debian:bookworm) clang_major=14 ;;
  debian:trixie) clang_major=19 ;;
  ubuntu:noble) clang_major=18 ;;  # noble's clang is 18; the rest as on Debian 13
  *)
    echo "setup: $id $version ($codename) is not a release this script knows: it knows" >&2
    echo "setup: Debian 12 (bookworm), Debian 13 (trixie) and Ubuntu 24.04 (noble)" >&2
    exit 1
    ;;
esac

PACKAGES=(
  build-essential cmake pkg-config git python3 file
  libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libbullet-dev
  libopenal-dev libalut-dev libvorbis-dev libogg-dev
  libcairo2-dev libfreetype-dev fonts-dejavu
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth jwm xdotool x11-utils imagemagick sox
  xfonts-base
  desktop-file-utils appstream
  clang "libclang-rt-$clang_major-dev" clang-format
  valgrind
)

if [ "${SETUP_PRINT_PACKAGES:-0}" = "1" ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi
echo "setup: $id $version ($codename): libclang-rt-$clang_major-dev for its clang $clang_major;" \
  "fonts-dejavu for every DejaVu face the content generator draws with"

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
