#!/usr/bin/env bash
# A game played on the desktop with random arrow keys, paused, then shared with S: the game lands
# in the player's documents folder as gobix-partie-SCORE.txt, the board says where, and the
# headless runner replays that file to the very board the desktop shows (the pause sign's band
# over the maze's top row aside) and to the score the file is named after.
# Usage: real_share_test.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/x-lib.sh"
x_test "$@"
export SDL_AUDIODRIVER=dummy
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
documents=$HOME/Documents

sign_shown() { (($(count_colour "$board" 120x10+212+40 "#FF0000") > 600)); }
saved() { compgen -G "$documents/gobix-partie-*.txt" >/dev/null; }

start_game "$build"
open_board
check_board
RANDOM=31
keys=(Left Right Up Down)
for _ in $(seq 20); do
  xdotool key "${keys[RANDOM % 4]}"
  sleep 0.3
done
xdotool key p
wait_for 20 "P showed no pause sign" sign_shown
xdotool key s
wait_for 20 "S saved no game in $documents" saved
file=$(compgen -G "$documents/gobix-partie-*.txt" | head -n 1)
import -window "$board" "$work/desktop.png"

# From the build folder, as the game ran: its gobixone/ gives the lengths that waited sounds hold.
(cd "$build" && ./gobix-replay "$file" --only none --state --png "$work/runner.png") >"$work/state" ||
  fail "gobix-replay refused the shared game"
score=$(sed -n 's/.*"score":\([0-9]*\).*/\1/p' "$work/state" | tail -n 1)
[[ $(basename "$file") == "gobix-partie-$score.txt" ]] ||
  fail "the file $(basename "$file") is not named after the score $score the game reached"
# The maze below its top wall row, where the pause sign stands, and the lives above it; not the
# window's controls, which the runner's surface does not hold.
for area in 256x32+32+0 480x384+32+64; do
  a=$(convert "$work/desktop.png" -crop "$area" +repage ppm:- | md5sum)
  b=$(convert "$work/runner.png" -crop "$area" +repage ppm:- | md5sum)
  if [[ $a != "$b" ]]; then
    convert "$work/desktop.png" -crop "$area" +repage "$work/d.ppm"
    convert "$work/runner.png" -crop "$area" +repage "$work/r.ppm"
    differing=$(compare -metric AE "$work/d.ppm" "$work/r.ppm" null: 2>&1 || true)
    fail "the runner's board differs from the desktop's in $area ($differing pixels)"
  fi
done
xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"
[[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
echo "real share: 1 passed, 0 failed"
