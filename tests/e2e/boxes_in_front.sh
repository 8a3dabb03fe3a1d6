#!/usr/bin/env bash
# After a message box over the full-screen game the game is in front again.
exec python3 "$(dirname "$0")/boxes_in_front.py" "$1"
