#!/usr/bin/env bash
# A fontconfig that finds no font (a valid configuration naming only an empty folder): Qt would
# draw every text as empty boxes without a word. The game says so in one line and plays on:
# "GO !" opens the board, the arrows play and Escape ends the program with status 0.
# Usage: no_font.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../x-lib.sh"
x_test "$@"

mkdir "$work/fonts"
cat >"$work/fonts.conf" <<CONFIG
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$work/fonts</dir>
  <cachedir>$work/font-cache</cachedir>
</fontconfig>
CONFIG
export FONTCONFIG_FILE=$work/fonts.conf SDL_AUDIODRIVER=dummy
start=$(date +%s%N)
start_game "$build"
echo "title shown $((($(date +%s%N) - start) / 1000000)) ms after start"
open_board
check_board
play_and_escape
echo "standard error:"
cat "$work/stderr"
[[ $(grep -c '' "$work/stderr") -eq 1 ]] || fail "not one line on standard error"
grep -qx "gobix: no usable font: the texts show as empty boxes (fontconfig finds no font with the game's letters)" \
  "$work/stderr" || fail "not the line about the missing font"
echo "faults.no_font: passed"
