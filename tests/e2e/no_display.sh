#!/usr/bin/env bash
# Without a display the game says in one line that no window can be shown and ends
# with code 1 before it reads or writes anything; a video driver chosen explicitly
# (the offscreen one, drawing into memory) still runs the game.
source "$(dirname "$0")/e2e_lib.sh" "$@"
make_run_dir
free_display=""
for n in $(seq 200 299); do
  if display_free "$n"; then free_display=":$n"; break; fi
done
run_without() {  # $1: what, then the environment changes for env
  local what="$1"
  shift
  (cd "$WORK/run" && exec env -u SDL_VIDEODRIVER "$@" timeout -s KILL 15 "$BUILD_DIR/thunderhaul" > "$WORK/out.txt" 2>&1)
  local code=$?
  echo "$what: exit code $code, said: $(grep -v XDG_RUNTIME_DIR "$WORK/out.txt")"
  [ "$code" = "137" ] && fail "$what: the game ran on unseen for 15 s"
  [ "$code" = "1" ] || fail "$what: exit code $code"
  [ "$(grep -c "no window can be shown" "$WORK/out.txt")" = "1" ] || fail "$what: no line saying why"
  [ -e "$WORK/run/base/menu.inf" ] && fail "$what: menu.inf written"
  [ -e "$WORK/run/base/career.inf" ] && fail "$what: career.inf written"
  return 0
}
run_without "DISPLAY unset" -u DISPLAY
run_without "DISPLAY=$free_display, no server there" DISPLAY="$free_display"

# the offscreen driver's desktop is 1024 x 768: full screen at that size needs no question
write_settings 2 32 24 1 1 0
export THUNDERHAUL_TELEMETRY="$WORK/telemetry.txt"
(cd "$WORK/run" && exec env -u DISPLAY SDL_VIDEODRIVER=offscreen setsid "$BUILD_DIR/thunderhaul" \
   > "$WORK/game.log" 2>&1) &
GAME_PID=$!
frames=0
for _ in $(seq 100); do
  frames="$(sed -n 's/^frame=\([0-9]*\) .*/\1/p' "$WORK/telemetry.txt" 2>/dev/null)"
  [ "${frames:-0}" -gt 100 ] && break
  kill -0 "$GAME_PID" 2>/dev/null || { cat "$WORK/game.log"; fail "offscreen: the game ended by itself"; }
  sleep 0.2
done
echo "offscreen: $frames frames"
[ "${frames:-0}" -gt 100 ] || fail "offscreen: the game does not run"
kill -s TERM "$GAME_PID"
wait_exit 20 || fail "offscreen: the game did not end"
[ "$EXIT_CODE" = "0" ] || fail "offscreen: exit code $EXIT_CODE"
[ "$(file_size "$WORK/run/base/career.inf")" = "708" ] || fail "offscreen: career.inf not written"
echo "PASS"
