#!/usr/bin/env bash
# Mid-game, the game window is covered by another window, minimised and restored, or resized
# smaller than its board and back; afterwards its board shows again intact: every wall cell is
# pixel for pixel what it was (wall_cells.py), whatever the heads did meanwhile.
# Usage: window_repaint.sh BUILD_DIR cover|minimise|resize
set -euo pipefail
build=$(cd "$1" && pwd)
case=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x-lib.sh"
in_xvfb "$0" "$build" "$case"
start_x

board_shot() {  # board_shot FILE: the board region of the game window, as PPM
  import -window "$board" "$work/window.png"
  convert "$work/window.png" -crop 480x416+32+32 +repage "$1"
}
geometry() { xdotool getwindowgeometry "$board" | awk '/Geometry/ { print $2 }'; }

export SDL_AUDIODRIVER=dummy
start_game "$build"
open_board
sleep 1  # the heads are on their way
check_board
board_shot "$work/before.ppm"

case $case in
  cover)
    display -title cover -geometry 800x600+0+0 -size 800x600 xc:green &
    cover=$!
    xdotool search --sync --onlyvisible --name '^cover$' >/dev/null
    sleep 0.5
    import -window root "$work/root.png"
    green=$(convert "$work/root.png" -crop 480x416+40+60 +repage -format %c histogram:info:- |
      awk 'index($0, "#008000") { n += $1 } END { print n + 0 }')
    ((green > 150000)) || fail "the other window did not cover the board ($green green pixels)"
    sleep 1
    kill $cover
    wait $cover 2>/dev/null || true ;;
  minimise)
    xdotool windowminimize --sync "$board"
    windows | grep -qx "$board" && fail "the game window is still shown"
    sleep 1
    xdotool windowactivate --sync "$board"
    windows | grep -qx "$board" || fail "the game window did not come back" ;;
  resize)
    was=$(geometry)
    # A maximised window keeps its size: a double click on its title bar (openbox's default
    # binding) gives it back its own size first.
    read -r x y < <(xwininfo -id "$board" | awk '/Absolute upper-left X/ { x = $4 }
      /Absolute upper-left Y/ { print x, $4 }')
    xdotool mousemove $((x + 300)) $((y - 8)) click --repeat 2 --delay 80 1
    sleep 0.5
    xdotool windowsize --sync "$board" 300 200
    [[ $(geometry) == 300x200 ]] || fail "the window was not made smaller (it is $(geometry))"
    sleep 1
    xdotool windowsize --sync "$board" 640 461  # the design at zoom 1 from the corner
    echo "resized from $was to 300x200, then $(geometry)" ;;
  *) fail "unknown case $case" ;;
esac
sleep 0.5
board_shot "$work/after.ppm"
"$here/wall_cells.py" "$work/before.ppm" "$work/after.ppm" || fail "the board did not come back intact"
[[ $(count_colour "$board" 60x10+520+200 "#0000FF") -eq 600 ]] || fail "the window beside the board is not blue"
play_and_escape
echo "faults.window.$case: passed"
