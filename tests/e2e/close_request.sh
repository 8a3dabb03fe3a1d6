#!/usr/bin/env bash
# The game starts full screen at the size of its settings, keeps running, and a
# close request ends it normally: exit code 0, both files written, the statistics
# page handed to the browser.
source "$(dirname "$0")/e2e_lib.sh" "$@"
make_run_dir
write_settings 1 32 24 1 1 0
fake_browser
export THUNDERHAUL_STATS_ADDRESS="http://stats.example.test"
start_display 800x600
start_game
id="$(wait_window 20)" || { cat "$WORK/game.log"; fail "no game window"; }
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped by itself"
geometry="$(xdotool getwindowgeometry "$id")"
echo "$geometry"
echo "$geometry" | grep -q "Geometry: 800x600" || fail "window is not 800x600"
echo "$geometry" | grep -q "Position: 0,0" || fail "window is not at the top left"
rm -f "$WORK/run/base/menu.inf"
xdotool windowactivate --sync "$id" >/dev/null 2>&1
xdotool key --clearmodifiers alt+F4
wait_exit 20 || fail "the game did not end on a close request"
[ "$EXIT_CODE" = "0" ] || fail "exit code $EXIT_CODE"
[ "$(file_size "$WORK/run/base/menu.inf")" = "24" ] || fail "menu.inf not written"
[ "$(file_size "$WORK/run/base/career.inf")" = "708" ] || fail "career.inf not written"
sleep 0.5
grep -q "http://stats.example.test/stats/thunderhaul.html" "$WORK/opened.txt" || fail "statistics page not opened"
echo "PASS"
