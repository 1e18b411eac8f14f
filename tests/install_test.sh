#!/usr/bin/env bash
# `cmake --install` under a prefix a user might have (spaces, quotes, a dollar, a percent sign) and
# with DESTDIR: the same games layout, a desktop entry that names the public command exactly, valid
# AppStream data, a silent manual page, icons that are the pixel art enlarged, the program's
# version entries, and a public command that works from anywhere and fails loudly when its tree
# is incomplete.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
game=
trap '[[ -z $game ]] || kill -- -$game 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
checks=0
passed() { checks=$((checks + 1)); }

prefix="$work/home of Jean 'JD' \$HOME 100%/.local"
cmake --install "$build" --prefix "$prefix" >/dev/null

expected_layout() {
  echo games/gobix
  echo lib/games/gobix/gobix
  for sound in Excelsor.mid Halleluj.wav bloop.wav short11.wav short34.wav silly.wav; do
    echo share/games/gobix/gobixone/$sound
  done
  echo share/applications/org.kiltoclub.Gobix.desktop
  echo share/metainfo/org.kiltoclub.Gobix.metainfo.xml
  for size in 16 22 24 32 48 64 128 256; do
    echo share/icons/hicolor/${size}x$size/apps/org.kiltoclub.Gobix.png
  done
  echo share/man/man6/gobix.6.gz
  echo share/doc/gobix/changelog.gz
  echo share/doc/gobix/copyright
}
layout_of() { (cd "$1" && find . -type f -printf '%P\n' | sort); }
diff -u <(expected_layout | sort) <(layout_of "$prefix") >&2 || fail "the installed layout differs"
[[ -x "$prefix/games/gobix" && -x "$prefix/lib/games/gobix/gobix" ]] || fail "a program is not executable"
# Outside /usr and /usr/local, bin/gobix links to the command so that `gobix` is on a user's PATH.
[[ $(readlink "$prefix/bin/gobix") == ../games/gobix ]] || fail "no link bin/gobix -> ../games/gobix"
# The link is listed with what the install made, so that removing what the manifest lists
# leaves nothing behind.
cp "$build/install_manifest.txt" "$work/manifest"
grep -qxF "$prefix/bin/gobix" "$work/manifest" || fail "install_manifest.txt does not list bin/gobix"
diff -u <(find "$prefix" ! -type d | sort) <(sort "$work/manifest") >&2 ||
  fail "install_manifest.txt does not list exactly what the install made"
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/gobix >/dev/null
diff -u <(expected_layout | sort) <(layout_of "$work/stage/opt/gobix") >&2 ||
  fail "the layout under DESTDIR differs"
[[ $(readlink "$work/stage/opt/gobix/bin/gobix") == ../games/gobix ]] ||
  fail "under DESTDIR no link bin/gobix -> ../games/gobix"
DESTDIR="$work/system" cmake --install "$build" --prefix /usr >/dev/null
[[ ! -e $work/system/usr/bin ]] || fail "under /usr the install made a bin/ folder: $(ls "$work/system/usr/bin")"
# /usr/local/games is on Debian's PATH as well: no link there either.
DESTDIR="$work/local" cmake --install "$build" --prefix /usr/local >/dev/null
[[ -x $work/local/usr/local/games/gobix && ! -e $work/local/usr/local/bin ]] ||
  fail "under /usr/local the install made a bin/ folder, or no games/gobix"
grep -qx 'Exec=/opt/gobix/games/gobix' "$work/stage/opt/gobix/share/applications/org.kiltoclub.Gobix.desktop" ||
  fail "under DESTDIR the desktop entry does not name /opt/gobix/games/gobix"
passed

