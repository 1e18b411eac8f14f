#!/usr/bin/env bash
# Thirty simulated minutes of random play in gobix-replay under valgrind's memcheck, painting the
# board and checking the rules after every handler: no memory error and no block definitely or
# indirectly lost.
# Usage: valgrind_replay.sh BUILD_DIR SANITIZED(ON/OFF)
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/../x-lib.sh"
skip_when_sanitized "${2:-OFF}" "valgrind cannot run a program built with AddressSanitizer (LeakSanitizer checks it)"
work=$(mktemp -d)
log=$work/valgrind.log
status=0
(cd "$build" && valgrind --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --error-exitcode=99 --log-file="$log" \
  ./gobix-replay --random 7 --until 1800000 --check --paint --only none) || status=$?
grep -E 'definitely lost|indirectly lost|ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== *//'
if ((status != 0)); then
  cat "$log"
  echo "FAIL: gobix-replay under valgrind ended with status $status" >&2
  exit 1
fi
grep -q 'definitely lost: 0 bytes\|no leaks are possible' "$log" || { cat "$log"; exit 1; }
echo "faults.valgrind_replay: passed"
