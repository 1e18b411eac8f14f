#!/usr/bin/env bash
# scripts/install-deps --print lists what it would install and installs nothing. On a machine
# where dpkg knows no package (a stand-in dpkg-query), with a PATH that holds a given set of
# commands: nodejs and npm are listed when PATH has no node and no npm (as on a fresh Debian 12,
# where emscripten brings nodejs but nothing brings npm), each left out when PATH has it; --run
# lists only what building and playing the game needs, without them. Neither sudo nor apt-get
# is ever run.
# Usage: install_deps_test.sh SOURCE_DIR
set -euo pipefail
script=$1/scripts/install-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A folder of commands for PATH: bash, a dpkg-query that knows no package, and sudo and apt-get
# that leave a mark; then the commands named.
commands() {
  local bin=$work/bin-$1
  shift
  mkdir -p "$bin"
  ln -s "$(command -v bash)" "$bin/bash"
  printf '#!%s\nexit 1\n' "$(command -v bash)" >"$bin/dpkg-query"
  for tool in sudo apt-get "$@"; do
    printf '#!%s\necho "$0 $*" >>"%s/ran"\n' "$(command -v bash)" "$work" >"$bin/$tool"
  done
  chmod +x "$bin"/*
  echo "$bin"
}

# expect NAME PATH_COMMANDS OPTIONS LISTED NOT_LISTED
expect() {
  local name=$1 bin listed
  bin=$(commands "$name" $2)
  rm -f "$work/ran"
  if ! listed=$(env -i PATH="$bin" HOME="$work" bash "$script" $3 2>"$work/stderr"); then
    echo "FAIL ($name): install-deps $3 failed: $(cat "$work/stderr")" >&2
    failures=$((failures + 1))
    return
  fi
  local problem=""
  for p in $4; do grep -qx "$p" <<<"$listed" || problem="$problem; $p not listed"; done
  for p in $5; do grep -qx "$p" <<<"$listed" && problem="$problem; $p listed"; done
  [[ -e $work/ran ]] && problem="$problem; it ran: $(cat "$work/ran")"
  if [[ -n $problem ]]; then
    echo "FAIL ($name): ${problem#; }" >&2
    failures=$((failures + 1))
  else
    echo "$name: $(grep -c '' <<<"$listed") packages listed"
  fi
}

expect "no node, no npm" "" --print "nodejs npm cmake libgtest-dev xvfb" ""
expect "node, no npm" "node" --print "npm cmake" "nodejs"
expect "npm, no node" "npm" --print "nodejs cmake" "npm"
expect "node and npm" "node npm" --print "cmake chromium" "nodejs npm"
expect "only to play" "" "--print --run" "cmake libsdl2-mixer-dev abcmidi" "nodejs npm libgtest-dev xvfb"
expect "only to play, options the other way" "" "--run --print" "cmake" "nodejs npm xvfb"

((failures == 0)) && echo "install_deps: 6 cases passed"
exit $((failures > 0))
