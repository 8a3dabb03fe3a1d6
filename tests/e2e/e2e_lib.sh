# Shared helpers of the end-to-end scripts (sourced, not run).
# Usage: source e2e_lib.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../display_free.sh"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
BUILD_DIR="$1"
SOURCE_DIR="$2"
WORK="$(mktemp -d /tmp/th_e2e.XXXXXX)"
GAME_PID=""
XVFB_PID=""
WM_PID=""

cleanup() {
  if [ -n "$GAME_PID" ]; then kill -- -"$GAME_PID" 2>/dev/null; fi
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# A run directory whose base/ links to the build's content; the game writes its
# two files into it, never into the build. The game is told to take its data from
# there: it would otherwise take the base/ beside its executable.
make_run_dir() {
  mkdir -p "$WORK/run/base"
  export THUNDERHAUL_DATA_DIR="$WORK/run"
  for entry in "$BUILD_DIR"/base/*; do
    name="$(basename "$entry")"
    case "$name" in menu.inf|career.inf|*.tmp) continue ;; esac
    ln -s "$entry" "$WORK/run/base/$name"
  done
}

# settings file: resolution colour depth sound music reserved
write_settings() {
  python3 -c "import struct,sys; open('$WORK/run/base/menu.inf','wb').write(struct.pack('<6i',*map(int,sys.argv[1:])))" "$@"
}

# A browser stand-in first in PATH records the address it was given.
fake_browser() {
  mkdir -p "$WORK/bin"
  cat > "$WORK/bin/xdg-open" <<SCRIPT
#!/bin/sh
echo "\$@" >> "$WORK/opened.txt"
SCRIPT
  chmod +x "$WORK/bin/xdg-open"
  export PATH="$WORK/bin:$PATH"
}

start_display() {
  local size="$1"
  for n in $(seq 100 199); do
    if display_free "$n"; then
      Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      if kill -0 "$XVFB_PID" 2>/dev/null; then export DISPLAY=":$n"; break; fi
    fi
  done
  [ -n "${DISPLAY:-}" ] || fail "no X server"
  jwm >/dev/null 2>&1 &
  WM_PID=$!
  sleep 0.5
}

# Starts the game in its own process group so that it and any message box go together.
start_game() {
  (cd "$WORK/run" && exec setsid "$BUILD_DIR/thunderhaul" > "$WORK/game.log" 2>&1) &
  GAME_PID=$!
}

# Waits up to $1 seconds for the game's window; prints its id.
wait_window() {
  local deadline=$(( $(date +%s) + $1 ))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    id="$(xdotool search --name '^Thunderhaul$' 2>/dev/null | head -n1)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# Waits up to $1 seconds for the game to end; sets EXIT_CODE (run it in this shell,
# not in a command substitution: only this shell can wait for the game).
wait_exit() {
  local deadline=$(( $(date +%s) + $1 ))
  EXIT_CODE=""
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.2
  done
  wait "$GAME_PID"
  EXIT_CODE=$?
  GAME_PID=""
}

screenshot() { import -window root "$1" 2>/dev/null; }

# Mean brightness (0..1) of a screenshot region WxH+X+Y.
brightness() { convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:mean]' info:; }

file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
