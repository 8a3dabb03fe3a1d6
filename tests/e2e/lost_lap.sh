#!/usr/bin/env bash
# A practice race where the player leaves the road, is told of the missed checkpoint,
# presses R to be put back and finishes the race.
exec python3 "$(dirname "$0")/lost_lap.py" "$1"
