#!/usr/bin/env bash
# Ten seconds of key presses at thousands a second on the game window (arrows, Space, letters
# that land in the focused text box): the game neither crashes nor freezes; afterwards its board
# is still drawn and Escape still ends it with status 0.
# Usage: key_storm.sh BUILD_DIR [SANITIZED(ON/OFF)]
set -euo pipefail
sanitized=${2:-OFF}
. "$(dirname "$0")/../x-lib.sh"
x_test "$@"

export SDL_AUDIODRIVER=dummy
start_game "$build"
open_board
check_board

keys=()
for _ in $(seq 50); do keys+=(Left Up Right Down space a z Left Down Right Up); done
# Three senders at once: one xdotool alone makes about two thousand presses a second.
storm() {  # storm FILE: sends for ten seconds, then writes how many presses it sent
  local sent=0 start
  start=$(date +%s%N)
  while (($(date +%s%N) - start < 10000000000)); do
    xdotool key --delay 0 "${keys[@]}"
    sent=$((sent + ${#keys[@]}))
  done
  echo "$sent" >"$1"
}
start=$(date +%s%N)
senders=()
for i in 1 2 3; do
  storm "$work/sent$i" &
  senders+=($!)
  kill_at_exit $!
done
for _ in $(seq 10); do
  sleep 1
  kill -0 "$game" 2>/dev/null || fail "the game ended during the storm"
done
wait "${senders[@]}"
sent=$(cat "$work"/sent? | awk '{ n += $1 } END { print n }')
ms=$((($(date +%s%N) - start) / 1000000))
echo "sent $sent key presses in $ms ms ($((sent * 1000 / ms)) a second)"
kill -0 "$game" 2>/dev/null || fail "the game ended during the storm"

# The game answers again: it drains the storm, then a new key reaches it.
[[ $(windows | grep -cx "$board") -eq 1 ]] || fail "the game window is gone"
wall_drawn() { [[ $(count_colour "$board" 32x32+32+32 "#0000FF") -lt 100 ]]; }
wait_for 30 "the board is no longer drawn" wall_drawn
escape=$(date +%s%N)
# Every key of the storm is handled before Escape: AddressSanitizer's build takes a few times
# longer to get through them.
if [[ $sanitized == ON ]]; then play_and_escape 60; else play_and_escape 20; fi
echo "Escape ended the game $((($(date +%s%N) - escape) / 1000000)) ms after it was sent"
grep -v '^$' "$work/stderr" && fail "the game wrote on standard error"
echo "faults.key_storm: passed"
