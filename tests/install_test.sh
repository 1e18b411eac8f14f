#!/usr/bin/env bash
# Installs into a temporary prefix and checks what a desktop needs of the program.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
dir="$prefix/lib/gobix"
fail() { echo "FAIL: $*" >&2; exit 1; }

[[ -x "$dir/gobix" ]] || fail "no game binary in $dir"
for f in bloop.wav short34.wav short11.wav silly.wav Halleluj.wav Excelsor.mid; do
  [[ -s "$dir/gobixone/$f" ]] || fail "no sound $f"
done
for size in 16x16 32x32; do
  [[ -s "$prefix/share/icons/hicolor/$size/apps/org.kiltoclub.Gobix.xpm" ]] || fail "no $size icon"
done

desktop="$prefix/share/applications/org.kiltoclub.Gobix.desktop"
desktop-file-validate "$desktop"
grep -qx "Path=$dir" "$desktop" || fail "the desktop entry does not start in $dir"
grep -qx "Exec=$dir/gobix" "$desktop" || fail "the desktop entry does not run $dir/gobix"
grep -q '^Categories=.*Game;' "$desktop" || fail "the desktop entry is not in the Game category"

appstreamcli validate --no-net "$prefix/share/metainfo/org.kiltoclub.Gobix.metainfo.xml"

version=$(readelf -p .gobix_version "$dir/gobix")
for entry in ProductName=GOBIX_KT2 InternalName=GOBIX_KT OriginalFilename=GOBIX_KT.exe \
    FileVersion=1.00 ProductVersion=1.00 FileVersionNumber=1.0.0.0 Language=040C CodePage=04B0; do
  grep -q "$entry" <<<"$version" || fail "version entry $entry missing"
done
[[ $(strings "$dir/gobix") == *ProductName=GOBIX_KT2* ]] || fail "strings does not show the version"
echo "install: 1 passed, 0 failed"
