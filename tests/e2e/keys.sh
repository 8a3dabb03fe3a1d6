#!/usr/bin/env bash
# The single-press keys follow the bindings; the ghost is an action of its own.
exec python3 "$(dirname "$0")/keys.py" "$1"
