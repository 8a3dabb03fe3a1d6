#!/usr/bin/env bash
# A stored full-screen mode the display lacks: full screen at the display's size;
# Alt+Enter in every window.
exec python3 "$(dirname "$0")/display_modes.py" "$1"
