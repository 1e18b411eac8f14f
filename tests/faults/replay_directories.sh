#!/usr/bin/env bash
# gobix-replay run from current directories with awkward names, told to take the sounds' lengths
# from that directory's gobixone/ (--sounds), holds the capture's blocking tune for its silly.wav
# (2000 ms, made by make-sounds), says so in one line, and no part of the name is ever run.
# Usage: replay_directories.sh REPLAY MAKE-SOUNDS
set -euo pipefail
replay=$1
make_sounds=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '8000 end\n' >"$work/capture.script"
names=(
  'with spaces'
  $'quotes \' and "'
  'x;touch PWNED;$(touch PWNED2)`touch PWNED3`'
  $'x;touch PWNED;$(touch PWNED2)\'"\xc3\xa9\n'
  $'line\nbreak'
  $'\xc3\xa9l\xc3\xa8ve \xe6\x97\xa5\xe6\x9c\xac'
)
failures=0
for name in "${names[@]}"; do
  dir=$work/$name
  mkdir "$dir"
  "$make_sounds" "$dir"
  # Caught at 5850 ms, the game goes on once the tune is over.
  next=$(cd "$dir" && "$replay" "$work/capture.script" --only send,tick --sounds "$dir/gobixone" \
    2>"$work/err" | grep -A1 'silly.wav wait' | sed -n '2s/^{"t":\([0-9]*\),.*/\1/p')
  shown=$(printf %q "$name")
  if (($(wc -l <"$work/err") != 1)) || grep -q $'\e' "$work/err"; then
    echo "FAIL: in $shown the runner said: $(cat -v "$work/err")" >&2
    failures=$((failures + 1))
  fi
  if [[ $next != 7850 ]]; then
    echo "FAIL: in $shown the game went on at '$next' ms instead of 7850" >&2
    failures=$((failures + 1))
  fi
  if compgen -G "$work/PWNED*" >/dev/null || compgen -G "$dir/PWNED*" >/dev/null; then
    echo "FAIL: the name $shown was run" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0)) && echo "faults.replay_directories: ${#names[@]} names, each waited 2000 ms"
exit $((failures > 0))
