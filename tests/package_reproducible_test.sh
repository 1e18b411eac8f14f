#!/usr/bin/env bash
# The Debian package is reproducible: the same sources built twice from scratch, in two build
# folders of different names and depths and at different times, give byte-identical packages.
# Each package's entries are dated by the changelog and its programs name neither build folder.
# Usage: package_reproducible_test.sh SOURCE_DIR BUILD_DIR (the suite's build, for its build type)
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$2/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset SOURCE_DATE_EPOCH

# The package from a fresh build in folder $1, copied to $2.
package_in() {
  local dir=$1
  cmake -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE="$build_type" -DGOBIX_TESTS=OFF \
    -DGOBIX_BENCH=OFF >"$work/log" 2>&1 || fail "configuring $dir: $(tail "$work/log")"
  cmake --build "$dir" -j 4 >"$work/log" 2>&1 || fail "building $dir: $(tail -30 "$work/log")"
  cpack --config "$dir/CPackConfig.cmake" -B "$dir/out" >"$work/log" 2>&1 ||
    fail "cpack in $dir: $(cat "$work/log")"
  cp "$dir"/out/gobix_*.deb "$2"
}

# At different depths, so that no path relative to the build folder can hide either.
first="$work/first"
second="$work/another/a second build folder"
package_in "$first" "$work/first.deb"
package_in "$second" "$work/second.deb"

sums=$(sha256sum "$work/first.deb" "$work/second.deb" | awk '{ print $1 }')
echo "package sha256: $(tr '\n' ' ' <<<"$sums")"
if [[ $(uniq <<<"$sums" | wc -l) -ne 1 ]]; then
  for deb in first second; do
    dpkg-deb --ctrl-tarfile "$work/$deb.deb" | tar -xO ./md5sums >"$work/$deb.md5sums"
    dpkg-deb --fsys-tarfile "$work/$deb.deb" | tar -tv >"$work/$deb.listing"
  done
  diff "$work/first.md5sums" "$work/second.md5sums" >&2 || true
  diff "$work/first.listing" "$work/second.listing" >&2 || true
  fail "the two packages differ"
fi

# Every entry dated by the newest changelog entry.
changelog_date=$(sed -n 's/^ -- .*>  //p' "$source_dir/packaging/changelog" | head -1)
expected=$(date --utc --date="$changelog_date" '+%Y-%m-%d %H:%M')
dates=$(dpkg-deb --fsys-tarfile "$work/first.deb" | TZ=UTC tar -tv --full-time |
  awk '{ print $4, substr($5, 1, 5) }' | sort -u)
[[ $dates == "$expected" ]] || fail "entries dated $dates, not the changelog's $expected"

# Neither build folder in the programs.
dpkg-deb -x "$work/first.deb" "$work/root"
for program in "$work/root/usr/games/gobix" "$work/root/usr/lib/games/gobix/gobix"; do
  ! grep -qaF -e "$first" -e "$second" -e "$source_dir" "$program" ||
    fail "$program names a build or source folder"
done
echo "package_reproducible: 1 passed, 0 failed"
