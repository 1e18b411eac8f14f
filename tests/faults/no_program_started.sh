#!/usr/bin/env bash
# A session of the real program under strace (title, "GO !", some keys, Escape) makes exactly one
# execve, its own, and creates no process; a running session bus is still used.
#   no_bus             no session bus at all, PATH ending in ':' and a planted ./dbus-launch in
#                      the current directory (libdbus used to run it to start a bus, twice)
#   launcher_in_path   no session bus, a dbus-launch first in PATH
#   autolaunch_address DBUS_SESSION_BUS_ADDRESS=autolaunch: asks for the launcher outright
#   bus_address        a session bus named by DBUS_SESSION_BUS_ADDRESS: the game connects to it
#   runtime_bus        a session bus at $XDG_RUNTIME_DIR/bus and no address: the game connects
#   no_runtime_dir     XDG_RUNTIME_DIR unset, the login manager's /run/user/UID present (made in a
#                      private mount namespace): Qt creates no $TMPDIR/runtime-$USER
# Usage: no_program_started.sh BUILD_DIR CASE SANITIZED(ON/OFF)
set -euo pipefail
case=$2
. "$(dirname "$0")/../x-lib.sh"
skip_when_sanitized "${3:-OFF}" "the sanitizers' own start-up under strace is too slow and traced by it"
x_test "$@"

game_dir=$work/game
mkdir -p "$game_dir" "$work/bin" "$work/tmp"
cp -r "$build/gobixone" "$game_dir/"
export SDL_AUDIODRIVER=dummy TMPDIR=$work/tmp
unset DBUS_SESSION_BUS_ADDRESS
# A launcher that leaves a mark wherever it is found.
plant() {
  printf '#!/bin/sh\necho "$0" >>"%s/LAUNCHED"\n' "$work" >"$1/dbus-launch"
  chmod +x "$1/dbus-launch"
}
plant "$game_dir"
plant "$work/bin"
start_bus() {  # start_bus SOCKET: a private session bus listening there
  dbus-daemon --session --nofork --address="unix:path=$1" --print-address=3 3>"$work/bus-address" &
  kill_at_exit $!
  wait_for 30 "dbus-daemon did not start" test -S "$1"
}

command=(strace -f -qq -e trace=execve,fork,vfork,clone,clone3,connect -o "$work/trace" "$build/gobix")
expect_bus=""
case $case in
  no_bus) export PATH="/usr/bin:/bin:" ;;
  launcher_in_path) export PATH="$work/bin:/usr/bin:/bin" ;;
  autolaunch_address) export DBUS_SESSION_BUS_ADDRESS=autolaunch: PATH="$work/bin:/usr/bin:/bin:" ;;
  bus_address)
    start_bus "$work/session-bus"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/session-bus" PATH="/usr/bin:/bin:"
    expect_bus=$work/session-bus ;;
  runtime_bus)
    start_bus "$XDG_RUNTIME_DIR/bus"
    export PATH="/usr/bin:/bin:"
    expect_bus=$XDG_RUNTIME_DIR/bus ;;
  no_runtime_dir)
    private_mounts
    unset XDG_RUNTIME_DIR
    # strace runs inside the namespace, so it traces the game alone.
    command=("${ns[@]}" sh -c 'mount -t tmpfs -o mode=755 tmpfs /run &&
      mkdir -m 700 -p "/run/user/$(id -u)" && exec "$@"' - "${command[@]}") ;;
  *) fail "unknown case $case" ;;
esac

start_game "$game_dir" "${command[@]}"
open_board
check_board
play_and_escape

execs=$(grep -c 'execve(' "$work/trace" || true)
echo "execve calls: $execs"
grep 'execve(' "$work/trace" | cut -c1-160
# Threads are clones that share the memory; a clone without CLONE_THREAD is a new process.
forks=$(grep -E '(clone3?|fork|vfork)\(' "$work/trace" | grep -vc 'CLONE_THREAD' || true)
echo "new processes: $forks"
((execs == 1)) || fail "$execs execve calls, not only the game's own"
[[ ! -e $work/LAUNCHED ]] || fail "a planted dbus-launch ran: $(cat "$work/LAUNCHED")"
((forks == 0)) || fail "the game started $forks processes"
if [[ -n $expect_bus ]]; then
  grep -q "connect(.*$expect_bus" "$work/trace" || fail "the game did not connect to the session bus"
  echo "connected to the session bus at $expect_bus"
fi
if [[ $case == no_runtime_dir ]]; then
  created=$(find "$work/tmp" -mindepth 1 -maxdepth 1)
  [[ -z $created ]] || fail "created in TMPDIR: $created"
  grep -q 'XDG_RUNTIME_DIR not set' "$work/stderr" && fail "Qt still looked for a runtime folder"
fi
echo "standard error:"
cat "$work/stderr"
echo "faults.no_program_started.$case: passed"
