#!/usr/bin/env bash
# Soak: thirty races back to back in one race runner process built with the address,
# leak and undefined-behaviour sanitizers, then the game itself (release build) left
# ten minutes in its menus and ten minutes in races under Xvfb. Each part fails on a
# sanitizer report, an error printed by the game, a bad exit, or resident memory
# growing past the bound after its warm-up.
# Usage: scripts/soak.sh [races] [seconds per game part] [bound MiB]
set -u
races="${1:-30}"
seconds="${2:-600}"
bound="${3:-32}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export ALSOFT_DRIVERS=null
status=0

cmake --preset asan >/dev/null && cmake --build --preset asan -j8 --target race_runner >/dev/null || exit 1
cmake --preset release >/dev/null && cmake --build --preset release -j8 --target thunderhaul content >/dev/null || exit 1

echo "== $races races back to back, race runner under the address and leak sanitizers"
python3 "$root/scripts/soak.py" "$root/build/asan" runner "$races" "$bound" || status=1
echo "== the game in its menus, $seconds s"
python3 "$root/scripts/soak.py" "$root/build/release" menus "$seconds" "$bound" || status=1
echo "== the game in races, $seconds s"
python3 "$root/scripts/soak.py" "$root/build/release" race "$seconds" "$bound" || status=1
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
exit $status