# The desktop entry: valid, and its Exec value, unquoted by freedesktop.org's rules for Exec,
# is exactly the public command.
desktop="$prefix/share/applications/org.kiltoclub.Gobix.desktop"
desktop-file-validate "$desktop"
exec_value=$(sed -n 's/^Exec=//p' "$desktop")
unquoted=$(python3 - "$exec_value" <<'EOF'
import sys
value = sys.argv[1]
# The string escape first (\\ is one backslash), then the Exec quoting: one argument expected.
value = value.replace("\\\\", "\\")
args, current, quoted, i = [], "", False, 0
while i < len(value):
    c = value[i]
    if quoted and c == "\\":
        i += 1
        current += value[i]
    elif c == '"':
        quoted = not quoted
    elif c == " " and not quoted:
        args.append(current)
        current = ""
    else:
        current += c
    i += 1
args.append(current)
assert len(args) == 1, args
print(args[0].replace("%%", "%"))
EOF
)
[[ $unquoted == "$prefix/games/gobix" ]] || fail "Exec=$exec_value does not name $prefix/games/gobix"
grep -qx 'StartupWMClass=GOBIX_KT2' "$desktop" || fail "the desktop entry does not name the window's class"
! grep -q '^Path=' "$desktop" || fail "the desktop entry still sets a working folder"
grep -q '^Categories=.*Game;' "$desktop" || fail "the desktop entry is not in the Game category"
passed

# AppStream: no error, no warning, no remark (pedantic hints are shown only: the id keeps the
# capital of its name); the release is the program's version.
metainfo="$prefix/share/metainfo/org.kiltoclub.Gobix.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream")"
! grep -q '^[EWI]: ' "$work/appstream" || fail "appstreamcli validate remarks: $(cat "$work/appstream")"
version=$(readelf -p .gobix_version "$prefix/lib/games/gobix/gobix" | grep -o 'FileVersion=[0-9.]*' | cut -d= -f2)
grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo" || fail "no release $version"
for needed in '<icon type="stock">org.kiltoclub.Gobix</icon>' '<binary>gobix</binary>' \
    '<launchable type="desktop-id">org.kiltoclub.Gobix.desktop</launchable>' '<content_rating'; do
  grep -qF "$needed" "$metainfo" || fail "the AppStream data lacks $needed"
done
[[ $(grep -c '<screenshot' "$metainfo") -ge 2 ]] || fail "no screenshots"
for shot in $(grep -o '[a-z-]*\.png</image>' "$metainfo" | sed 's/<.*//'); do
  [[ -s "$source_dir/docs/$shot" ]] || fail "screenshot $shot is not in docs/"
done
passed

# The manual page: compressed, no warning from man, the program's version.
man_page="$prefix/share/man/man6/gobix.6.gz"
gzip -t "$man_page" || fail "the manual page is not compressed"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man warns: $warnings"
zcat "$man_page" | grep -q "^\.TH GOBIX 6 .*\"gobix $version\"" || fail "the manual page is not of version $version"
zcat "$prefix/share/doc/gobix/changelog.gz" | head -1 | grep -q "^gobix ($version) " ||
  fail "the changelog's newest entry is not version $version"
passed

