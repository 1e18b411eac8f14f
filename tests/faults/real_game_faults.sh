#!/usr/bin/env bash
# The real program under Xvfb with something wrong around it; in every case the title shows,
# "GO !" opens the board, the arrows play and Escape ends the program with status 0.
#   no_sounds_folder   no gobixone/ at all: a silent game, one line per missing file
#   no_audio_device    SDL asked for a driver that does not exist: at most one line
#   alsa_without_card  ALSA with a configuration that names no card: at most one line
#   no_sound_font      the sound font's folder hidden (a private mount namespace): the title
#                      music is silent, the game's WAV sounds are heard
#   odd_directory      a current directory named with shell syntax, quotes, a newline, an
#                      accent and a backslash: the sounds are heard and nothing is run
#   read_only_directory  the current directory mounted read-only: the game plays and is heard
#   deleted_directory  the current directory deleted once the title shows (the game removed while
#                      it runs): "GO !" still stops the title music, the sounds fail with a line
#                      each, and no sound is looked for anywhere else (not in /gobixone/)
# Usage: real_game_faults.sh BUILD_DIR CASE
set -euo pipefail
case=$2
. "$(dirname "$0")/../x-lib.sh"
x_test "$@"

game_dir=$work/game
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/device.raw
with_sounds() { mkdir -p "$game_dir" && cp -r "$build/gobixone" "$game_dir/"; }
# What the game itself says: SDL's disk driver, the tests' own choice, announces itself.
game_stderr() { grep -v -e '^CRITICAL: You are using the SDL disk' -e '^CRITICAL:  Writing to file' "$work/stderr" || true; }
stderr_lines() { game_stderr | grep -c '' || true; }
heard() { [[ -s $SDL_DISKAUDIOFILE ]] && peak_of_raw "$SDL_DISKAUDIOFILE" || echo 0; }
heard_above() { (($(heard) > $1)); }
said() { game_stderr | grep -q "$1"; }
device_bytes() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
# The device writes 44,100 frames of two 16-bit samples a second while it is open.
kBytesPerSecond=176400

command=("$build/gobix")
case $case in
  no_sounds_folder) mkdir "$game_dir" ;;
  no_audio_device) with_sounds; export SDL_AUDIODRIVER=nonexistent ;;
  alsa_without_card)
    with_sounds
    : >"$work/asound.conf"
    export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$work/asound.conf ;;
  no_sound_font)
    with_sounds
    mkdir "$work/no-fonts"
    private_mounts
    command=("${ns[@]}" sh -c 'mount --bind "$1" /usr/share/sounds/sf2 && exec "$2"' - \
      "$work/no-fonts" "$build/gobix") ;;
  odd_directory)
    game_dir=$work/$'x;touch PWNED;$(touch PWNED2)\'"\xc3\xa9 `touch PWNED3`\n a\\b'
    with_sounds ;;
  read_only_directory)
    with_sounds
    chmod -R a-w "$game_dir"
    private_mounts
    command=("${ns[@]}" sh -c \
      'mount --bind -o ro "$1" "$1" && ! touch "$1/probe" 2>/dev/null && cd "$1" && exec "$2"' - \
      "$game_dir" "$build/gobix") ;;
  deleted_directory)
    with_sounds
    command=(strace -f -qq -e trace=%file -o "$work/trace" "$build/gobix") ;;
  *) fail "unknown case $case" ;;
esac

start_game "$game_dir" "${command[@]}"
[[ $case == deleted_directory ]] && rm -r "$game_dir"
wait_title_red
# The title music, where it can be heard; without a sound font, once the game said so.
case $case in
  odd_directory | read_only_directory) wait_for 30 "the title music was not heard" heard_above 1000 ;;
  no_sound_font) wait_for 30 "nothing said about the sound font" said 'no sound font' ;;
