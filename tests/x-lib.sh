# Helpers for the tests that run the real program in a real X server with a window manager.
# A real-window test begins
#   set -euo pipefail
#   . "$(dirname "$0")/x-lib.sh"        (../x-lib.sh from tests/faults/)
#   x_test "$@"                          BUILD_DIR first: sets $build, starts X and openbox
# Each wait below polls for the state it needs, with a bound that only a fault reaches.

fail() { echo "FAIL: $*" >&2; exit 1; }

# SKIPPED (status 77) when the build is sanitized: skip_when_sanitized ON|OFF WHY.
skip_when_sanitized() {
  if [[ ${1:-OFF} == ON ]]; then
    echo "SKIPPED: $2"
    exit 77
  fi
}

# kill_at_exit PID...: processes ended with the script, beside the game, the window manager and
# the X server; the work folder goes after them.
exit_pids=()
kill_at_exit() { exit_pids+=("$@"); }
clean_up() {
  kill ${game:-} "${exit_pids[@]}" 2>/dev/null || true
  [[ -z ${x_folder:-} ]] || rm -rf "$x_folder"
  if [[ -n ${work:-} ]]; then
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
  fi
}
trap clean_up EXIT

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it succeeds; after
# SECONDS, fails saying that WHAT did not happen.
wait_for() {
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what"
    sleep 0.1
  done
}

# start_xvfb WxHxDEPTH: a private X server with that one screen, which DISPLAY then names. The
# server takes a free display number itself and says which (-displayfd), so that tests starting
# at the same moment never pick the same one (xvfb-run -a guesses, and two guesses can meet). Only
# clients holding its cookie (XAUTHORITY, for any display number) get in, so that a program left
# from another test that names a display gone and given again cannot reach this one; and it never
# resets, so that a client leaving cannot close the door on one arriving.
start_xvfb() {
  local number=""
  x_folder=$(mktemp -d)
  : >"$x_folder/display"
  export XAUTHORITY=$x_folder/authority
  # Any address, any display number: MIT-MAGIC-COOKIE-1 and a fresh cookie.
  echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $(mcookie)" |
    xauth -q -f "$XAUTHORITY" nmerge - 2>/dev/null
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -noreset -nolisten tcp -screen 0 "$1" \
    3>"$x_folder/display" >"$x_folder/xvfb.log" 2>&1 &
  kill_at_exit $!
  for _ in $(seq 300); do
    IFS= read -r number <"$x_folder/display" && break
    number=""
    kill -0 "${exit_pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  [[ $number =~ ^[0-9]+$ ]] || fail "Xvfb did not start on a screen $1: $(tail -c 300 "$x_folder/xvfb.log")"
  export DISPLAY=:$number
}

# A work folder, a runtime folder for Qt, and openbox, which has taken the screen on return.
start_x() {
  work=$(mktemp -d)
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  openbox >"$work/openbox.log" 2>&1 &
  wm=$!
  kill_at_exit "$wm"
  local deadline=$((SECONDS + 30))
  until window_manager_running; do
    ((SECONDS < deadline)) || fail "openbox did not take the screen $DISPLAY: $(wm_state)"
    sleep 0.1
  done
}
wm_state() {
  kill -0 "$wm" 2>/dev/null && echo -n "openbox runs" || echo -n "openbox ended: $(head -c 300 "$work/openbox.log")"
  xdpyinfo >/dev/null 2>&1 && echo -n ", the server answers" || echo -n ", the server does not answer"
}
# openbox names its theme on the root window once it has read its settings and is about to
# manage windows; before that, a window shown may never be mapped.
window_manager_running() { xprop -root _OB_THEME 2>/dev/null | grep -q '= "'; }

# x_test BUILD_DIR [ARG...]: the start of a real-window test, on a screen GOBIX_SCREEN (default
# 640x480) pixels large. On the default screen the maximized windows are 640 by 461 inside, the
# design's own size, which they show at zoom 1 from their top-left corner.
x_test() {
  build=$(cd "$1" && pwd)
  start_xvfb "${GOBIX_SCREEN:-640x480}x24"
  start_x
}

