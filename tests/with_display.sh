#!/usr/bin/env bash
# Runs a command under its own X server (Xvfb) with a small window manager, the way
# the game's display tests need it. Usage: tests/with_display.sh [-s WxH] command...
set -u
size="${DISPLAY_SIZE:-800x600}"
if [ "${1:-}" = "-s" ]; then size="$2"; shift 2; fi
# find a free display number
source "$(dirname "$0")/display_free.sh"
for n in $(seq 90 190); do
  if display_free "$n"; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"
jwm >/dev/null 2>&1 &
wm=$!
sleep 0.5
"$@"
status=$?
kill "$wm" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$wm" "$xvfb" 2>/dev/null
exit $status