esac
title_peak=$(heard)
go=$(date +%s%N)
open_board
check_board
echo "board drawn $((($(date +%s%N) - go) / 1000000)) ms after GO"
# The level's start sound (short34.wav), before any key could beep: heard, or said to be missing.
case $case in
  no_sound_font | odd_directory | read_only_directory)
    wait_for 30 "the game's sounds were not heard" heard_above 1000 ;;
  no_sounds_folder | deleted_directory) wait_for 30 "nothing said about short34.wav" said short34.wav ;;
esac
board_peak=$(heard)
if [[ $case == deleted_directory ]]; then
  # What the device plays next: half a second of it, or less if it closes for want of sound.
  from=$(device_bytes)
  deadline=$((SECONDS + 5))
  while (($(device_bytes) - from < kBytesPerSecond / 2 && SECONDS < deadline)); do sleep 0.1; done
  # Read with one command: a pipe's reader that stops early would end its writer by SIGPIPE, and
  # pipefail would end the test there without a word whenever the device had written on.
  dd if="$SDL_DISKAUDIOFILE" of="$work/after-go.raw" iflag=skip_bytes,count_bytes skip="$from" \
    count=$((kBytesPerSecond / 2)) status=none
  after_go_peak=$(peak_of_raw "$work/after-go.raw")
  echo "after GO: $(stat -c %s "$work/after-go.raw") bytes of the device's output, loudest $after_go_peak"
fi
play_and_escape
game_peak=$(heard)
echo "loudest sample: $title_peak on the title, $board_peak at the level start, $game_peak by the end"
echo "standard error ($(stderr_lines) lines):"
game_stderr

case $case in
  no_sounds_folder)
    [[ $board_peak -eq 0 ]] || fail "something was heard without sounds"
    game_stderr | grep -qv '^gobix: sound: cannot open .*/gobixone/' &&
      fail "a line on stderr is not about a missing sound"
    (($(stderr_lines) <= 6)) || fail "more lines than missing sounds" ;;
  no_audio_device | alsa_without_card)
    (($(stderr_lines) <= 1)) || fail "more than one line on standard error"
    game_stderr | grep -qv '^gobix: sound: no audio device' && fail "an unexpected line" ;;
  no_sound_font)
    [[ $title_peak -eq 0 ]] || fail "the title music was heard without a sound font"
    [[ $board_peak -gt 1000 ]] || fail "the game's sounds were not heard"
    [[ $(stderr_lines) -eq 1 ]] && game_stderr | grep -q 'no sound font' ||
      fail "expected one line about the sound font" ;;
  odd_directory)
    [[ $title_peak -gt 1000 && $board_peak -gt 1000 ]] || fail "the sounds were not found"
    [[ $(stderr_lines) -eq 0 ]] || fail "the game complained"
    found=$(find "$work" "$build" /tmp "${HOME:-/root}" / -maxdepth 1 -name 'PWNED*' 2>/dev/null)
    [[ -z $found ]] || fail "the directory name was run: $found" ;;
  read_only_directory)
    [[ $title_peak -gt 1000 && $board_peak -gt 1000 ]] || fail "the sounds were not heard"
    [[ $(stderr_lines) -eq 0 ]] || fail "the game complained" ;;
  deleted_directory)
    # Sounds asked for after the folder went: short34.wav when the board opens; others may follow.
    grep -F gobixone "$work/trace" | grep -v Excelsor | cut -c1-150 | head -5
    elsewhere=$(grep -F gobixone "$work/trace" | grep -v -e "\"$game_dir/gobixone" || true)
    [[ -z $elsewhere ]] || fail "a sound was looked for outside the game's folder: $elsewhere"
    game_stderr | grep -q 'short34.wav' || fail "no line about the sound that could not be read"
    game_stderr | grep -qv "^gobix: sound: cannot open $game_dir/gobixone/" && fail "an unexpected line"
    [[ $after_go_peak -eq 0 ]] || fail "the title music played on after GO (peak $after_go_peak)"
    (($(stderr_lines) <= 6)) || fail "more lines than sounds" ;;
esac
echo "faults.$case: passed"
