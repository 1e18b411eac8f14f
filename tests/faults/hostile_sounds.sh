#!/usr/bin/env bash
# The real program under Xvfb with one hostile file in gobixone/ (written by write_hostile_sounds):
# the title shows, "GO !" opens the board at once, the game plays on, Escape ends it at once with
# status 0, one line on standard error names the file, and the peak resident memory stays within
# the game's usual figure (80 MB).
#   title_1hz           Excelsor.mid is a 1 Hz WAV of 48,696 samples (the converter overran the
#                       heap: status 139 before the title showed)
#   level_start_1hz     short34.wav is a 1 Hz WAV of 24,348 samples (status 134 at "GO !")
#   level_start_1gb     short34.wav is a 3 KB WAV at 1 Hz (1 GB of memory, a 7 s freeze)
#   level_start_47s     short34.wav is the largest WAV accepted, 47 s at 8 kHz: it plays
#   level_start_two_formats  short34.wav has two format chunks over 8 MiB of data: judged 10.9 s
#                       by the second, decoded for 1,048 s by the first (493 MB, "GO !" 1.5 s)
#   capture_644_bytes   silly.wav is 644 bytes at 1 Hz, ten minutes long (the board froze for
#                       good at the first capture)
#   title_note_flood    Excelsor.mid holds 3.1 million notes at its first tick (FluidSynth held
#                       SDL's audio lock for 30 s: "GO !" took 28.8 s, 1.1 GB on standard error)
#   capture_endless_midi  silly.wav is a 44-byte MIDI file of one note lasting 142 million years:
#                       the capture holds the game for silly.wav's own length only, whatever
#                       the file holds, and Escape then ends it
# Usage: hostile_sounds.sh BUILD_DIR CASE SANITIZED(ON/OFF)
set -euo pipefail
case=$2
sanitized=${3:-OFF}
. "$(dirname "$0")/../x-lib.sh"
x_test "$@"

game_dir=$work/game
mkdir -p "$game_dir"
cp -r "$build/gobixone" "$game_dir/"
"$build/write_hostile_sounds" "$work/hostile" >/dev/null
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/device.raw
game_stderr() { grep -v -e '^CRITICAL: You are using the SDL disk' -e '^CRITICAL:  Writing to file' "$work/stderr" || true; }
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$game/status"; }

case $case in
  title_1hz) target=Excelsor.mid hostile=rate_1_hz_48696_frames ;;
  title_note_flood) target=Excelsor.mid hostile=midi_3_million_notes_at_once ;;
  level_start_1hz) target=short34.wav hostile=rate_1_hz_24348_frames ;;
  level_start_1gb) target=short34.wav hostile=rate_1_hz_3000_frames ;;
  level_start_47s) target=short34.wav hostile=decoded_at_8_MiB ;;
  level_start_two_formats) target=short34.wav hostile=two_format_chunks_8_MiB ;;
  capture_644_bytes) target=silly.wav hostile=rate_1_hz_644_bytes ;;
  capture_endless_midi) target=silly.wav hostile=endless_midi ;;
  *) fail "unknown case $case" ;;
esac
cp "$work/hostile/$hostile.wav" "$game_dir/gobixone/$target"

start_game "$game_dir"
go=$(date +%s%N)
open_board
check_board
echo "board drawn $((($(date +%s%N) - go) / 1000000)) ms after GO"
(($(date +%s%N) - go < 3000000000)) || fail "the board took more than 3 s"
# The player stands still: a head catches it 5.85 s after the level starts, and the third lives
# icon (x = 112) turns into floor.
caught() { [[ $(count_colour "$board" 32x32+112+0 "#0000FF") -eq 1024 ]]; }
if [[ $target == silly.wav ]]; then
  wait_for 60 "no capture" caught
fi
peak=$(peak_kib)
if [[ $case == capture_endless_midi ]]; then
  xdotool windowactivate --sync "$board" key Escape
  wait_exit "$game" 70
  held=$((($(date +%s%N) - go) / 1000000))
  echo "Escape pressed during the capture's wait ended the program ${held} ms after GO"
  [[ $status -eq 0 ]] || fail "status $status"
  # The bound tells the capture's own 2 s from the file's length or the longest wait (60 s); its
  # margin leaves a loaded machine time to start the game and to end it.
  ((held < 5850 + 2007 + 20000)) || fail "the capture held the game past its own length"
else
  play_and_escape
fi
echo "peak resident memory: $((peak / 1024)) MiB"
echo "standard error:"
game_stderr
lines=$(game_stderr | grep -c '' || true)
((lines <= 1)) || fail "$lines lines on standard error"
case $case in
  level_start_47s) ((lines == 0)) || fail "the largest accepted file was refused" ;;
  capture_endless_midi) ;;
  title_note_flood)
    game_stderr | grep -q "gobixone/$target is not a playable MIDI file: " || fail "no line naming $target" ;;
  *) game_stderr | grep -q "gobixone/$target is not a playable WAV file: " || fail "no line naming $target" ;;
esac
# AddressSanitizer's allocator keeps freed memory aside: resident memory says nothing there.
if [[ $sanitized != ON ]]; then
  ((peak < 80 * 1024)) || fail "peak resident memory $((peak / 1024)) MiB, above 80 MB"
fi
echo "faults.hostile_sounds.$case: passed"
