#!/usr/bin/env bash
# Builds the Debian package and checks it as a user meets it, without installing it on this
# machine: its files and their places, its dependencies, the desktop entry and the AppStream
# metadata; then, unpacked into a scratch root, the installed kovanta-batch on a few photos
# with a fresh home (kov.ini read from the configuration folder, the frame folder made and
# filled once, a killed first start's leftover removed, the shipped designs read where the
# frame folder cannot be made, nothing written into the package's folders) and the installed
# desktop program under Xvfb: started, closed with Alt+C, its kov.ini in the configuration folder.
# Last, the build folder's kovanta-batch, still portable.
# Ends with "package: N passed, N failed"; exit status 1 when a check failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
deb=$(./scripts/package.sh | tail -1)
work=$(mktemp -d)
gui=
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  if [ -n "$gui" ]; then
    kill "$gui" 2>/dev/null || true
    wait "$gui" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # what, then the command that must succeed
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}
quietly() {  # command: its output shown only when it fails
  local output
  output=$("$@" 2>&1) && return 0
  echo "$output" >&2
  return 1
}
same_text() {  # expected, actual
  [ "$1" = "$2" ] && return 0
  diff <(echo "$1") <(echo "$2") >&2
  return 1
}

# The package itself.
version=$(dpkg-deb -f "$deb" Version)
check "the package is named by its version" [ "$(basename "$deb")" = "kovanta_${version}_amd64.deb" ]
check "the version is the project's" grep -q "VERSION $version " CMakeLists.txt
expected_files="-rw-r--r-- root/root ./usr/share/applications/io.github.kovanta.Kovanta.desktop
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/kovanta.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/kovanta.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/kovanta.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/kovanta.svg
-rw-r--r-- root/root ./usr/share/kovanta/Frame/frame001.bmp
-rw-r--r-- root/root ./usr/share/kovanta/Frame/frame001.ini
-rw-r--r-- root/root ./usr/share/kovanta/Frame/frame002.ini
-rw-r--r-- root/root ./usr/share/kovanta/Frame/frame002.tga
-rw-r--r-- root/root ./usr/share/man/ja/man1/kovanta-batch.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/kovanta-batch.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/io.github.kovanta.Kovanta.metainfo.xml
-rwxr-xr-x root/root ./usr/bin/kovanta
-rwxr-xr-x root/root ./usr/bin/kovanta-batch"
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | LC_ALL=C sort)
check "the files, their owners, modes and places" same_text "$expected_files" "$listed"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 qt6-qpa-plugins libqt6svg6 libjpeg62-turbo libfreetype6 libfontconfig1 \
  libharfbuzz0b libicu72 \
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-ipaexfont-gothic fonts-ipaexfont-mincho \
  fonts-morisawa-bizud-gothic fonts-morisawa-bizud-mincho fonts-klee fonts-motoya-l-maruberi \
  fonts-noto-cjk qt6-translations-l10n; do
  check "depends on $package" grep -Eq "(^|, )$package( |,|$)" <<<"$depends"
done

# Unpacked into a scratch root, as dpkg would lay it out.
root="$work/root"
dpkg -x "$deb" "$root"
check "desktop-file-validate" quietly desktop-file-validate "$root/usr/share/applications/io.github.kovanta.Kovanta.desktop"
check "appstreamcli validate" quietly appstreamcli validate --no-net \
  "$root/usr/share/metainfo/io.github.kovanta.Kovanta.metainfo.xml"
check "appstreamcli validate-tree (the metadata's desktop entry is there)" \
  quietly appstreamcli validate-tree --no-net "$root"
for page in man1 ja/man1; do
  check "manual page $page has the version" \
    grep -q "^\.TH KOVANTA-BATCH 1 .*\"Kovanta $version\"" <(zcat "$root/usr/share/man/$page/kovanta-batch.1.gz")
done
for exe in kovanta kovanta-batch; do
  check "$exe finds its libraries" bash -c "! ldd '$root/usr/bin/$exe' | grep -q 'not found'"
