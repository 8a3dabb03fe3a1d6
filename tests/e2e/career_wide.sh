#!/usr/bin/env bash
# The career race on a 16:9 screen (1280 x 720) at the desktop's own size.
exec python3 "$(dirname "$0")/career.py" "$1" wide
