#!/usr/bin/env bash
# A display server that takes the connection and never answers holds the game's start no longer
# than the probe's deadline: the game says so in one line ("gobix: no display: the ... display
# ... did not answer within 2 s") and ends with status 1, before Qt ever connects.
#   x_abstract  DISPLAY=:N, a silent listener on the abstract socket /tmp/.X11-unix/XN
#   x_socket    DISPLAY=:N, a silent listener on the socket file /tmp/.X11-unix/XN
#   x_tcp       DISPLAY=127.0.0.1:N, a silent listener on port 6000 + N
#   wayland     no DISPLAY, WAYLAND_DISPLAY naming a silent socket in the runtime folder
#   x_after_probe  DISPLAY=:N, a listener on the abstract socket that answers the first client
#               (the game's probe) and stays silent on the next (Qt's own connection): the start's
#               bound ends the game instead, with "gobix: no display: the title window was not
#               shown within 10 s"
# Usage: silent_display.sh BUILD_DIR CASE
set -uo pipefail
build=$(cd "$1" && pwd)
case=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
listener=""
socket_file=""
trap 'kill $listener 2>/dev/null; rm -f "$socket_file"; rm -rf "$work"' EXIT
fail() { echo "FAIL ($case): $*" >&2; exit 1; }

# A display number that nothing uses on this machine: no socket of that name, no port.
free_display() {
  local n
  for n in $(shuf -i 700-900 -n 50); do
    [[ -e /tmp/.X11-unix/X$n ]] && continue
    grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix && continue
    grep -qi ":$(printf %04X $((6000 + n))) " /proc/net/tcp /proc/net/tcp6 && continue
    echo "$n"
    return
  done
  fail "no free display number"
}

mkdir -m 700 "$work/runtime"
n=$(free_display)
settings=()
mode=""
said='the (X|Wayland) display .* took the connection but did not answer within 2 s'
case $case in
  x_abstract) transport=abstract address=/tmp/.X11-unix/X$n settings=(DISPLAY=:$n) ;;
  x_socket)
    transport=path address=/tmp/.X11-unix/X$n settings=(DISPLAY=:$n)
    socket_file=$address ;;
  x_tcp) transport=tcp address=$((6000 + n)) settings=(DISPLAY=127.0.0.1:$n) ;;
  wayland) transport=path address=$work/runtime/wayland-gobix settings=(WAYLAND_DISPLAY=wayland-gobix) ;;
  x_after_probe)
    transport=abstract address=/tmp/.X11-unix/X$n settings=(DISPLAY=:$n) mode=first
    said='the title window was not shown within 10 s' ;;
  *) fail "unknown case" ;;
esac
coproc LISTENER { exec "$here/silent_display.py" "$transport" "$address" $mode; }
listener=$LISTENER_PID
# A loaded machine can take seconds to start python.
read -r -t 30 ready <&"${LISTENER[0]}"
[[ ${ready:-} == listening ]] || fail "the silent listener did not start"

cd "$work"
start=$(date +%s%N)
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" \
  SDL_AUDIODRIVER=dummy "${settings[@]}" timeout 20 "$build/gobix" >"$work/stdout" 2>"$work/stderr"
status=$?
took=$((($(date +%s%N) - start) / 1000000))
echo "${settings[*]}: status $status after $took ms, stderr: $(cat "$work/stderr")"
((status == 1)) || fail "status $status instead of 1"
[[ $(grep -c '' "$work/stderr") -eq 1 ]] || fail "not one line on standard error"
grep -Eq "^gobix: no display: $said\$" "$work/stderr" || fail "not the line about the silent display"
echo "faults.silent_display.$case: passed"
