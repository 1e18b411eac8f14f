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

# look: one screenshot of the board; then, from it, the white skull pixels in the cells left and
# right of the player's start cell (column 9, row 2, which holds none itself; above and below it
# are walls, so a skull comes from one side or the other), and whether the third life is shown.
look() { import -window "$board" "$work/shot.png"; }
in_shot() {
  convert "$work/shot.png" -crop "$1" +repage -format %c histogram:info:- |
    awk -v want="$2" 'index($0, want) { n += $1 } END { print n + 0 }'
}
skull_beside() { (($(in_shot 96x32+256+64 "#FFFFFF") > 150)); }
life_left() { (($(in_shot 32x32+112+0 "#FFFF00") > 200)); }

start_game "$build"
open_board
look
life_left || fail "the third life is not shown at the start"
# Nobody presses a key: the player rests on its start cell and the skulls close in.
for _ in $(seq 600); do
  look
  skull_beside && break
  sleep 0.05
done
skull_beside || fail "no skull came next to the player in 30 s"
life_left || fail "the player was caught before the window was minimised"
shown=$(convert "$work/shot.png" -format %wx%h info:)
xdotool windowminimize --sync "$board"
windows | grep -qx "$board" && fail "the game window was not minimised"
sleep 10
xdotool windowactivate --sync "$board" 2>/dev/null
# As soon as the window is back at its size and drawn: the skull was frozen still gliding next to
# the player, a few ticks from catching it.
for _ in $(seq 100); do
  look 2>/dev/null &&
    [[ $(convert "$work/shot.png" -format '%wx%h %k' info:) == "$shown "[2-9]* ]] && break
  sleep 0.01
done
life_left || fail "a life was lost while the window was minimised"
skull_beside || fail "the skull moved away while the window was minimised"
# Restored, the game goes on: the skull reaches the player within a few seconds.
for _ in $(seq 50); do
  look
  life_left || break
  sleep 0.1
done
life_left && fail "the game did not move again after the window was restored"
kill -0 "$game" || fail "the game ended"
xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"
[[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
echo "real minimise: 1 passed, 0 failed"
