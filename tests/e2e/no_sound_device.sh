#!/usr/bin/env bash
# No sound device (OpenAL Soft told to use a driver that does not exist): the game
# opens no window, says why on stderr and in a "Sound" box naming the sound device,
# and once the box is answered ends with exit code 255, its files untouched.
source "$(dirname "$0")/e2e_lib.sh" "$@"
make_run_dir
write_settings 1 32 24 1 1 0
before="$(md5sum < "$WORK/run/base/menu.inf")"
start_display 800x600
export ALSOFT_DRIVERS=nosuchdriver
start_game
box=""
deadline=$(( $(date +%s) + 30 ))
while [ -z "$box" ]; do
  box="$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Sound".*/\1/p' | head -n1)"
  [ -n "$box" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || { cat "$WORK/game.log"; fail "the game ended without a box"; }
  [ "$(date +%s)" -lt "$deadline" ] || { cat "$WORK/game.log"; fail "no \"Sound\" box"; }
  sleep 0.2
done
xdotool search --name '^Thunderhaul$' >/dev/null 2>&1 && fail "a game window opened without sound"
grep -q "no sound device could be opened" "$WORK/game.log" || { cat "$WORK/game.log"; fail "nothing said on stderr"; }
screenshot "$WORK/box.png"
[ -n "${TH_E2E_SHOTS:-}" ] && mkdir -p "$TH_E2E_SHOTS" && cp "$WORK/box.png" "$TH_E2E_SHOTS/no_sound_box.png"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key --window "$box" Return
wait_exit 20 || fail "the game did not end after the box"
echo "no sound device: box \"Sound\", stderr: $(grep -m1 "sound device" "$WORK/game.log"), exit code $EXIT_CODE"
[ "$EXIT_CODE" = "255" ] || fail "exit code $EXIT_CODE"
[ "$(md5sum < "$WORK/run/base/menu.inf")" = "$before" ] || fail "menu.inf changed"
[ ! -e "$WORK/run/base/career.inf" ] || fail "a career was written"
echo "PASS"
