#!/usr/bin/env bash
# A key rebound on the controls screen, kept and in force after a restart.
exec python3 "$(dirname "$0")/controls.py" "$1"
