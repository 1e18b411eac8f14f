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
build=$(cd "$1" && pwd)
case=$2
. "$(dirname "$0")/../x-lib.sh"
in_xvfb "$0" "$build" "$case"
start_x

game_dir=$work/game
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/device.raw
with_sounds() { mkdir -p "$game_dir" && cp -r "$build/gobixone" "$game_dir/"; }
# Runs the rest in a private mount namespace, where mounts vanish with the process.
private_mounts() {
  if unshare --mount true 2>/dev/null; then
    echo unshare --mount --propagation private
  elif unshare --user --map-root-user --mount true 2>/dev/null; then
    echo unshare --user --map-root-user --mount --propagation private
  else
    echo "SKIPPED: no private mount namespace here (neither root nor user namespaces)"
    exit 77
  fi
}
# What the game itself says: SDL's disk driver, the tests' own choice, announces itself.
game_stderr() { grep -v -e '^CRITICAL: You are using the SDL disk' -e '^CRITICAL:  Writing to file' "$work/stderr" || true; }
stderr_lines() { game_stderr | grep -c '' || true; }
heard() { [[ -s $SDL_DISKAUDIOFILE ]] && peak_of_raw "$SDL_DISKAUDIOFILE" || echo 0; }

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
    read -ra ns < <(private_mounts)
    command=("${ns[@]}" sh -c 'mount --bind "$1" /usr/share/sounds/sf2 && exec "$2"' - \
      "$work/no-fonts" "$build/gobix") ;;
  odd_directory)
    game_dir=$work/$'x;touch PWNED;$(touch PWNED2)\'"\xc3\xa9 `touch PWNED3`\n a\\b'
    with_sounds ;;
  read_only_directory)
    with_sounds
    chmod -R a-w "$game_dir"
    read -ra ns < <(private_mounts)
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
sleep 1.5
title_peak=$(heard)
[[ $(count_colour "$title" 40x100+600+250 "#FF0000") -eq 4000 ]] || fail "the title window is not red"
go=$(date +%s%N)
open_board
check_board
echo "board drawn $((($(date +%s%N) - go) / 1000000)) ms after GO"
sleep 0.5
board_peak=$(heard)  # the level's start sound, before any key could beep
if [[ $case == deleted_directory ]]; then  # what is heard in the next half second
  from=$(stat -c %s "$SDL_DISKAUDIOFILE")
  sleep 0.5
  tail -c +$((from + 1)) "$SDL_DISKAUDIOFILE" | head -c $(($(stat -c %s "$SDL_DISKAUDIOFILE") - from)) >"$work/after-go.raw"
  after_go_peak=$(peak_of_raw "$work/after-go.raw")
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
