#!/usr/bin/env bash
# The Debian package: CPack builds it, lintian finds no error and no warning in it, it holds the
# games layout and nothing else, and the game it installs works when started from anywhere:
# always unpacked into a scratch root; as root also installed with dpkg, run and purged, leaving
# nothing on disk.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/x-lib.sh"
x_test "$@"
trap 'exit 143' TERM INT HUP
export SDL_AUDIODRIVER=dummy
ran=()

# 1. The package builds, named after the version the program reports about itself.
version=$(readelf -p .gobix_version "$build/gobix" | grep -o 'FileVersion=[0-9.]*' | cut -d= -f2)
deb="$work/out/gobix_${version}_$(dpkg --print-architecture).deb"
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
[[ -s "$deb" ]] || fail "no package $deb: $(ls "$work/out")"
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == gobix && $(field Version) == "$version" && $(field Section) == games ]] ||
  fail "wrong control fields: $(dpkg-deb -f "$deb")"
depends=$(field Depends)
for needed in 'libqt6widgets6 (' 'libsdl2-mixer-2.0-0 (' 'qt6-qpa-plugins' \
    'timgm6mb-soundfont | fluid-soundfont-gm' 'fonts-liberation2 | fonts-liberation'; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks '$needed': $depends"
done
ran+=("built $(basename "$deb") ($(stat -c %s "$deb") bytes)")

# 2. lintian: no error, no warning (information tags are shown, not counted).
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps)"
lintian --pedantic --display-info "$deb" 2>&1 | grep -v '^running with root privileges' >"$work/lintian" ||
  true
sed 's/^/lintian: /' "$work/lintian"
! grep -q '^[EW]: ' "$work/lintian" || fail "lintian reports errors or warnings"
ran+=("lintian: no error, no warning")

# 3. Exactly the games layout: every entry with its mode and owner.
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/layout"
expected_layout() {
  local d='drwxr-xr-x root/root' f='-rw-r--r-- root/root' x='-rwxr-xr-x root/root'
  local icons=/usr/share/icons/hicolor
  echo "$d ./usr/"
  echo "$d ./usr/games/"
  echo "$x ./usr/games/gobix"
  echo "$d ./usr/lib/"
  echo "$d ./usr/lib/games/"
  echo "$d ./usr/lib/games/gobix/"
  echo "$x ./usr/lib/games/gobix/gobix"
  echo "$d ./usr/share/"
  echo "$d ./usr/share/applications/"
  echo "$f ./usr/share/applications/org.kiltoclub.Gobix.desktop"
  echo "$d ./usr/share/doc/"
  echo "$d ./usr/share/doc/gobix/"
  echo "$f ./usr/share/doc/gobix/changelog.gz"
  echo "$f ./usr/share/doc/gobix/copyright"
  echo "$d ./usr/share/games/"
  echo "$d ./usr/share/games/gobix/"
  echo "$d ./usr/share/games/gobix/gobixone/"
  for sound in Excelsor.mid Halleluj.wav bloop.wav short11.wav short34.wav silly.wav; do
    echo "$f ./usr/share/games/gobix/gobixone/$sound"
  done
  echo "$d ./usr/share/icons/"
  echo "$d .$icons/"
  for size in 128 16 22 24 256 32 48 64; do
    echo "$d .$icons/${size}x$size/"
    echo "$d .$icons/${size}x$size/apps/"
    echo "$f .$icons/${size}x$size/apps/org.kiltoclub.Gobix.png"
  done
  echo "$d ./usr/share/man/"
  echo "$d ./usr/share/man/man6/"
  echo "$f ./usr/share/man/man6/gobix.6.gz"
  echo "$d ./usr/share/metainfo/"
  echo "$f ./usr/share/metainfo/org.kiltoclub.Gobix.metainfo.xml"
}
expected_layout | sort >"$work/expected"
sort -o "$work/layout" "$work/layout"
diff -u "$work/expected" "$work/layout" >&2 || fail "the package's layout differs (- expected, + found)"
ran+=("layout exact: $(wc -l <"$work/layout") entries")

