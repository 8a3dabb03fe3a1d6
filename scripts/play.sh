#!/usr/bin/env bash
# Sets everything up (packages, build, content) and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET=release ./scripts/setup.sh
cd build/release
exec ./thunderhaul
