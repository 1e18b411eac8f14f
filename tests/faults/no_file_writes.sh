#!/usr/bin/env bash
# A scripted session of the real program under strace (title, "GO !", some keys, Escape) runs no
# program (one execve, its own), opens no file for writing and creates, removes or renames
# nothing, except in /dev and in the folders
# given to it for that: HOME, XDG_CACHE_HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, TMPDIR and
# XDG_RUNTIME_DIR all point into this test's own temporary folder, so whatever Qt, X11,
# fontconfig or SDL keep there is allowed and nothing else is. /dev is allowed because the
# libraries open /dev/null read-write.
# Usage: no_file_writes.sh BUILD_DIR SANITIZED(ON/OFF)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x-lib.sh"
skip_when_sanitized "${2:-OFF}" "the sanitizers' own start-up under strace is too slow and traced by it"
x_test "$@"

allowed=("$work/home" "$work/cache" "$work/config" "$work/data" "$work/tmp" "$XDG_RUNTIME_DIR")
mkdir -p "${allowed[@]}" "$work/game"
cp -r "$build/gobixone" "$work/game/"
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data TMPDIR=$work/tmp SDL_AUDIODRIVER=dummy

start_game "$work/game" strace -f -qq -y -e trace=%file -o "$work/trace" "$build/gobix"
open_board
check_board
play_and_escape
echo "strace saw $(grep -c '' "$work/trace") file calls"
"$here/file_writes.py" "$work/trace" "${allowed[@]}" || fail "the game changed files"
# The game starts no program: its own execve is the only one (no_program_started.sh tries harder).
execs=$(grep -c 'execve(' "$work/trace" || true)
((execs == 1)) || fail "$execs execve calls: $(grep 'execve(' "$work/trace" | cut -c1-120)"
echo "faults.no_file_writes: passed"
