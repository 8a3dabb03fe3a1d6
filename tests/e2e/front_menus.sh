#!/usr/bin/env bash
# The menus, a practice race with its HUD, the pause menu, the options and quit.
exec python3 "$(dirname "$0")/front_menus.py" "$1"
