#!/usr/bin/env bash
# Ninety seconds of real play in a real X server with random arrow keys, in which a skull catches
# the player at least once (the rightmost lives icon disappears); then Escape still ends the program
# with status 0.
# Usage: real_play_test.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
shot_out=${2:-}
. "$(dirname "$0")/x-lib.sh"
x_test "$@"
export SDL_AUDIODRIVER=dummy

start_game "$build"
open_board
RANDOM=1996
keys=(Left Right Up Down)
caught=0
for second in $(seq 90); do
  for _ in 1 2 3; do
    xdotool key "${keys[RANDOM % 4]}"
    sleep 0.3
  done
  kill -0 "$game" 2>/dev/null || fail "the game ended during play"
  [[ -n $shot_out && $second -eq 6 ]] && import -window "$board" "$shot_out"
  # The third lives icon, at x = 112, turns into floor at the first capture.
  if ((!caught)) && [[ $(count_colour "$board" 32x32+112+0 "#0000FF") -eq 1024 ]]; then
    caught=$second
  fi
done
((caught)) || fail "no capture in ninety seconds of play"
echo "first caught after about $caught s of play"
xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"
[[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
[[ ! -s "$work/stderr" ]] || fail "the game wrote on standard error: $(cat "$work/stderr")"
echo "real play: 1 passed, 0 failed"
