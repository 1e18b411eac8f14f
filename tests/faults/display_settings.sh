#!/usr/bin/env bash
# Display settings that a bare Qt program crashes on, shows no window with, or swells on are
# refused before Qt starts: one line on standard error naming the setting, status 1, no core.
# An 8-bit X screen (Qt crashed when the game window opened), QT_SCALE_FACTOR below 0.25 or
# above 8, zero, negative, not a number or infinite, and a screen that Qt scales by such a
# factor (QT_SCREEN_SCALE_FACTORS, or a font resolution past 768 dpi: QT_FONT_DPI).
# Settings inside the range start the game as before.
# Usage: display_settings.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/../x-lib.sh"
work=$(mktemp -d)
cd "$work"
ulimit -c unlimited 2>/dev/null || true
failures=0
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# expect_refused WHAT SAYS COMMAND...: status 1, the one line SAYS, no core file
expect_refused() {
  local what=$1 says=$2
  shift 2
  "$@" >"$work/stdout" 2>"$work/stderr"
  local status=$? problem=""
  echo "$what: status $status, stderr: $(head -c 300 "$work/stderr")"
  [[ $status -eq 1 ]] || problem="status $status instead of 1"
  [[ $(grep -c '' "$work/stderr") -eq 1 && $(cat "$work/stderr") == "$says" ]] ||
    problem="$problem; not the one line '$says'"
  compgen -G "$work/core*" >/dev/null && problem="$problem; a core file" && rm -f "$work"/core*
  if [[ -n $problem ]]; then
    echo "FAIL ($what): ${problem#; }" >&2
    failures=$((failures + 1))
  fi
}

# The factor is checked before Qt looks for the display: no X server is needed.
for factor in -1 0 nan inf -inf 1000 8.01 0.24 0.01 1e400 abc 2x $'1\n2'; do
  shown=${factor//$'\n'/?}
  expect_refused "QT_SCALE_FACTOR='$shown'" \
    "gobix: QT_SCALE_FACTOR must be a number from 0.25 to 8, not '$shown'" \
    env DISPLAY=:987 QT_SCALE_FACTOR="$factor" timeout 20 "$build/gobix"
done

# on_screen SCREEN COMMAND...: COMMAND on a private X server of one screen SCREEN (WxHxDEPTH),
# ending with COMMAND's own status; the server ends with it.
on_screen() {
  (
    exit_pids=()
    trap 'kill "${exit_pids[@]}" 2>/dev/null; rm -rf "${x_folder:-}"' EXIT
    start_xvfb "$1"
    shift
    "$@"
  )
}

# title_shows [SETTING...]: the game, started with the settings, shows its title window within
# 30 s (and is ended then); status 1 if it ends or shows none.
title_shows() {
  env "$@" "$build/gobix" 2>"$work/stderr" &
  local game=$!
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name '^Kilto Club 1996$' >/dev/null 2>&1 && { kill $game; return 0; }
    kill -0 $game 2>/dev/null || return 1
    sleep 0.1
  done
  kill $game
  return 1
}

# expect_title SCREEN [SETTING...]: the title window shows on an X screen SCREEN (WxHxDEPTH).
expect_title() {
  local screen=$1
  shift
  if ! on_screen "$screen" title_shows "$@"; then
    echo "FAIL ($screen $*): no title window; stderr: $(head -c 300 "$work/stderr")" >&2
    failures=$((failures + 1))
  else
    echo "$screen $*: the title window shows"
  fi
}
for factor in 0.25 1.5 " 2 " 8; do
  expect_title 800x600x24 QT_SCALE_FACTOR="$factor"
done
expect_title 800x600x24 QT_SCREEN_SCALE_FACTORS=2 QT_FONT_DPI=192
expect_title 800x600x16

expect_refused "an 8-bit screen" \
  "gobix: no display: the screen shows 8-bit colour, the game needs 15 bits or more" \
  on_screen 800x600x8 timeout 30 "$build/gobix"
# What Qt makes of the screen: a scale or a font resolution that would take gigabytes.
for entry in "QT_SCREEN_SCALE_FACTORS=1000|scale is 1000" "QT_SCREEN_SCALE_FACTORS=0.01|scale is 0.01" \
  "QT_SCALE_FACTOR=8 QT_SCREEN_SCALE_FACTORS=2|scale is 16" "QT_FONT_DPI=100000|scale is 1041.67"; do
  IFS='|' read -r settings says <<<"$entry"
  says="gobix: the screen's $says, not from 0.25 to 8 (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI, Xft.dpi)"
  # shellcheck disable=SC2086  # the settings are words on purpose
  expect_refused "$settings" "$says" on_screen 800x600x24 env $settings timeout 30 "$build/gobix"
done

((failures == 0)) && echo "faults.display_settings: every setting refused in one line, every good one taken"
exit $((failures > 0))
