#!/usr/bin/env bash
# The mappings of the file SDL_GAMECONTROLLERCONFIG_FILE names, which the game reads itself
# before SDL starts, reach SDL when the gamepad starts: a spy loaded into the game sees the very
# text of the file handed to SDL, and the game says nothing about it.
# Usage: pad_mappings.sh BUILD_DIR SPY_LIBRARY SANITIZED
set -euo pipefail
. "$(dirname "$0")/../x-lib.sh"
spy_library=$2
skip_when_sanitized "${3:-OFF}" "a library preloaded before the sanitizers' runtime"
x_test "$@"

mkdir -p "$work/game"
cp -r "$build/gobixone" "$work/game/"
printf '%s\n' \
  '03000000de1000000be1000000000000,GOBIX test pad,a:b1,b:b0,start:b7,dpdown:h0.4,platform:Linux,' \
  '03000000de1000000be2000000000000,GOBIX other pad,a:b0,leftx:a0,lefty:a1,platform:Linux,' \
  >"$work/mappings"
export SDL_AUDIODRIVER=dummy SDL_GAMECONTROLLERCONFIG_FILE=$work/mappings
start_game "$work/game" env GOBIX_MAPPING_SPY="$work/handed" LD_PRELOAD="$spy_library" "$build/gobix"
handed_whole() { cmp -s "$work/mappings" "$work/handed"; }
wait_for 10 "the mapping file's text was not handed to SDL whole" handed_whole
open_board
play_and_escape
echo "standard error:"
cat "$work/stderr"
[[ ! -s $work/stderr ]] || fail "the game complained"
echo "faults.pad_mappings: passed"
