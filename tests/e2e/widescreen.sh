#!/usr/bin/env bash
# The game at the desktop's own 16:9 size, in full screen and in a resized window.
exec python3 "$(dirname "$0")/widescreen.py" "$1"
