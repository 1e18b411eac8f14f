#!/usr/bin/env bash
# Mid-game, the game window is covered by another window, minimised and restored, or resized
# smaller than its board and back; afterwards its board shows again intact: every wall cell is
# pixel for pixel what it was (wall_cells.py), whatever the heads did meanwhile.
# Usage: window_repaint.sh BUILD_DIR cover|minimise|resize
set -euo pipefail
case=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x-lib.sh"
x_test "$@"

board_shot() {  # board_shot FILE: the board region of the game window, as PPM
  import -window "$board" "$work/window.png"
  convert "$work/window.png" -crop 480x416+32+32 +repage "$1"
}
geometry() { xdotool getwindowgeometry "$board" | awk '/Geometry/ { print $2 }'; }
board_shown() { windows | grep -qx "$board"; }
board_hidden() { ! board_shown; }
green_over_board() {  # the other window covers the board
  import -window root "$work/root.png"
  green=$(convert "$work/root.png" -crop 480x416+40+60 +repage -format %c histogram:info:- |
    awk 'index($0, "#008000") { n += $1 } END { print n + 0 }')
  ((green > 150000))
}
maximized() { xprop -id "$board" _NET_WM_STATE | grep -q MAXIMIZED; }
not_maximized() { ! maximized; }
sized() { [[ $(geometry) == "$1" ]]; }
# The board as it was: its wall cells pixel for pixel, and the window beside it blue.
intact() {
  board_shot "$work/after.ppm" &&
    "$here/wall_cells.py" "$work/before.ppm" "$work/after.ppm" >"$work/walls.txt" 2>&1 &&
    [[ $(count_colour "$board" 60x10+520+200 "#0000FF") -eq 600 ]]
}

export SDL_AUDIODRIVER=dummy
start_game "$build"
open_board
check_board
board_shot "$work/before.ppm"

case $case in
  cover)
    display -title cover -geometry 800x600+0+0 -size 800x600 xc:green &
    cover=$!
    kill_at_exit $cover
    wait_for 30 "the other window did not cover the board" green_over_board
    sleep 1  # covered for a second, while the heads move on below
    kill $cover
    wait $cover 2>/dev/null || true ;;
  minimise)
    xdotool windowminimize --sync "$board"
    wait_for 30 "the game window is still shown" board_hidden
    sleep 1  # minimised for a second, while the heads move on
    xdotool windowactivate --sync "$board"
    wait_for 30 "the game window did not come back" board_shown ;;
  resize)
    was=$(geometry)
    # A maximised window keeps its size: a double click on its title bar (openbox's default
    # binding) gives it back its own size first.
    read -r x y < <(xwininfo -id "$board" | awk '/Absolute upper-left X/ { x = $4 }
      /Absolute upper-left Y/ { print x, $4 }')
    xdotool mousemove $((x + 300)) $((y - 8)) click --repeat 2 --delay 80 1
    wait_for 30 "the double click did not un-maximize the window" not_maximized
    xdotool windowsize --sync "$board" 300 200
    wait_for 30 "the window was not made smaller" sized 300x200
    sleep 1  # small for a second, while the heads move on
    xdotool windowsize --sync "$board" 640 461  # the design at zoom 1 from the corner
    echo "resized from $was to 300x200, then $(geometry)" ;;
  *) fail "unknown case $case" ;;
esac
deadline=$((SECONDS + 30))
until intact; do
  ((SECONDS < deadline)) || fail "the board did not come back intact: $(cat "$work/walls.txt")"
  sleep 0.2
done
play_and_escape
echo "faults.window.$case: passed"
