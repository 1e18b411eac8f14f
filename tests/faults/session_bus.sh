#!/usr/bin/env bash
# A session bus, however broken, holds the title window back no more than a moment, and a
# healthy one still serves the game's accessibility.
#   mute     a bus that takes the connection and never answers (Qt's accessibility bridge used
#            to wait on it for good)
#   greets   a bus that answers the authentication and then goes silent
#   healthy  a real dbus-daemon with the accessibility bus launcher, accessibility switched on:
#            the game asks it for the accessibility bus's address, as Qt does
# The broken buses are named by DBUS_SESSION_BUS_ADDRESS; the game says in one line that it
# goes on without the bus, shows its title, opens the board and plays.
# Usage: session_bus.sh BUILD_DIR CASE
set -euo pipefail
case=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x-lib.sh"
x_test "$@"

mkdir -p "$work/game"
cp -r "$build/gobixone" "$work/game/"
export SDL_AUDIODRIVER=dummy
bus=$work/bus
case $case in
  mute | greets)
    "$here/broken_bus.py" "$case" "$bus" &
    kill_at_exit $! ;;
  healthy)
    dbus-daemon --session --nofork --address="unix:path=$bus" 2>/dev/null &
    kill_at_exit $! ;;
  *) fail "unknown case $case" ;;
esac
wait_for 30 "no socket at $bus" test -S "$bus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$bus"
if [[ $case == healthy ]]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  kill_at_exit $!
  for _ in $(seq 100); do
    dbus-send --bus="$DBUS_SESSION_BUS_ADDRESS" --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && break
    sleep 0.1
  done
  dbus-send --bus="$DBUS_SESSION_BUS_ADDRESS" --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
    >/dev/null || fail "the accessibility bus launcher did not start"
  dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" >"$work/monitor" 2>&1 &
  kill_at_exit $!
  for _ in $(seq 100); do  # it tells of its own connection first
    [[ -s $work/monitor ]] && break
    sleep 0.1
  done
  [[ -s $work/monitor ]] || fail "dbus-monitor did not start"
fi

start=$(date +%s%N)
start_game "$work/game"
echo "title shown $((($(date +%s%N) - start) / 1000000)) ms after start"
open_board
check_board
play_and_escape
echo "standard error:"
cat "$work/stderr"
if [[ $case == healthy ]]; then
  grep -a 'interface=org.a11y.Bus' "$work/monitor" | grep -q 'member=GetAddress' || fail "the game never asked for the accessibility bus"
  [[ ! -s $work/stderr ]] || fail "the game complained about a healthy bus"
else
  [[ $(grep -c '' "$work/stderr") -eq 1 ]] &&
    grep -qx "gobix: the session bus at unix:path=$bus did not answer: going on without it" "$work/stderr" ||
    fail "not the one line about the silent bus"
fi
echo "faults.session_bus.$case: passed"
