#!/usr/bin/env bash
# A minimised game window stands still: with a skull one cell from the resting player, ten seconds
# minimised cost no life; restored, the game moves on and the skull soon catches the player.
# Usage: real_minimise_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/x-lib.sh"
in_xvfb "$0" "$@"
start_x
export SDL_AUDIODRIVER=dummy

# White skull pixels in the cells left and right of the player's start cell (column 9, row 2);
# above and below it are walls, so a skull comes from one side or the other.
skull_beside() {
  import -window "$board" "$work/shot.png"
  local n=0 side
  for side in 32x32+256+64 32x32+320+64; do
    n=$((n + $(convert "$work/shot.png" -crop "$side" +repage -format %c histogram:info:- |
      awk 'index($0, "#FFFFFF") { n += $1 } END { print n + 0 }')))
  done
  echo "$n"
}
life_left() { [[ $(count_colour "$board" 32x32+112+0 "#FFFF00") -gt 200 ]]; }

start_game "$build"
open_board
life_left || fail "the third life is not shown at the start"
# Nobody presses a key: the player rests on its start cell and the skulls close in.
for _ in $(seq 600); do
  (($(skull_beside) > 150)) && break
  sleep 0.05
done
(($(skull_beside) > 150)) || fail "no skull came next to the player in 30 s"
xdotool windowminimize --sync "$board"
windows | grep -qx "$board" && fail "the game window was not minimised"
sleep 10
xdotool windowactivate --sync "$board" 2>/dev/null
sleep 0.3
life_left || fail "a life was lost while the window was minimised"
(($(skull_beside) > 150)) || fail "the skull moved away while the window was minimised"
# Restored, the game goes on: the skull reaches the player within a few seconds.
for _ in $(seq 50); do
  life_left || break
  sleep 0.1
done
life_left && fail "the game did not move again after the window was restored"
kill -0 "$game" || fail "the game ended"
xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"
[[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
echo "real minimise: 1 passed, 0 failed"