# The public command of an installed tree ROOT, started from an unrelated folder whose name a
# shell would misread and which holds a decoy sound folder: the title window opens on this
# display, the program runs with ROOT's sound folder's parent as its current directory and no
# argument, the title music is opened from there, and Escape in the game window ends it with
# status 0. (The command refuses arguments; the install test shows it.)
check_installed_game() {
  local root=$1 data="$1/usr/share/games/gobix"
  local elsewhere="$work/elsewhere \$(false) 'quoted' *"
  mkdir -p "$elsewhere/gobixone"
  : >"$elsewhere/gobixone/Excelsor.mid"
  start_game "$elsewhere" strace -f -qq -o "$work/trace" -e trace=chdir,execve,openat \
    "$root/usr/games/gobix"
  local program
  program=$(xdotool getwindowpid "$title")
  [[ $(readlink "/proc/$program/cwd") == "$data" ]] ||
    fail "the program runs in $(readlink "/proc/$program/cwd"), not $data"
  [[ $(tr '\0' ' ' <"/proc/$program/cmdline") == "gobix " ]] ||
    fail "the program got arguments: $(tr '\0' ' ' <"/proc/$program/cmdline")"
  local music="$data/gobixone/Excelsor.mid"
  local deadline=$((SECONDS + 30))
  until grep -qF "openat(AT_FDCWD, \"$music\"" "$work/trace" || ((SECONDS >= deadline)); do
    sleep 0.1
  done
  grep -F 'Excelsor.mid' "$work/trace" | sed 's/^/strace: /'
  grep -qF "openat(AT_FDCWD, \"$music\"" "$work/trace" || fail "the title music was not opened from $music"
  ! grep -qF "$elsewhere" "$work/trace" || fail "something was opened in the folder it was started from"
  local class
  class=$(xprop -id "$title" WM_CLASS)
  echo "xprop: $class"
  local entry_class
  entry_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/org.kiltoclub.Gobix.desktop")
  [[ $class == "WM_CLASS(STRING) = \"gobix\", \"$entry_class\"" ]] ||
    fail "the window's class is not the desktop entry's StartupWMClass ($entry_class)"
  open_board
  [[ $(xprop -id "$board" WM_CLASS) == "$class" ]] || fail "the game window's class differs"
  check_board
  play_and_escape
  rm -rf "$elsewhere"
}

# 4. Unpacked into a scratch root.
dpkg-deb -x "$deb" "$work/root"
grep -qx 'Exec=/usr/games/gobix' "$work/root/usr/share/applications/org.kiltoclub.Gobix.desktop" ||
  fail "the desktop entry does not start /usr/games/gobix"
check_installed_game "$work/root"
ran+=("unpacked into a scratch root and played from an unrelated folder")

# 5. As root: dpkg -i, play, dpkg --purge, nothing left. One test run at a time on a machine; a
# gobix package installed by anyone else is left alone.
dpkg_wait() {  # dpkg, waiting for another dpkg or apt run to finish
  local out
  for _ in $(seq 300); do
    if out=$(dpkg "$@" 2>&1); then
      return 0
    fi
    grep -qi 'lock' <<<"$out" || { echo "$out" >&2; return 1; }
    sleep 1
  done
  echo "$out" >&2
  return 1
}
installed() { [[ $(dpkg-query -W -f='${Status}' gobix 2>/dev/null || true) == *' installed' ]]; }
known() { dpkg-query -W gobix >/dev/null 2>&1; }
lock_dir=/run/lock
[[ -d $lock_dir ]] || lock_dir=/tmp
marker=$lock_dir/gobix-package-test.installed
purge_ours() {
  if [[ -e $marker ]]; then
    dpkg_wait --purge gobix >/dev/null
    rm -f "$marker"
  fi
}
if ((EUID != 0)); then
  ran+=("dpkg -i / run / dpkg --purge: NOT RUN (needs root)")
else
  exec 9>"$lock_dir/gobix-package-test.lock"
  flock -w 600 9 || fail "another package test holds the lock"
  if [[ -e $marker ]] && known; then
    echo "package test: purging the gobix package a stopped test run left installed"
  fi
  purge_ours
  if known; then
    ran+=("dpkg -i / run / dpkg --purge: NOT RUN (a gobix package is installed on this machine)")
  else
    paths=$(dpkg-deb -c "$deb" | awk '{ sub(/^\./, "", $6); sub(/\/$/, "", $6); print $6 }')
    existing() { while read -r p; do if [[ -e $p ]]; then echo "$p"; fi; done <<<"$paths"; }
    before=$(existing)
    eval "$(trap -p EXIT | sed "s/^trap -- '/trap -- 'purge_ours; /")"
    touch "$marker"
    dpkg_wait -i "$deb" >"$work/dpkg.log" || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
    installed || fail "dpkg -i did not install the package"
    check_installed_game ""
    dpkg_wait --purge gobix >"$work/dpkg.log" || fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
    rm -f "$marker"
    ! known || fail "dpkg still knows the package after --purge"
    after=$(existing)
    [[ $after == "$before" ]] || fail "left on disk after --purge: $(comm -13 <(echo "$before") <(echo "$after"))"
    ! compgen -G '/var/lib/dpkg/info/gobix.*' >/dev/null || fail "dpkg's records of gobix are left"
    ran+=("dpkg -i, played from an unrelated folder, dpkg --purge: nothing left ($(wc -l <<<"$paths") paths checked)")
  fi
fi

printf 'package: %s\n' "${ran[@]}"
echo "package: 1 passed, 0 failed"
