#!/usr/bin/env bash
# Sound settings that would make a library wait for good as the sound starts: the game gives its
# sound up with one line ("gobix: sound: ...") and plays on silent; "GO !" opens the board (it
# froze there when the title music's thread hung opening a FIFO), the arrows play and Escape
# ends the program with status 0.
#   disk_fifo        SDL_DISKAUDIOFILE names a FIFO that nobody reads
#   disk_folder      SDL_DISKAUDIOFILE names a folder
#   disk_device      SDL_DISKAUDIOFILE names /dev/null, not a regular file
#   disk_nowhere     SDL_DISKAUDIOFILE names a file in a folder that does not exist
#   sound_font_fifo  SDL_SOUNDFONTS, forced over the player's own, names a FIFO (the title
#                    music's thread hung in FluidSynth's fopen): the music is silent
# Usage: stuck_sound.sh BUILD_DIR CASE
set -euo pipefail
case=$2
. "$(dirname "$0")/../x-lib.sh"
x_test "$@"

game_dir=$work/game
mkdir -p "$game_dir" && cp -r "$build/gobixone" "$game_dir/"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/output
says=""
case $case in
  disk_fifo) mkfifo "$SDL_DISKAUDIOFILE" ;;
  disk_folder) mkdir "$SDL_DISKAUDIOFILE" ;;
  disk_device) export SDL_DISKAUDIOFILE=/dev/null ;;
  disk_nowhere) export SDL_DISKAUDIOFILE=$work/none/output.raw ;;
  sound_font_fifo)
    mkfifo "$work/font.sf2"
    export SDL_FORCE_SOUNDFONTS=1 SDL_SOUNDFONTS=$work/font.sf2
    says="no sound font at $SDL_SOUNDFONTS, so the music is silent" ;;
  *) fail "unknown case $case" ;;
esac
: "${says:="SDL_DISKAUDIOFILE $SDL_DISKAUDIOFILE is neither a regular file nor a new file in a writable folder: the game plays on without sound"}"
# What the game itself says: SDL's disk driver announces itself when it opens.
game_stderr() { grep -v -e '^CRITICAL: You are using the SDL disk' -e '^CRITICAL:  Writing to file' "$work/stderr" || true; }

start_game "$game_dir"
go=$(date +%s%N)
open_board
check_board
echo "board drawn $((($(date +%s%N) - go) / 1000000)) ms after GO"
play_and_escape
echo "standard error:"
game_stderr
[[ $(game_stderr | grep -c '') -eq 1 ]] || fail "not one line on standard error"
game_stderr | grep -qxF "gobix: sound: $says" || fail "not the line: gobix: sound: $says"
echo "faults.stuck_sound.$case: passed"
