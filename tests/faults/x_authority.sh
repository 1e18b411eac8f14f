#!/usr/bin/env bash
# An X authority file that is no regular file holds the start no longer than a moment: the game
# says in one line that it goes on without it, and an X server that lets the user in without a
# cookie shows its title window; one that wants the cookie refuses it, and the game says so and
# ends with status 1. (The X libraries opened such a file and waited on it for ever.)
#   env_fifo   XAUTHORITY names a FIFO that nothing writes to
#   env_zero   XAUTHORITY=/dev/zero, which never ends
#   home_fifo  no XAUTHORITY, and ~/.Xauthority is a FIFO
#   refused    XAUTHORITY names a FIFO, and the server lets in only the cookie's holders
# (The X server is told with xhost to let the user in by name, as desktop sessions do.)
# Usage: x_authority.sh BUILD_DIR CASE
set -euo pipefail
case=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x-lib.sh"
x_test "$@"

mkdir -p "$work/game" "$work/home"
cp -r "$build/gobixone" "$work/game/"
export SDL_AUDIODRIVER=dummy
mkfifo "$work/fifo"
[[ $case == refused ]] || xhost "+si:localuser:$(id -un)" >/dev/null
case $case in
  env_fifo | refused) file=$work/fifo settings=(XAUTHORITY="$file") ;;
  env_zero) file=/dev/zero settings=(XAUTHORITY="$file") ;;
  home_fifo)
    file=$work/home/.Xauthority
    mkfifo "$file"
    settings=(-u XAUTHORITY HOME="$work/home") ;;
  *) fail "unknown case $case" ;;
esac
said="gobix: the X authority file $file is not a regular file: going on without it"

start=$(date +%s%N)
if [[ $case == refused ]]; then
  (cd "$work/game" && exec env "${settings[@]}" timeout 30 "$build/gobix") 2>"$work/stderr" || status=$?
  took=$((($(date +%s%N) - start) / 1000000))
  echo "status ${status:-0} after $took ms, standard error:"
  cat "$work/stderr"
  [[ ${status:-0} -eq 1 ]] || fail "status ${status:-0} instead of 1"
  [[ $(head -n 1 "$work/stderr") == "$said" ]] || fail "not the line about the file first"
  # (The X library prints the server's refusal itself, in its own words, before Qt gives up.)
  [[ $(tail -n 1 "$work/stderr") == "gobix: no display: could not connect to display $DISPLAY" ]] ||
    fail "not the line saying the display refused the game last"
else
  start_game "$work/game" env "${settings[@]}" "$build/gobix"
  echo "title shown $((($(date +%s%N) - start) / 1000000)) ms after start; standard error:"
  cat "$work/stderr"
  [[ $(cat "$work/stderr") == "$said" ]] || fail "not the one line '$said'"
fi
echo "faults.x_authority.$case: passed"
