#!/usr/bin/env bash
# The X server killed under the game: what the player set is saved before the exit.
exec python3 "$(dirname "$0")/lost_display.py" "$1"