# Sets $ns to the command that runs the rest in a private mount namespace, where mounts vanish
# with the process; SKIPPED where the machine gives none (neither root nor user namespaces).
private_mounts() {
  if unshare --mount true 2>/dev/null; then
    ns=(unshare --mount --propagation private)
  elif unshare --user --map-root-user --mount true 2>/dev/null; then
    ns=(unshare --user --map-root-user --mount --propagation private)
  else
    echo "SKIPPED: no private mount namespace here (neither root nor user namespaces)"
    exit 77
  fi
}

windows() { xdotool search --onlyvisible --name '^Kilto Club 1996$' 2>/dev/null || true; }
window_count_is() { [[ $(windows | wc -l) -eq $1 ]]; }
wait_windows() {  # wait until N windows with the caption are shown, at most ${2:-30} s
  local deadline=$((SECONDS + ${2:-30}))
  until window_count_is "$1"; do
    ((SECONDS < deadline)) || fail "expected $1 window(s) named 'Kilto Club 1996', saw $(windows | wc -l)"
    [[ ${x_poll:-0.1} == 0 ]] || sleep "${x_poll:-0.1}"
  done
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

# wait_exit PID [SECONDS]: waits up to SECONDS (default 20: a blocking sound may hold the key that
# ends it, and a busy machine slows its ending) for process PID to end, and sets $status.
wait_exit() {
  local deadline=$((SECONDS + ${2:-20}))
  while kill -0 "$1" 2>/dev/null; do
    if ((SECONDS >= deadline)); then
      kill "$1"
      fail "the program did not end"
    fi
    sleep 0.1
  done
  status=0
  wait "$1" || status=$?
}

# start_game DIR [COMMAND...]: runs COMMAND (default: the game) in DIR, its stderr into
# $work/stderr; sets $game and $title once the title window shows.
start_game() {
  local dir=$1
  shift
  (($# > 0)) || set -- "$build/gobix"
  (cd "$dir" && exec "$@") 2>"$work/stderr" &
  game=$!
  local deadline=$((SECONDS + 30))
  until window_count_is 1; do
    kill -0 "$game" 2>/dev/null || fail "the game ended before its title window showed: $(head -c 500 "$work/stderr")"
    ((SECONDS < deadline)) || fail "no title window shown in 30 s ($(xdotool search --name '^Kilto Club 1996$' 2>/dev/null | wc -l) unshown); the game said: $(head -c 500 "$work/stderr")"
    sleep 0.1
  done
  title=$(windows)
}

# The title window painted: red beside the presentation band.
title_red() { [[ $(count_colour "$title" 40x100+600+250 "#FF0000") -eq 4000 ]]; }
wait_title_red() { wait_for 30 "the title window is not red" title_red; }

# Clicks "GO !" and sets $board to the game window. With $zoom set, the windows show each design
# pixel as a zoom by zoom block.
open_board() {
  xdotool mousemove --window "$title" $((40 * ${zoom:-1})) $((439 * ${zoom:-1})) click 1
  wait_windows 2
  board=$(windows | grep -vx "$title")
  xdotool windowactivate --sync "$board"
}

# The board is drawn (a wall at the top-left cell and the player on its start cell), within 30 s.
board_drawn() {
  import -window "$board" "$work/board.png" 2>/dev/null &&
    (($(colour_in "$work/board.png" 32x32+32+32 "#0000FF") < 100)) &&
    (($(colour_in "$work/board.png" 32x32+288+64 "#FFFF00") > 200))
}
check_board() {
  local deadline=$((SECONDS + 30))
  until board_drawn; do
    if ((SECONDS >= deadline)); then
      [[ $(colour_in "$work/board.png" 32x32+32+32 "#0000FF") -lt 100 ]] || fail "no wall at the top-left cell"
      fail "no player on its start cell"
    fi
    sleep 0.1
  done
}

# Some play, then Escape ends the program with status 0 within ${1:-20} s.
play_and_escape() {
  xdotool key --delay 150 Left Down Right Up space
  xdotool windowactivate --sync "$board" key Escape
  wait_exit "$game" "${1:-20}"
  [[ $status -eq 0 ]] || fail "Escape ended the program with status $status"
}

# The largest absolute sample in a raw signed 16-bit file, as SDL's disk driver writes.
peak_of_raw() {
  od -An -v -td2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > p) p = v } END { print p + 0 }'
}
