#!/usr/bin/env bash
# Quick taps, switching away and back (the loop sleeps, the pause stays silent) and
# a window that fits a smaller display.
exec python3 "$(dirname "$0")/window_focus.py" "$1"
