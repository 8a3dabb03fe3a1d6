#!/usr/bin/env bash
# Sets everything up and runs the whole test suite under its own X server, with
# OpenAL's silent output. The end-to-end, fault-injection and install runs drive the
# real game, whose frame rate must not suffer from the rest of the suite: they run
# after it, one at a time. Extra arguments go to both ctest runs (e.g. -R Frame).
set -uo pipefail
cd "$(dirname "$0")/.."
preset="${PRESET:-ci}"
PRESET="$preset" ./scripts/setup.sh || exit 1
export ALSOFT_DRIVERS=null
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
./tests/with_display.sh ctest --preset "$preset" -j "$jobs" -LE 'e2e|faults|install' "$@"
first=$?
./tests/with_display.sh ctest --preset "$preset" -L 'e2e|faults|install' "$@"
second=$?
[ "$first" -eq 0 ] && [ "$second" -eq 0 ]
