#!/usr/bin/env bash
# The signals that end a game from outside (kill, Ctrl+C in the terminal, the
# terminal or the session closing) end it like a close request: exit code 0, both
# files written; also while the window is minimised and the game sleeps.
source "$(dirname "$0")/e2e_lib.sh" "$@"
make_run_dir
start_display 800x600
for run in TERM INT HUP TERM:minimised HUP:minimised; do
  signal="${run%%:*}"
  write_settings 1 32 24 1 1 0
  rm -f "$WORK/run/base/career.inf"
  start_game
  id="$(wait_window 20)" || { cat "$WORK/game.log"; fail "$run: no game window"; }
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
echo "PASS"
