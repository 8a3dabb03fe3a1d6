#!/usr/bin/env bash
# Settings saved the moment they are set: a game killed afterwards keeps them.
exec python3 "$(dirname "$0")/saved_on_change.py" "$1"
