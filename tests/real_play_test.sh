#!/usr/bin/env bash
# Ninety seconds of real play in a real X server with random arrow keys, in which a skull catches
# the player at least once (the rightmost lives icon disappears); then Escape still ends the program
# with status 0.
# Usage: real_play_test.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
build=$(cd "$1" && pwd)
shot_out=${2:-}
if [[ -z "${GOBIX_IN_XVFB:-}" ]]; then
  GOBIX_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$build" "$shot_out"
fi
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm ${game:-} 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 0.5
fail() { echo "FAIL: $*" >&2; exit 1; }
windows() { xdotool search --onlyvisible --name '^Kilto Club 1996$' 2>/dev/null || true; }
blue_pixels() {  # blue_pixels WINDOW GEOMETRY
  import -window "$1" "$work/shot.png"
  convert "$work/shot.png" -crop "$2" +repage -format %c histogram:info:- |
    awk 'index($0, "#0000FF") { n += $1 } END { print n + 0 }'
}

(cd "$build" && SDL_AUDIODRIVER=dummy exec ./gobix) 2>"$work/stderr" &
game=$!
for _ in $(seq 100); do [[ $(windows | wc -l) -eq 1 ]] && break; sleep 0.1; done
title=$(windows)
xdotool mousemove --window "$title" 40 439 click 1
for _ in $(seq 100); do [[ $(windows | wc -l) -eq 2 ]] && break; sleep 0.1; done
board=$(windows | grep -vx "$title") || fail "the game window did not open"
xdotool windowactivate --sync "$board"

RANDOM=1996
keys=(Left Right Up Down)
caught=0
for second in $(seq 90); do
  for _ in 1 2 3; do
    xdotool key "${keys[RANDOM % 4]}"
    sleep 0.3
  done
  kill -0 "$game" 2>/dev/null || fail "the game ended during play"
  if [[ -n "$shot_out" && $second -eq 6 ]]; then
    cp "$work/shot.png" "$shot_out" 2>/dev/null || import -window "$board" "$shot_out"
  fi
  # The third lives icon, at x = 112, turns into floor at the first capture.
  if ((!caught)) && [[ $(blue_pixels "$board" 32x32+112+0) -eq 1024 ]]; then
    caught=$second
  fi
done
((caught)) || fail "no capture in ninety seconds of play"
echo "first caught after about $caught s of play"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$game" || status=$?
game=
[[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
[[ ! -s "$work/stderr" ]] || fail "the game wrote on standard error: $(cat "$work/stderr")"
echo "real play: 1 passed, 0 failed"
