#!/usr/bin/env bash
# A whole career race played through the X server.
exec python3 "$(dirname "$0")/career.py" "$1"
