#!/usr/bin/env bash
# The command line: --version and --help print one line each and exit 0 without
# opening anything; any other word is refused with the one-line usage.
source "$(dirname "$0")/e2e_lib.sh" "$@"
game="$BUILD_DIR/thunderhaul"
for word in --version --help; do
  out="$(env -u DISPLAY "$game" "$word" 2>"$WORK/err")" || fail "$word: exit code $?"
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "$word printed: $out"
  [ -s "$WORK/err" ] && fail "$word wrote to stderr: $(cat "$WORK/err")"
  echo "$word: $out"
done
printf '%s\n' "$("$game" --version)" | grep -Eq '^thunderhaul [0-9]+\.[0-9]+' || fail "no version number"
for words in "--bogus" "play" "--version --help" "-h"; do
  # shellcheck disable=SC2086
  if env -u DISPLAY "$game" $words >"$WORK/out" 2>"$WORK/err"; then fail "'$words' was accepted"; fi
  [ "$(wc -l < "$WORK/err")" = 1 ] && grep -q "^usage: thunderhaul" "$WORK/err" || fail "'$words': $(cat "$WORK/err")"
  [ -s "$WORK/out" ] && fail "'$words' wrote to stdout"
done
echo "PASS"