done
check "kovanta-batch --version" same_text "kovanta-batch $version" "$("$root/usr/bin/kovanta-batch" --version)"
snapshot() { (cd "$root" && find . -printf '%M %u %s %T@ %p\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort); }
before=$(snapshot)

build/tools/make_demo_photos "$work/photos" 3 800x600 >/dev/null
home="$work/home"
portable_home="$work/portable-home"
mkdir -p "$home/.config/kovanta" "$portable_home"
printf '[Config]\r\nBar4=35\r\nBar7=0\r\n' >"$home/.config/kovanta/kov.ini"
cp "$home/.config/kovanta/kov.ini" "$work/kov.ini"
# Run from the scratch folder with a home of their own and no XDG folders.
installed() { (cd "$work" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" "$root/usr/bin/kovanta-batch" "$@" >/dev/null 2>&1); }
portable() { (cd "$work" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$portable_home" "$source_dir/build/kovanta-batch" "$@" >/dev/null 2>&1); }
same_files() {  # folder, folder: the same names with the same bytes
  [ "$(ls "$1")" = "$(ls "$2")" ] && [ -n "$(ls "$1")" ] && diff -r "$1" "$2" >/dev/null
}

check "the installed kovanta-batch runs" installed photos installed
check "three outputs written" [ "$(ls "$work/installed" | wc -l)" -eq 3 ]
frames="$home/.local/share/kovanta/Frame"
check "the user's frame folder is a copy of the shipped designs" diff -r "$frames" "$root/usr/share/kovanta/Frame"
check "the portable kovanta-batch runs" portable --quality 35 --blur A photos given
check "kov.ini in the configuration folder gave the settings" same_files "$work/installed" "$work/given"
check "the portable kovanta-batch runs with the default settings" portable --quality 90 --blur B photos defaults
check "kov.ini made a difference" bash -c "! diff -r '$work/installed' '$work/defaults' >/dev/null"

# The frame folder is the user's now: a changed default frame is used and kept, a removed
# file stays removed.
cp "$frames/frame002.ini" "$frames/frame001.ini"
rm "$frames/frame001.bmp"
check "the installed kovanta-batch runs again" installed --overwrite photos installed
check "the portable kovanta-batch runs with frame002" \
  portable --quality 35 --blur A --frame "$source_dir/build/Frame/frame002.ini" photos given2
check "the user's default frame was used" same_files "$work/installed" "$work/given2"
check "the user's frame folder was not filled again" same_text "frame001.ini frame002.ini frame002.tga" "$(ls "$frames" | xargs)"
check "the user's frame was not overwritten" cmp -s "$frames/frame001.ini" "$frames/frame002.ini"
check "kov.ini was only read" cmp -s "$home/.config/kovanta/kov.ini" "$work/kov.ini"

# A first start killed while copying the designs left its temporary folder: the next start
# removes it.
leftover="$home/.local/share/kovanta/Frame.kovtmp-Ab12Cd"
mkdir "$leftover"
echo "killed while copying" >"$leftover/frame001.ini"
check "the installed kovanta-batch runs after a killed first start" installed --overwrite photos installed
check "the killed start's temporary folder is gone" [ ! -e "$leftover" ]

# A home where a file sits in the frame folder's place: the shipped designs are read, and
# kovanta-batch says so on one line of standard error.
blocked_home="$work/blocked-home"
mkdir -p "$blocked_home/.local/share/kovanta"
echo "in the way" >"$blocked_home/.local/share/kovanta/Frame"
blocked() { (cd "$work" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$blocked_home" "$root/usr/bin/kovanta-batch" "$@" >/dev/null 2>"$work/blocked.err"); }
check "the installed kovanta-batch runs with its frame folder blocked" blocked photos blocked
check "it says the frame folder cannot be made" \
  grep -q "^kovanta-batch: 枠フォルダを作成出来ません。 $blocked_home/.local/share/kovanta/Frame/ " "$work/blocked.err"
check "it framed with the shipped designs" same_files "$work/blocked" "$work/defaults"

# The installed desktop program on a display of its own: it starts, makes its frame folder,
# closes with Alt+C and leaves its settings where an installed program keeps them.
gui_home="$work/gui-home"
mkdir -p "$gui_home"
mkdir -m 700 "$work/runtime"
source scripts/xvfb.sh
start_xvfb 1280x1024x24 "$work"
on_display() { DISPLAY="$display" "$@"; }
(cd "$work" && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u QT_QPA_PLATFORM HOME="$gui_home" \
  XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$display" "$root/usr/bin/kovanta" >"$work/gui.log" 2>&1) &
gui=$!
window=
for _ in $(seq 300); do
  kill -0 "$gui" 2>/dev/null || break
  window=$(on_display xdotool search --onlyvisible --name '^Kovanta$' 2>/dev/null | head -1) || true
  [ -n "$window" ] && [ -f "$gui_home/.local/share/kovanta/Frame/frame002.tga" ] && break
  sleep 0.1
done
check "the installed kovanta shows its window" [ -n "$window" ]
check "the installed kovanta seeds its frame folder" \
  diff -r "$gui_home/.local/share/kovanta/Frame" "$root/usr/share/kovanta/Frame"
if [ -n "$window" ]; then
  sleep 1  # the frame loads once the window shows
  on_display xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  on_display xdotool key alt+c
fi
for _ in $(seq 100); do kill -0 "$gui" 2>/dev/null || break; sleep 0.1; done
check "Alt+C closes the installed kovanta" bash -c "! kill -0 $gui 2>/dev/null"
status=0
kill "$gui" 2>/dev/null || true
wait "$gui" 2>/dev/null || status=$?
gui=
check "the installed kovanta ended well" [ "$status" -eq 0 ]
check "the installed kovanta wrote kov.ini into the configuration folder" \
  grep -q "^WindowPosX=" "$gui_home/.config/kovanta/kov.ini"
[ "$status" -eq 0 ] || cat "$work/gui.log" >&2
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
xvfb=

check "nothing was written into the package's folders" same_text "$before" "$(snapshot)"
check "the build folder's kovanta-batch stays portable (its home untouched)" \
  same_text "" "$(ls -A "$portable_home")"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
