#!/usr/bin/env bash
# The real program in a real X server with a window manager: it starts on the title window, "GO !"
# opens the board over it, Escape ends the process with status 0; closing the windows through the
# window manager brings the title window back, then ends the program cleanly; Enter presses the
# focused button; options on the command line change nothing; and a capture's frozen board already
# shows the lost life gone.
# Usage: real_window_test.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/x-lib.sh"
x_test "$@"
export SDL_AUDIODRIVER=dummy

# The "GO !" button and the presentation band, which options given to Qt would change.
# The pointer stays away from the button, which it would light up.
title_look() { echo "$(area_sum "$title" 100x40+0+420) $(area_sum "$title" 640x100+0+0)"; }
title_steady() {  # two looks in a row alike: the button no longer lit, the window painted
  look=$(title_look)
  [[ $look == "$(title_look)" ]]
}
title_looks() {
  xdotool mousemove 630 470
  wait_for 30 "the title window never stood still" title_steady
  echo "$look"
}
title_looks_plain() { xdotool mousemove 630 470 && [[ $(title_look) == "$plain_title" ]]; }
board_blue() { [[ $(count_colour "$board" 60x10+520+200 "#0000FF") -eq 600 ]]; }

# 1. Title, GO, the board, Escape.
start_game "$build"
wait_title_red
plain_title=$(title_looks)
open_board
check_board
wait_for 30 "the window is not blue" board_blue
xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"
[[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
[[ ! -s "$work/stderr" ]] || fail "the game wrote on standard error: $(cat "$work/stderr")"

# 2. Closing the game window returns to the title window; closing that ends the program.
start_game "$build"
open_board
xdotool windowactivate --sync "$board" key alt+F4
wait_windows 1
[[ $(windows) == "$title" ]] || fail "the title window is not back"
xdotool windowactivate --sync "$title" key alt+F4
wait_exit "$game"
[[ $status -eq 0 ]] || fail "closing the title window ended the program with status $status"

# 3. Enter presses the focused button: "GO !" on the title window; on the board nothing while Text2
# has the focus, the About button once Tab gave it the focus; then the About box's OK.
about_boxes() { xdotool search --onlyvisible --name '^Un petit jeu sympa$' 2>/dev/null | wc -l; }
start_game "$build"
xdotool windowactivate --sync "$title" key Return
wait_windows 2
board=$(windows | grep -vx "$title")
xdotool windowactivate --sync "$board" key Return
sleep 0.5  # half a second in which an About box would show
[[ $(about_boxes) -eq 0 ]] || fail "Enter in Text2 opened the About box"
xdotool key Tab Return
about_boxes_are() { [[ $(about_boxes) -eq $1 ]]; }
wait_for 30 "Enter on the focused About button opened no About box" about_boxes_are 1
xdotool key Return
wait_for 30 "Enter did not close the About box" about_boxes_are 0
xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"

# 4. The program reads no command line, and Qt takes no options from it: the windows look the same.
start_game "$build" "$build/gobix" -reverse -style windows -qwindowtitle Autre
wait_for 30 "options on the command line changed the title window" title_looks_plain
open_board
check_board
xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"

# 5. A capture: the board stands still while the capture sound plays, and all that time it already
# shows the lost life's icon gone; then the actors are back on their start cells.
start_game "$build"
open_board
# Left, then Down while the player glides: it walks down column 8 into the heads' house.
xdotool key Left
sleep 0.2  # a tick or two of the glide, so that Down comes while the player is under way
xdotool key Down
gone=0 frozen=0
for _ in $(seq 200); do
  import -window "$board" "$work/frame.png"
  home=$(colour_in "$work/frame.png" 32x32+288+64 "#FFFF00")
  if ((!gone)); then  # the player has yet to leave its start cell
    ((home == 0)) && gone=1
    continue
  fi
  # The player back on its start cell: the capture sound is over and the board was reset.
  ((home > 200)) && break
  # The third lives icon (x = 112) gone while the player is elsewhere: the board as caught.
  (($(colour_in "$work/frame.png" 32x32+112+0 "#0000FF") == 1024)) && frozen=$((frozen + 1))
done
(($(colour_in "$work/frame.png" 32x32+288+64 "#FFFF00") > 200)) || fail "no capture in time"
((frozen >= 2)) || fail "the lost life's icon showed during the capture sound ($frozen frames without it)"
echo "the capture freeze showed the icon gone in $frozen frames"
xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"
echo "real window: 1 passed, 0 failed"
