#!/usr/bin/env bash
# The signals that end a game from outside (kill, Ctrl+C in the terminal, the
# terminal or the session closing, SIGUSR1, SIGUSR2, SIGALRM) end it like a close
# request: exit code 0, both files written; also while the window is minimised and
# the game sleeps. SIGPIPE does not end it: the game runs on, then closes normally.
source "$(dirname "$0")/e2e_lib.sh" "$@"
make_run_dir
export THUNDERHAUL_TELEMETRY="$WORK/telemetry.txt"
frame() { sed -n 's/^frame=\([0-9]*\).*/\1/p' "$THUNDERHAUL_TELEMETRY" 2>/dev/null || true; }
start_display 800x600
for run in ${TH_SIGNAL_RUNS:-TERM INT HUP USR1 USR2 ALRM TERM:minimised HUP:minimised ALRM:minimised}; do
  signal="${run%%:*}"
  write_settings 1 32 24 1 1 0
  rm -f "$WORK/run/base/career.inf"
  start_game
  id="$(wait_window 60)" || {
    cat "$WORK/game.log"
    xwininfo -root -tree | grep -o '"[^"]*"' | sort -u
    fail "$run: no game window"
  }
  sleep 2
  if [ "$run" != "$signal" ]; then
    xdotool windowminimize "$id"
    sleep 1
  fi
  rm -f "$WORK/run/base/menu.inf"
  kill -s "$signal" "$GAME_PID"
  wait_exit 20 || fail "$run: the game did not end"
  echo "SIG$run: exit code $EXIT_CODE, menu.inf $(file_size "$WORK/run/base/menu.inf") bytes," \
       "career.inf $(file_size "$WORK/run/base/career.inf") bytes"
  [ "$EXIT_CODE" = "0" ] || fail "SIG$run: exit code $EXIT_CODE"
  [ "$(file_size "$WORK/run/base/menu.inf")" = "24" ] || fail "SIG$run: menu.inf not written"
  [ "$(file_size "$WORK/run/base/career.inf")" = "708" ] || fail "SIG$run: career.inf not written"
done
# a broken pipe is an error of the write that met it, never the end of the game
write_settings 1 32 24 1 1 0
start_game
id="$(wait_window 60)" || { cat "$WORK/game.log"; fail "PIPE: no game window"; }
sleep 2
rm -f "$WORK/run/base/menu.inf"
kill -s PIPE "$GAME_PID"
# the game runs on: sixty more frames drawn after the signal
after="$(frame)"
deadline=$(( $(date +%s) + 30 ))
while [ "$(frame)" -lt $(( ${after:-0} + 60 )) ]; do
  kill -0 "$GAME_PID" 2>/dev/null || { wait "$GAME_PID"; fail "SIGPIPE ended the game (code $?)"; }
  [ "$(date +%s)" -lt "$deadline" ] || fail "PIPE: the game stopped drawing"
  sleep 0.1
done
[ "$(file_size "$WORK/run/base/menu.inf")" = "0" ] || fail "PIPE: menu.inf written without a close"
kill -s TERM "$GAME_PID"
wait_exit 20 || fail "PIPE: the game did not end on SIGTERM after it"
echo "SIGPIPE: the game ran on; then SIGTERM: exit code $EXIT_CODE, menu.inf $(file_size "$WORK/run/base/menu.inf") bytes"
[ "$EXIT_CODE" = "0" ] || fail "PIPE: exit code $EXIT_CODE"
[ "$(file_size "$WORK/run/base/menu.inf")" = "24" ] || fail "PIPE: menu.inf not written"
echo "PASS"
