# Helpers for the tests that run the real program in a real X server with a window manager.
# Source it after setting `build`; call in_xvfb "$0" "$@" first, then start_x.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the calling script again inside a private X server (xvfb-run -a picks a free display, so
# the tests may run in parallel), its screen GOBIX_SCREEN (default 640x480) pixels large. On the
# default screen the maximized windows are 640 by 461 inside, the design's own size, which they
# show at zoom 1 from their top-left corner.
in_xvfb() {
  if [[ -z "${GOBIX_IN_XVFB:-}" ]]; then
    GOBIX_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 ${GOBIX_SCREEN:-640x480}x24" "$@"
  fi
}

# A work folder, a runtime folder for Qt, and openbox; all gone when the script ends.
start_x() {
  work=$(mktemp -d)
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  openbox >/dev/null 2>&1 &
  wm=$!
  trap 'kill ${game:-} $wm 2>/dev/null || true; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
  sleep 0.5
}

windows() { xdotool search --onlyvisible --name '^Kilto Club 1996$' 2>/dev/null || true; }
wait_windows() {  # wait until N windows with the caption are shown
  for _ in $(seq 150); do
    [[ $(windows | wc -l) -eq $1 ]] && return 0
    sleep 0.1
  done
  fail "expected $1 window(s) named 'Kilto Club 1996', saw $(windows | wc -l)"
}

# Counts the pixels of colour $3 in the area $2 (WxH+X+Y) of window $1.
count_colour() {
  import -window "$1" "$work/shot.png"
  colour_in "$work/shot.png" "$2" "$3"
}

# Counts the pixels of colour $3 in the area $2 (WxH+X+Y) of the picture file $1.
colour_in() {
  convert "$1" -crop "$2" +repage -format %c histogram:info:- |
    awk -v want="$3" 'index($0, want) { n += $1 } END { print n + 0 }'
}

# A checksum of the pixels in the area $2 (WxH+X+Y) of window $1.
area_sum() {
  import -window "$1" "$work/shot.png"
  convert "$work/shot.png" -crop "$2" +repage ppm:- | md5sum | cut -d' ' -f1
}

wait_exit() {  # waits up to ${2:-5} s for process $1 to end and sets $status
  for _ in $(seq $((${2:-5} * 10))); do
    if ! kill -0 "$1" 2>/dev/null; then
      status=0
      wait "$1" || status=$?
      return
    fi
    sleep 0.1
  done
  kill "$1"
  fail "the program did not end"
}

# start_game DIR [COMMAND...]: runs COMMAND (default: the game) in DIR, its stderr into
# $work/stderr; sets $game and $title once the title window shows.
start_game() {
  local dir=$1
  shift
  (($# > 0)) || set -- "$build/gobix"
  (cd "$dir" && exec "$@") 2>"$work/stderr" &
  game=$!
  wait_windows 1
  title=$(windows)
}

# Clicks "GO !" and sets $board to the game window. With $zoom set, the windows show each design
# pixel as a zoom by zoom block.
open_board() {
  xdotool mousemove --window "$title" $((40 * ${zoom:-1})) $((439 * ${zoom:-1})) click 1
  wait_windows 2
  board=$(windows | grep -vx "$title")
  xdotool windowactivate --sync "$board"
}

# The board is drawn: a wall at the top-left cell and the player on its start cell.
check_board() {
  [[ $(count_colour "$board" 32x32+32+32 "#0000FF") -lt 100 ]] || fail "no wall at the top-left cell"
  [[ $(count_colour "$board" 32x32+288+64 "#FFFF00") -gt 200 ]] || fail "no player on its start cell"
}

# Some play, then Escape ends the program with status 0 within ${1:-5} s.
play_and_escape() {
  xdotool key --delay 150 Left Down Right Up space
  xdotool windowactivate --sync "$board" key Escape
  wait_exit "$game" "${1:-5}"
  [[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
}

# The largest absolute sample in a raw signed 16-bit file, as SDL's disk driver writes.
peak_of_raw() {
  od -An -v -td2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > p) p = v } END { print p + 0 }'
}
