#!/usr/bin/env bash
# Practice race, restart from the pause menu, close request during the race.
exec python3 "$(dirname "$0")/race_flow.py" "$1"
