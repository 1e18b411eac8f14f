#!/usr/bin/env bash
# Without a display the program says so in one line ("gobix: no display: ...") and ends with
# status 1, without dumping core: no display named at all, an empty one, one where no X server
# listens, Qt told to use X without a display, and a Wayland display that cannot be reached
# (whether no compositor listens or this Qt has no Wayland support), named as such.
# Usage: no_display.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ulimit -c unlimited 2>/dev/null || true
failures=0

cases=(
  "nothing|"
  "empty DISPLAY|DISPLAY="
  "DISPLAY with no server|DISPLAY=:987"
  "X platform without DISPLAY|QT_QPA_PLATFORM=xcb"
  "only WAYLAND_DISPLAY|WAYLAND_DISPLAY=gobix-none XDG_RUNTIME_DIR=$work|could not connect to display gobix-none"
  "Wayland platform asked|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=gobix-none XDG_RUNTIME_DIR=$work|could not connect to display gobix-none"
  "Wayland without a runtime folder|WAYLAND_DISPLAY=gobix-none|could not connect to display gobix-none (XDG_RUNTIME_DIR is not set)"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name settings says <<<"$entry"
  # shellcheck disable=SC2086  # the settings are words on purpose
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR $settings SDL_AUDIODRIVER=dummy \
    timeout 20 "$build/gobix" >"$work/stdout" 2>"$work/stderr"
  status=$?
  lines=$(grep -c '' "$work/stderr")
  echo "$name: status $status, stderr: $(cat "$work/stderr")"
  problem=""
  [[ $status -eq 1 ]] || problem="status $status instead of 1"
  [[ $lines -eq 1 ]] || problem="$problem; $lines lines on standard error"
  grep -q "^gobix: no display: .*${says:-}" "$work/stderr" ||
    problem="$problem; no 'gobix: no display: ${says:-}' line"
  compgen -G "$work/core*" >/dev/null && problem="$problem; a core file" && rm -f "$work"/core*
  if [[ -n $problem ]]; then
    echo "FAIL ($name): ${problem#; }" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0)) && echo "faults.no_display: ${#cases[@]} cases passed"
exit $((failures > 0))
