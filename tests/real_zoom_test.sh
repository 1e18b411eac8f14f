#!/usr/bin/env bash
# The whole-window zoom on real screens: on each screen size the game opens k times larger, k the
# largest whole factor at which the game window's 650 by 461 content fits. The maze on screen is
# exactly the maze at zoom 1 with every pixel repeated into a k by k block, and the labels stand at
# k times their design places, in the game window and in the title window. QT_SCALE_FACTOR adds its
# own factor on top.
# Usage: real_zoom_test.sh BUILD_DIR [SCREENSHOT_DIR]
#        (one screen: real_zoom_test.sh BUILD_DIR SCREENSHOT_DIR WxH FACTOR REFERENCE.png)
set -euo pipefail
build=$(cd "$1" && pwd)
shots=${2:-}

if (($# < 3)); then
  ref=$(mktemp -d)
  trap 'rm -rf "$ref"' EXIT
  # screen, scale factor, the pixels a design pixel covers on screen
  cases=("800x600 1 1" "1280x1024 1 1" "1920x1080 1 2" "2560x1440 1 3" "3840x2160 1 4"
    "3840x2160 2 4")
  for c in "${cases[@]}"; do
    read -r screen scale factor <<<"$c"
    echo "screen $screen, QT_SCALE_FACTOR=$scale: each design pixel $factor x $factor"
    GOBIX_SCREEN=$screen QT_SCALE_FACTOR=$scale "$0" "$build" "${shots:--}" "$screen" "$factor" \
      "$ref/board-1"
  done
  echo "real zoom: ${#cases[@]} passed, 0 failed"
  exit 0
fi
screen=$3 k=$4 reference=$5
zoom=$k
. "$(dirname "$0")/x-lib.sh"
in_xvfb "$0" "$@"
start_x
export SDL_AUDIODRIVER=dummy

# bounding_box WINDOW_PNG AREA COLOUR: where COLOUR lies within AREA (WxH+X+Y), as WxH+X+Y in the
# window's coordinates.
bounding_box() {
  local w h x y ax ay
  read -r w h x y <<<"$(convert "$1" -crop "$2" +repage -fill black +opaque "$3" -format '%@' info: |
    tr 'x+' '  ')"
  read -r _ _ ax ay <<<"$(tr 'x+' '  ' <<<"$2")"
  echo "${w}x$h+$((x + ax))+$((y + ay))"
}
# expect_box WINDOW_PNG AREA COLOUR NAME DESIGN_GEOMETRY: the box of COLOUR is k times the design.
expect_box() {
  local want
  read -r w h x y <<<"$(tr 'x+' '  ' <<<"$5")"
  want="$((w * k))x$((h * k))+$((x * k))+$((y * k))"
  [[ $(bounding_box "$1" "$2" "$3") == "$want" ]] ||
    fail "$4 stands at $(bounding_box "$1" "$2" "$3"), not at $want"
}
a() {  # a W H X Y: an area given in design pixels, on screen
  echo "$(($1 * k))x$(($2 * k))+$(($3 * k))+$(($4 * k))"
}

start_game "$build"
sleep 0.5
import -window "$title" "$work/title.png"
[[ $shots != - ]] && cp "$work/title.png" "$shots/title-window-$screen.png"
expect_box "$work/title.png" "$(a 350 120 150 120)" "#FFFF00" '"GOBIX"' 286x77+179+148
open_board
sleep 0.4
import -window "$board" "$work/board.png"
[[ $shots != - ]] && cp "$work/board.png" "$shots/game-window-$screen.png"
expect_box "$work/board.png" "$(a 128 40 512 0)" "#FFFF00" '"SCORE"' 113x33+520+5
expect_box "$work/board.png" "$(a 90 36 290 0)" "#FFFF80" '"High S: "' 65x25+304+5

# The maze (rows and columns from 1) and the lives above it: the board the game painted.
for part in maze:480x416+32+32 lives:96x32+48+0; do
  name=${part%%:*} area=${part#*:}
  read -r w h x y <<<"$(tr 'x+' '  ' <<<"$area")"
  convert "$work/board.png" -crop "$(a "$w" "$h" "$x" "$y")" +repage "$work/$name.png"
  # Pixel repetition: shrunk by sampling and enlarged again, it is unchanged.
  convert "$work/$name.png" -sample "${w}x$h" "$work/$name-1.png"
  convert "$work/$name-1.png" -sample "$((w * k))x$((h * k))" "$work/$name-again.png"
  differ=$(compare -metric AE "$work/$name.png" "$work/$name-again.png" null: 2>&1 || true)
  [[ $differ == 0 ]] || fail "$differ pixels of the $name are not whole ${k}x$k blocks"
done
# The same board as at zoom 1, but for the heads' start area (rows 5 to 9, columns 5 to 11),
# which they begin to leave at once. The first screen, at zoom 1, gives the reference.
hide_heads() { convert "$1" -fill "#0000FF" -draw "rectangle 128,128 351,287" "$2"; }
for name in maze lives; do
  [[ $name == maze ]] && hide_heads "$work/maze-1.png" "$work/maze-1.png"
  if [[ ! -f $reference-$name.png ]]; then
    ((k == 1)) || fail "no zoom 1 reference"
    cp "$work/$name-1.png" "$reference-$name.png"
  fi
  differ=$(compare -metric AE "$reference-$name.png" "$work/$name-1.png" null: 2>&1 || true)
  [[ $differ == 0 ]] || fail "$differ pixels of the $name differ from the $name at zoom 1"
done

# Un-maximized (a double click on the title bar, as openbox has it), the window still holds all it
# shows, and stands wholly on the screen.
top=$(xwininfo -id "$board" | awk '/Absolute upper-left Y/ { print $4 }')
xdotool mousemove $((300 * k)) $((top - 8)) click --repeat 2 --delay 80 1
for _ in $(seq 30); do
  [[ $(xwininfo -id "$board" | awk '/Width:/ { print $2 }') -lt ${screen%x*} ]] && break
  sleep 0.1
done
read -r x y w h <<<"$(xwininfo -id "$board" |
  awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
       /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')"
((w < ${screen%x*})) || fail "the double click did not un-maximize the window"
echo "  un-maximized: ${w}x$h+$x+$y"
((w >= 650 * k && h >= 461 * k)) || fail "un-maximized, the window is only ${w}x$h"
((x >= 0 && y >= 0 && x + w <= ${screen%x*} && y + h <= ${screen#*x})) ||
  fail "un-maximized, the window at ${w}x$h+$x+$y leaves the screen"

xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"
[[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
[[ ! -s "$work/stderr" ]] || fail "the game wrote on standard error: $(cat "$work/stderr")"
