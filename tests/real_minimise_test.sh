#!/usr/bin/env bash
# A minimised game window stands still. Nobody presses an arrow, so the skulls first catch the
# resting player after 5.85 s of play, always: a game that went on through ten seconds minimised
# would have lost a life. P holds the game still around the moments the window is minimised and
# restored, so that the machine's speed cannot change what the test sees; and the window shows
# "PAUSE" over its board meanwhile.
# Usage: real_minimise_test.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/x-lib.sh"
x_test "$@"
export SDL_AUDIODRIVER=dummy

# look: one screenshot of the board; then, from it, whether the third life is shown and whether
# the pause sign's red panel is (over the maze's top wall row, as the design places it).
look() { import -window "$board" "$work/shot.png" 2>/dev/null; }
life_left() { (($(colour_in "$work/shot.png" 32x32+112+0 "#FFFF00" 2>/dev/null) > 200)); }
sign_shown() { (($(colour_in "$work/shot.png" 136x18+204+37 "#FF0000" 2>/dev/null) > 1500)); }
# poll_for TEST [SECONDS]: takes screenshots until TEST holds, at most SECONDS (default 20).
poll_for() {
  local deadline=$((SECONDS + ${2:-20}))
  while ((SECONDS < deadline)); do
    look && "$1" && return 0
    sleep 0.05
  done
  return 1
}
not() { ! "$@"; }
# The window manager may report the window active a moment before it has the keyboard's focus.
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$board" ]]; }
signless() { not sign_shown; }
lost_a_life() { not life_left; }

start_game "$build"
open_board
# Asked without a screenshot, so that as little play as can be goes by before each P.
wait_for 30 "the game window did not get the focus" has_focus
xdotool key p
poll_for sign_shown || fail "P showed no pause sign"
life_left || fail "the player was caught before the pause"
# Play on for a moment and minimise at once; ten seconds minimised; restored, pause again.
xdotool key p windowminimize --sync "$board"
windows | grep -qx "$board" && fail "the game window was not minimised"
sleep 10  # the time minimised, which would be play if the window went on
xdotool windowactivate --sync "$board"
wait_for 30 "the restored window did not get the focus" has_focus
xdotool key p
poll_for sign_shown || { life_left || fail "a life was lost while the window was minimised"; }
sign_shown || fail "restored, the window shows no pause sign after P"
life_left || fail "a life was lost while the window was minimised"
# Played again, the game goes on: the skulls catch the player within seconds.
xdotool key p
poll_for signless || fail "the pause sign stayed after P"
poll_for lost_a_life 30 || fail "the game did not move again after the window was restored"
kill -0 "$game" || fail "the game ended"
xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"
[[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
echo "real minimise: 1 passed, 0 failed"
