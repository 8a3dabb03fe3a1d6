#!/usr/bin/env bash
# Sets everything up (packages, build, content) and starts the game. Builds only
# what the game needs, the game and its content; ./scripts/test.sh builds the tests
# and benchmarks as well. JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
SETUP_NO_BUILD=1 ./scripts/setup.sh
cmake --preset release
cmake --build --preset release -j "${JOBS:-$(nproc)}" --target thunderhaul content
cd build/release
exec ./thunderhaul
