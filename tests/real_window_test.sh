#!/usr/bin/env bash
# The real program in a real X server with a window manager: it starts on the title window, "GO !"
# opens the board over it, Escape ends the process with status 0; and closing the windows through
# the window manager brings the title window back, then ends the program cleanly.
# Usage: real_window_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
if [[ -z "${GOBIX_IN_XVFB:-}" ]]; then
  GOBIX_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$build"
fi
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 0.5

fail() { echo "FAIL: $*" >&2; exit 1; }
windows() { xdotool search --onlyvisible --name '^Kilto Club 1996$' 2>/dev/null || true; }
wait_windows() {  # wait until N windows with the caption are shown
  for _ in $(seq 100); do
    [[ $(windows | wc -l) -eq $1 ]] && return 0
    sleep 0.1
  done
  fail "expected $1 window(s) named 'Kilto Club 1996', saw $(windows | wc -l)"
}
# Counts the pixels of colour $4 in the w x h square at (x, y) of window $1's screenshot.
count_colour() {
  import -window "$1" "$work/shot.png"
  convert "$work/shot.png" -crop "$2" +repage -format %c histogram:info:- |
    awk -v want="$3" 'index($0, want) { n += $1 } END { print n + 0 }'
}
wait_exit() {  # waits up to 5 s for the game to end and sets $status
  for _ in $(seq 50); do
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
start_game() {
  (cd "$build" && SDL_AUDIODRIVER=dummy exec ./gobix) 2>"$work/stderr" &
  game=$!
  wait_windows 1
  title=$(windows)
}

# 1. Title, GO, the board, Escape.
start_game
sleep 0.5
[[ $(count_colour "$title" 100x100+600+250 "#FF0000") -eq 10000 ]] || fail "the title window is not red"
xdotool mousemove --window "$title" 40 439 click 1
wait_windows 2
board=$(windows | grep -vx "$title")
sleep 0.5
[[ $(count_colour "$board" 32x32+32+32 "#0000FF") -lt 100 ]] || fail "no wall at the top-left cell"
[[ $(count_colour "$board" 32x32+288+64 "#FFFF00") -gt 200 ]] || fail "no player on its start cell"
[[ $(count_colour "$board" 60x10+520+200 "#0000FF") -eq 600 ]] || fail "the window is not blue"
xdotool windowactivate --sync "$board" key Escape
wait_exit "$game"
[[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
[[ ! -s "$work/stderr" ]] || fail "the game wrote on standard error: $(cat "$work/stderr")"

# 2. Closing the game window returns to the title window; closing that ends the program.
start_game
xdotool mousemove --window "$title" 40 439 click 1
wait_windows 2
board=$(windows | grep -vx "$title")
xdotool windowactivate --sync "$board" key alt+F4
wait_windows 1
[[ $(windows) == "$title" ]] || fail "the title window is not back"
xdotool windowactivate --sync "$title" key alt+F4
wait_exit "$game"
[[ $status -eq 0 ]] || fail "closing the title window ended the program with status $status"
echo "real window: 1 passed, 0 failed"
