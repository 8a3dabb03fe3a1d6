#!/usr/bin/env bash
# Runs a command under its own X server (Xvfb) with a small window manager, the way
# the game's display tests need it. Usage: tests/with_display.sh [-s WxH] command...
set -u
size="${DISPLAY_SIZE:-800x600}"
if [ "${1:-}" = "-s" ]; then size="$2"; shift 2; fi
# Whether display $1 is free: no server's lock or socket, or only those of a server that
# died without removing them (the lost-display test kills its server), which then go.
display_free() {
  local lock="/tmp/.X$1-lock" pid
  if [ -e "$lock" ]; then
    pid="$(tr -d ' ' < "$lock" 2>/dev/null)"
    if [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null; then return 1; fi
    rm -f "$lock" "/tmp/.X11-unix/X$1"
  fi
  [ ! -e "/tmp/.X11-unix/X$1" ]
}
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
