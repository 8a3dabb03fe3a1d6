#!/usr/bin/env bash
# Lap records and the ghost file of a real race played through the X server.
exec python3 "$(dirname "$0")/race_times.py" "$1"
