#!/usr/bin/env bash
# The whole-window zoom on real screens. On each screen size both windows take the zoom their
# inside allows (the largest whole k of at least 2 at which 640 by 461 design pixels fit, or else
# the fraction at which they just fit) and centre the design, the window's colour in the margins.
# At a whole zoom the maze on screen is exactly the maze at zoom 1 with every pixel repeated into a
# k by k block; at a fraction, reduced back to its design size it is the maze at zoom 1 but for
# the smoothing of its edges. F11 makes the window in front (title or game) fill the screen, at
# the zoom of the whole screen, and a second F11 gives it back its maximized state. Un-maximized, a
# window takes the whole part of its zoom and stands on the screen. QT_SCALE_FACTOR adds its own factor
# on top.
# Usage: real_zoom_test.sh BUILD_DIR [SCREENSHOT_DIR]
#        (one screen: real_zoom_test.sh BUILD_DIR SCREENSHOT_DIR WxH SCALE ZOOM REFERENCE; the
#        screen at zoom 1 writes REFERENCE-*.png, every other one compares with it)
# The screens are those of real-zoom-screens.txt; the test suite runs each as a test of its own.
set -euo pipefail
build=$(cd "$1" && pwd)
shots=${2:-}

if (($# < 3)); then
  ref=$(mktemp -d)
  trap 'rm -rf "$ref"' EXIT
  count=0
  while read -r screen scale zoom; do
    echo "screen $screen, QT_SCALE_FACTOR=$scale: zoom $zoom"
    GOBIX_SCREEN=$screen QT_SCALE_FACTOR=$scale "$0" "$build" "${shots:--}" "$screen" "$scale" \
      "$zoom" "$ref/board-1"
    count=$((count + 1))
  done < <(grep -v '^#' "$(dirname "$0")/real-zoom-screens.txt")
  echo "real zoom: $count passed, 0 failed"
  exit 0
fi
screen=$3 scale=$4 want_zoom=$5 reference=$6
. "$(dirname "$0")/x-lib.sh"
x_test "$@"
export SDL_AUDIODRIVER=dummy

inside() {  # inside WINDOW: its inside's size, in device-independent pixels
  xwininfo -id "$1" | awk -v f="$scale" '/Width:/ { w = $2 } /Height:/ { h = $2 }
    END { print int(w / f + 0.5), int(h / f + 0.5) }'
}
# layout W H: the zoom and the design's corner in a window W by H inside, by the arithmetic the
# game follows; sets $zoom, $ox and $oy (in screen pixels).
layout() {
  read -r zoom ox oy <<<"$(awk -v w="$1" -v h="$2" -v f="$scale" 'function round(v) { return int(v + 0.5) }
    BEGIN {
      k = int(w / 640) < int(h / 461) ? int(w / 640) : int(h / 461)
      fits = w / 640 < h / 461 ? w / 640 : h / 461
      # Two device pixels or more to each design pixel hide the smoothing: the design fills the room.
      z = (k >= 2 && f < 2) ? k : fits
      if (z < 1) z = 1
      ox = int((w - round(640 * z)) / 2); oy = int((h - round(461 * z)) / 2)
      printf "%.4f %d %d\n", z, (ox > 0 ? ox : 0) * f, (oy > 0 ? oy : 0) * f
    }')"
}
# at X Y W H: a rectangle of design pixels on screen, as WxH+X+Y, each edge rounded.
at() {
  awk -v z="$zoom" -v f="$scale" -v ox="$ox" -v oy="$oy" -v x="$1" -v y="$2" -v w="$3" -v h="$4" '
    function r(v) { return int(v * z + 0.5) * f }
    BEGIN { printf "%dx%d+%d+%d\n", r(x + w) - r(x), r(y + h) - r(y), ox + r(x), oy + r(y) }'
}
# bounding_box WINDOW_PNG AREA COLOUR: where COLOUR lies within AREA (WxH+X+Y), as WxH+X+Y in the
# window's coordinates.
bounding_box() {
  local w h x y ax ay
  read -r w h x y <<<"$(convert "$1" -crop "$2" +repage -fill black +opaque "$3" -format '%@' info: |
    tr 'x+' '  ')"
  read -r _ _ ax ay <<<"$(tr 'x+' '  ' <<<"$2")"
  echo "${w}x$h+$((x + ax))+$((y + ay))"
}
# around X Y W H: the design rectangle with a margin of 20 design pixels, on screen.
around() {
  local x=$(($1 > 20 ? $1 - 20 : 0)) y=$(($2 > 20 ? $2 - 20 : 0))
  at "$x" "$y" $(($1 + $3 + 20 - x)) $(($2 + $4 + 20 - y))
}
# expect_box WINDOW_PNG COLOUR NAME X Y W H: the box of COLOUR stands where the zoom puts the design
# rectangle (searched for around it).
expect_box() {
  local want found
  want=$(at "$4" "$5" "$6" "$7")
  found=$(bounding_box "$1" "$(around "$4" "$5" "$6" "$7")" "$2")
  [[ $found == "$want" ]] || fail "$3 stands at $found, not at $want (zoom $zoom from $ox,$oy)"
}
# margins WINDOW_PNG COLOUR: the window's colour at its four edges' middles and corners.
margins() {
  local w h p
  read -r w h <<<"$(identify -format '%w %h' "$1")"
  for p in "0,$((h - 1))" "$((w - 1)),$((h / 2))" "$((w - 1)),$((h - 1))"; do
    [[ $(convert "$1" -format "%[hex:u.p{$p}]" info:) == "${2#\#}"* ]] ||
      fail "the margin at $p is $(convert "$1" -format "%[hex:u.p{$p}]" info:), not $2"
  done
}

start_game "$build"
read -r w h <<<"$(inside "$title")"
layout "$w" "$h"
echo "  title window ${w}x$h inside: zoom $zoom, design from $ox,$oy"
[[ $zoom == "$(printf %.4f "$want_zoom")" ]] || fail "the arithmetic gives zoom $zoom, not $want_zoom"
poll_box() {  # poll_box WINDOW FILE COLOUR NAME X Y W H: waits up to 30 s for the box to show
  local deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    import -window "$1" "$2"
    [[ $(bounding_box "$2" "$(around "$5" "$6" "$7" "$8")" "$3") == \
      "$(at "$5" "$6" "$7" "$8")" ]] && return 0
    sleep 0.1
  done
  expect_box "$2" "${@:3}"
}
poll_box "$title" "$work/title.png" "#FFFF00" '"GOBIX"' 179 148 286 77
[[ $shots != - ]] && cp "$work/title.png" "$shots/title-window-$screen.png"
margins "$work/title.png" "#FF0000"

# Frames go to the X server over the connection; only where a full-screen frame (4 bytes a pixel)
# would not fit the server's largest request (4,194,303 four-byte words less a request's 24-byte
# head) does Qt hold the window's copy in memory shared with the server.
largest_shared() {  # the largest mapping the game writes and shares, in bytes
  local range perms size largest=0
  while read -r range perms _; do
    [[ $perms == rw?s ]] || continue
    size=$((16#${range#*-} - 16#${range%-*}))
    ((size > largest)) && largest=$size
  done <"/proc/$game/maps"
  echo "$largest"
}
copy=$(xwininfo -id "$title" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print 4 * w * h }')
shared=$(largest_shared)
if ((4 * ${screen%x*} * ${screen#*x} > 4194303 * 4 - 24)); then
  ((shared >= copy)) || fail "the window's copy ($copy bytes) is not in shared memory"
else
  ((shared < copy)) || fail "the window's copy ($copy bytes) is in shared memory"
fi

# F11 on the title window: the whole screen, then back.
wait_inside() {  # wait_inside WINDOW W H: up to 30 s
  local deadline=$((SECONDS + 30))
  until [[ $(inside "$1") == "$2 $3" ]]; do
    ((SECONDS < deadline)) || fail "the window is $(inside "$1") inside, not $2 $3"
    sleep 0.1
  done
}
read -r sw sh <<<"$(awk -v s="$screen" -v f="$scale" 'BEGIN { split(s, d, "x"); print d[1] / f, d[2] / f }')"
maximized="$(inside "$title")"
xdotool windowactivate --sync "$title" key F11
wait_inside "$title" "$sw" "$sh"
layout "$sw" "$sh"
poll_box "$title" "$work/title-full.png" "#FFFF00" '"GOBIX"' 179 148 286 77
xdotool key F11
wait_inside "$title" $maximized
layout $maximized

xdotool windowactivate --sync "$title" key Return  # "GO !" has the focus
wait_windows 2
board=$(windows | grep -vx "$title")
xdotool windowactivate --sync "$board"
read -r w h <<<"$(inside "$board")"
layout "$w" "$h"
echo "  game window ${w}x$h inside: zoom $zoom, design from $ox,$oy"
poll_box "$board" "$work/board.png" "#FFFF00" '"SCORE"' 520 5 113 33
[[ $shots != - ]] && cp "$work/board.png" "$shots/game-window-$screen.png"
expect_box "$work/board.png" "#FFFF80" '"High S: "' 304 5 65 25
margins "$work/board.png" "#0000FF"

# The maze (rows and columns from 1) and the lives above it: the board the game painted.
whole=$(awk -v z="$zoom" 'BEGIN { print (z == int(z)) ? 1 : 0 }')
f=$(awk -v z="$zoom" -v f="$scale" 'BEGIN { print z * f }')
for part in "maze 480 416 32 32" "lives 96 32 48 0"; do
  read -r name w h x y <<<"$part"
  convert "$work/board.png" -crop "$(at "$x" "$y" "$w" "$h")" +repage "$work/$name.png"
  if ((whole)); then
    # Pixel repetition: shrunk by sampling and enlarged again, it is unchanged.
    convert "$work/$name.png" -sample "${w}x$h!" "$work/$name-1.png"
    convert "$work/$name-1.png" -sample "$(at 0 0 "$w" "$h" | cut -d+ -f1)!" "$work/$name-again.png"
    differ=$(compare -metric AE "$work/$name.png" "$work/$name-again.png" null: 2>&1 || true)
    [[ $differ == 0 ]] || fail "$differ pixels of the $name are not whole ${f}x$f blocks"
  else
    convert "$work/$name.png" -filter box -resize "${w}x$h!" "$work/$name-1.png"
  fi
done
# The same board as at zoom 1, but for the heads' start area (rows 5 to 9, columns 5 to 11),
# which they begin to leave at once: exactly at a whole zoom, within the smoothing at a fraction.
hide_heads() { convert "$1" -fill "#0000FF" -draw "rectangle 128,128 351,287" "$2"; }
for name in maze lives; do
  [[ $name == maze ]] && hide_heads "$work/maze-1.png" "$work/maze-1.png"
  if [[ $zoom == 1.0000 ]]; then
    cp "$work/$name-1.png" "$reference-$name.png"
  elif [[ ! -f $reference-$name.png ]]; then
    fail "no zoom 1 reference"
  fi
  if ((whole)); then
    differ=$(compare -metric AE "$reference-$name.png" "$work/$name-1.png" null: 2>&1 || true)
    [[ $differ == 0 ]] || fail "$differ pixels of the $name differ from the $name at zoom 1"
  else
    differ=$(compare -metric RMSE "$reference-$name.png" "$work/$name-1.png" null: 2>&1 |
      sed 's/.*(\(.*\))/\1/' || true)
    awk -v d="$differ" 'BEGIN { exit !(d < 0.08) }' ||
      fail "the $name reduced to zoom 1 differs from the $name at zoom 1 by $differ (RMSE)"
  fi
done

# F11: the game window fills the whole screen at the zoom of the whole screen; F11 again gives
# back the maximized window.
maximized="$(inside "$board")"
xdotool key F11
wait_inside "$board" "$sw" "$sh"
layout "$sw" "$sh"
echo "  full screen: zoom $zoom, design from $ox,$oy"
poll_box "$board" "$work/full.png" "#FFFF00" '"SCORE"' 520 5 113 33
xdotool key F11
wait_inside "$board" $maximized
read -r w h <<<"$maximized"
layout "$w" "$h"
poll_box "$board" "$work/back.png" "#FFFF00" '"SCORE"' 520 5 113 33

# Un-maximized (a double click on the title bar, as openbox has it), the window takes the whole
# part of its zoom, holds all it shows, and stands wholly on the screen.
was=$(awk -v z="$zoom" 'BEGIN { printf "%.4f", int(z) }')
near() { [[ $1 == "$2" ]]; }
inside_screen() {
  read -r x y w h <<<"$(xwininfo -id "$board" |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
         /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')"
  ((x >= 0 && y >= 0 && x + w <= ${screen%x*} && y + h <= ${screen#*x}))
}
maximized_state() { xprop -id "$board" _NET_WM_STATE | grep -c MAXIMIZED || true; }
top=$(xwininfo -id "$board" | awk '/Absolute upper-left Y/ { print $4 }')
xdotool mousemove 300 $((top - 8)) click --repeat 2 --delay 80 1
unmaximized() { [[ $(maximized_state) == 0 ]]; }
wait_for 30 "the double click did not un-maximize the window" unmaximized
# The game places itself once openbox has restored it.
deadline=$((SECONDS + 30))
while ((SECONDS < deadline)); do
  layout $(inside "$board")
  near "$zoom" "$was" && inside_screen && break
  sleep 0.1
done
read -r x y w h <<<"$(xwininfo -id "$board" |
  awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
       /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')"
echo "  un-maximized: ${w}x$h+$x+$y"
layout $(inside "$board")
near "$zoom" "$was" ||
  fail "un-maximized, the window is at zoom $zoom, not $was ($(inside "$board") inside, at $x,$y)"
((x >= 0 && y >= 0 && x + w <= ${screen%x*} && y + h <= ${screen#*x})) ||
  fail "un-maximized, the window at ${w}x$h+$x+$y leaves the screen"

xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"
[[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
[[ ! -s "$work/stderr" ]] || fail "the game wrote on standard error: $(cat "$work/stderr")"
