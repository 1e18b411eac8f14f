#!/usr/bin/env bash
# With no runtime folder of the user's own, a session of the real program (title, "GO !", some
# keys, Escape) creates no folder and changes no permission: Qt used to make $TMPDIR/runtime-$USER,
# the folder XDG_RUNTIME_DIR names when it is missing, or /runtime-$USER when TMPDIR is missing.
#   unset          XDG_RUNTIME_DIR unset, and no /run/user/UID (hidden in a private mount
#                  namespace when the machine has one)
#   file           XDG_RUNTIME_DIR names a regular file
#   shared_folder  ... a folder anyone may write to (mode 1777)
#   others_folder  ... a folder of someone else's (skipped without root)
#   link_to_root   ... a symbolic link to /
#   missing        ... a folder that does not exist
#   missing_tmpdir XDG_RUNTIME_DIR unset and TMPDIR naming a folder that does not exist
# Qt says nothing about it, and the game plays.
# Usage: no_runtime_folder.sh BUILD_DIR CASE SANITIZED(ON/OFF)
set -euo pipefail
case=$2
. "$(dirname "$0")/../x-lib.sh"
skip_when_sanitized "${3:-OFF}" "the sanitizers' own start-up under strace is too slow and traced by it"
x_test "$@"

mkdir -p "$work/game" "$work/tmp" "$work/home"
cp -r "$build/gobixone" "$work/game/"
export SDL_AUDIODRIVER=dummy TMPDIR=$work/tmp HOME=$work/home XDG_CACHE_HOME=$work/home/cache
runtime=$work/runtime-given
case $case in
  unset | missing_tmpdir) unset XDG_RUNTIME_DIR ;;
  file) : >"$runtime" ;;
  shared_folder) mkdir -m 1777 "$runtime" ;;
  others_folder)
    [[ $(id -u) -eq 0 ]] || { echo "SKIPPED: making someone else's folder needs root"; exit 77; }
    mkdir -m 700 "$runtime" && chown 65534:65534 "$runtime" ;;
  link_to_root) ln -s / "$runtime" ;;
  missing) ;;
  *) fail "unknown case $case" ;;
esac
[[ $case == unset || $case == missing_tmpdir ]] || export XDG_RUNTIME_DIR=$runtime
[[ $case == missing_tmpdir ]] && export TMPDIR=$work/no-such-folder
command=(strace -f -qq -e trace=mkdir,mkdirat,chmod,fchmod,fchmodat -o "$work/trace" "$build/gobix")
if [[ $case == unset && -d /run/user/$(id -u) ]]; then
  if unshare --mount true 2>/dev/null; then
    command=(unshare --mount --propagation private sh -c 'mount -t tmpfs tmpfs /run/user && exec "$@"' - "${command[@]}")
  else
    echo "SKIPPED: /run/user/$(id -u) exists and cannot be hidden here"
    exit 77
  fi
fi

start_game "$work/game" "${command[@]}"
open_board
check_board
play_and_escape

# Whatever fontconfig or Mesa keep in the user's cache is theirs; nothing else may be made.
made=$(grep -E '(mkdir|mkdirat|chmod|fchmod|fchmodat)\(.*= 0$' "$work/trace" | grep -v "\"$work/home/" || true)
echo "made or changed: ${made:-nothing}"
[[ -z $made ]] || fail "the game created a folder or changed a mode"
[[ ! -e /runtime-$(id -un) || /runtime-$(id -un) -ot "$work/game" ]] || fail "/runtime-$(id -un) was made"
[[ $case != missing || ! -e $runtime ]] || fail "the missing runtime folder was made"
grep -q 'QStandardPaths' "$work/stderr" && fail "Qt spoke of its runtime folder: $(cat "$work/stderr")"
echo "standard error:"
cat "$work/stderr"
echo "faults.no_runtime_folder.$case: passed"
