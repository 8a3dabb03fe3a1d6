#!/usr/bin/env bash
# A machine too slow for the race's frames: the race runs slower, never stands still.
exec python3 "$(dirname "$0")/slow_frames.py" "$1"