# The icons are the pixel art enlarged by a whole number, each pixel repeated, centred on a
# transparent canvas where the enlargement does not fill it; ImageMagick makes the reference.
for size_and_picture in 16:16 22:16 24:16 32:32 48:16 64:32 128:32 256:32; do
  size=${size_and_picture%:*}
  picture=${size_and_picture#*:}
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/org.kiltoclub.Gobix.png"
  [[ $(identify -format '%wx%h' "$icon") == "${size}x$size" ]] || fail "the $size-pixel icon has the wrong size"
  factor=$((size / picture))
  convert "$source_dir/assets/icon/gobix-$picture.xpm" -filter point -resize $((picture * factor))x \
    -background none -gravity center -extent "${size}x$size" "PNG32:$work/reference.png"
  differing=$(compare -metric AE "PNG32:$icon" "$work/reference.png" null: 2>&1 || true)
  [[ $differing == 0 ]] || fail "the $size-pixel icon differs from its picture enlarged $factor times in $differing pixels"
done
passed

# The program's version entries.
version_entries=$(readelf -p .gobix_version "$prefix/lib/games/gobix/gobix")
for entry in ProductName=GOBIX_KT2 InternalName=GOBIX_KT OriginalFilename=GOBIX_KT.exe \
    FileVersion=1.00 ProductVersion=1.00 FileVersionNumber=1.0.0.0 Language=040C CodePage=04B0; do
  grep -q "$entry" <<<"$version_entries" || fail "version entry $entry missing"
done
[[ $(strings "$prefix/lib/games/gobix/gobix") == *ProductName=GOBIX_KT2* ]] || fail "strings does not show the version"
passed

# The public command answers --help and --version itself and refuses any other argument (those
# Qt would obey included) in one line with status 2; in none of these cases is the game started.
while IFS='|' read -r arguments status expected; do
  read -ra args <<<"$arguments"
  actual=0
  # LeakSanitizer cannot run under ptrace: in a sanitized build it would end the command with 1.
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o "$work/trace" -e trace=execve \
    "$prefix/bin/gobix" "${args[@]}" >"$work/out" 2>"$work/err" || actual=$?
  ((actual == status)) || fail "gobix $arguments: status $actual, expected $status"
  [[ $(grep -c execve "$work/trace") == 1 ]] || fail "gobix $arguments started a program: $(cat "$work/trace")"
  if ((status == 0)); then
    [[ ! -s $work/err ]] || fail "gobix $arguments wrote to stderr: $(cat "$work/err")"
    grep -qF -- "$expected" "$work/out" || fail "gobix $arguments does not say '$expected': $(cat "$work/out")"
  else
    [[ ! -s $work/out && $(wc -l <"$work/err") == 1 ]] ||
      fail "gobix $arguments: not one line on stderr: $(cat "$work/out" "$work/err")"
  fi
done <<'CASES'
--version|0|gobix 1.00
--help|0|P, Pause
--help|0|F11
--help|0|Gamepad
--help|0|Zoom
-platform offscreen|2|
--help --version|2|
--versions|2|
-|2|
CASES
# The version's line, newline included, and nothing more.
printf 'gobix 1.00\n' | cmp -s - <("$prefix/bin/gobix" --version) ||
  fail "--version does not say exactly 'gobix 1.00' and a newline"
# An answer that cannot be written is a failure, not a success.
for option in --help --version; do
  status=0
  "$prefix/bin/gobix" "$option" >/dev/full 2>/dev/null || status=$?
  ((status == 1)) || fail "gobix $option >/dev/full: status $status, expected 1"
done
passed

# The public command, started through its bin/ link from elsewhere, runs the program in the
# sounds' parent folder of this tree with no argument, and the title music is opened from there.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere/gobixone"
# In a process group of its own, so that the program under strace can be ended with it.
(cd "$elsewhere" && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work" \
  exec setsid strace -f -qq -o "$work/trace" -e trace=chdir,execve,openat "$prefix/bin/gobix") \
  >/dev/null 2>&1 &
game=$!
music="$prefix/share/games/gobix/gobixone/Excelsor.mid"
deadline=$((SECONDS + 30))
until grep -qF "openat(AT_FDCWD, \"$music\"" "$work/trace" 2>/dev/null || ((SECONDS >= deadline)); do
  sleep 0.1
done
kill -- -$game
wait $game 2>/dev/null || true
game=
grep -qF "openat(AT_FDCWD, \"$music\"" "$work/trace" || fail "the title music was not opened from $music"
grep -qF "execve(\"$prefix/lib/games/gobix/gobix\", [\"gobix\"]," "$work/trace" ||
  fail "the program was not started alone: $(grep execve "$work/trace")"
passed

# An incomplete or misplaced tree: the command says what is wrong and ends with status 1.
mkdir -p "$work/bin" "$work/part/games"
cp "$prefix/games/gobix" "$work/bin/gobix"
cp "$prefix/games/gobix" "$work/part/games/gobix"
while IFS='|' read -r setup expected; do
  eval "$setup"
  status=0
  message=$("$command" 2>&1) || status=$?
  [[ $status -eq 1 && $message == *"$expected"* ]] ||
    fail "$command: status $status, '$message', expected status 1 and '$expected'"
done <<'EOF'
command="$work/bin/gobix"|is not in a folder named games
command="$work/part/games/gobix"|cannot enter
mkdir -p "$work/part/share/games/gobix"; command="$work/part/games/gobix"|cannot start
EOF
passed

echo "install: $checks passed, 0 failed"
