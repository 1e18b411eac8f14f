#!/usr/bin/env bash
# The gamepad's settings cannot hold the game's start or swell it: the title shows, "GO !" opens
# the board and the game plays, with one line on standard error naming the setting left out.
#   fifo_config    SDL_GAMECONTROLLERCONFIG_FILE names a FIFO (SDL's open waited for a writer
#                  for good)
#   fifo_device    SDL_JOYSTICK_DEVICE names a FIFO (with a newline in its name)
#   long_config    a mapping file of 50,000 lines, 4 MB (SDL took 20 s to add them)
#   many_lines     8,000 short mappings in half a megabyte: more lines than SDL adds quickly
#   huge_config    a mapping file of 300 MB (SDL read it whole: 334 MB of memory)
# Usage: pad_settings.sh BUILD_DIR CASE
set -euo pipefail
case=$2
. "$(dirname "$0")/../x-lib.sh"
x_test "$@"

mkdir -p "$work/game"
cp -r "$build/gobixone" "$work/game/"
export SDL_AUDIODRIVER=dummy
says=
case $case in
  fifo_config)
    mkfifo "$work/mappings"
    export SDL_GAMECONTROLLERCONFIG_FILE=$work/mappings
    says="SDL_GAMECONTROLLERCONFIG_FILE: $work/mappings is not a regular file" ;;
  fifo_device)  # its name holds a newline, shown as '?' to keep the line one
    mkfifo "$work/a"$'\n'"pad"
    export SDL_JOYSTICK_DEVICE=$work/a$'\n'pad
    says="SDL_JOYSTICK_DEVICE: $work/a?pad is not an input device" ;;
  long_config)
    awk 'BEGIN { for (i = 0; i < 50000; i++)
      printf "03000000%024x,Pad %d,a:b0,b:b1,start:b7,leftx:a0,lefty:a1,platform:Linux,\n", i, i }' \
      >"$work/mappings"
    export SDL_GAMECONTROLLERCONFIG_FILE=$work/mappings
    says="SDL_GAMECONTROLLERCONFIG_FILE: $work/mappings is longer than 1048576 bytes" ;;
  many_lines)
    awk 'BEGIN { for (i = 0; i < 8000; i++) printf "03000000%024x,P,a:b0,platform:Linux,\n", i }' \
      >"$work/mappings"
    export SDL_GAMECONTROLLERCONFIG_FILE=$work/mappings
    says="SDL_GAMECONTROLLERCONFIG_FILE: $work/mappings has more than 4000 lines" ;;
  huge_config)
    truncate -s 300M "$work/mappings"
    export SDL_GAMECONTROLLERCONFIG_FILE=$work/mappings
    says="SDL_GAMECONTROLLERCONFIG_FILE: $work/mappings is longer than 1048576 bytes" ;;
  *) fail "unknown case $case" ;;
esac

start=$(date +%s%N)
start_game "$work/game"
echo "title shown $((($(date +%s%N) - start) / 1000000)) ms after start"
go=$(date +%s%N)
open_board
check_board
echo "board drawn $((($(date +%s%N) - go) / 1000000)) ms after GO"
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$game/status")
echo "peak memory: $((peak / 1024)) MiB"
play_and_escape
echo "standard error:"
cat "$work/stderr"
((peak < 150 * 1024)) || fail "the game took $((peak / 1024)) MiB"
[[ $(grep -c '' "$work/stderr") -eq 1 ]] && grep -q "^gobix: $says" "$work/stderr" ||
  fail "not the one line 'gobix: $says'"
echo "faults.pad_settings.$case: passed"
