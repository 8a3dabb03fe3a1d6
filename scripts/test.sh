#!/usr/bin/env bash
# Sets everything up and runs the whole test suite under its own X server, with
# OpenAL's silent output. Extra arguments go to ctest (for example -L tracks).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${PRESET:-ci}"
PRESET="$preset" ./scripts/setup.sh
export ALSOFT_DRIVERS=null
exec ./tests/with_display.sh ctest --preset "$preset" -j "$(( $(nproc) > 8 ? 8 : $(nproc) ))" "$@"
