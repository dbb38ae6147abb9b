#!/usr/bin/env bash
# The main window under a real window manager (Xvfb + openbox): started, moved, closed and
# started again three times, it opens where it was closed, with kov.ini holding the frame's
# absolute top-left; a place stored above the screen opens with the title bar on it.
# Usage: window_place_test.sh BUILD_DIR
set -euo pipefail
build="$(realpath "$1")"
work="$(mktemp -d)"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/program"
cp "$build/kovanta" "$work/program/"
cp -r "$build/Frame" "$work/program/"
# A work area that does not start at 0,0 on the screen: openbox keeps 40 pixels at the top.
source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb 1600x1000x24 "$work" || fail "no X server"
export DISPLAY="$display" XDG_RUNTIME_DIR="$work" HOME="$work"
unset QT_QPA_PLATFORM
mkdir -p "$work/.config/openbox"
cat >"$work/.config/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>40</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
EOF
# Read whole, not through grep -q: with pipefail, xprop cut off by grep's early exit fails.
wm_up() { [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"window id #"* ]]; }
# A window manager that ended before taking the screen (refused by a server still settling)
# is started again, a few times.
for attempt in 1 2 3; do
  openbox --config-file "$work/.config/openbox/rc.xml" >>"$work/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 300); do
    wm_up && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  wm_up && break
  echo "openbox start $attempt did not take the screen" >>"$work/openbox.log"
  sleep 1
done
wm_up || {
  cat "$work/openbox.log" >&2
  kill -0 "$xvfb" 2>/dev/null || echo "Xvfb has ended" >&2
  cat "$work/xvfb.log" >&2
  fail "openbox did not start"
}

ini_value() { sed -n "s/^$1=\([-0-9]*\)\r\?$/\1/p" "$work/program/kov.ini"; }

# Starts the program and prints "frameX frameY" of its window once it is mapped and settled.
start() {
  "$work/program/kovanta" >"$work/out.txt" 2>&1 &
  app=$!
  local id=""
  for _ in $(seq 600); do
    kill -0 "$app" 2>/dev/null || { cat "$work/out.txt" >&2; fail "the program ended at start"; }
    id=$(xdotool search --onlyvisible --name '^Kovanta$' 2>/dev/null | head -1) && [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no main window"
  sleep 1.5
  window=$id
}

frame_place() {  # the frame's top-left: the client's place less the frame's extents
  local x y left top extents=""
  # A loaded machine may map the window well before the window manager frames it.
  for _ in $(seq 300); do
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep = || true)
    [ -n "$extents" ] && break
    sleep 0.1
  done
  if [ -z "$extents" ]; then
    kill -0 "$wm" 2>/dev/null || echo "openbox has ended" >&2
    xwininfo -id "$window" -tree >&2 || true
    xdotool search --name . getwindowname %@ >&2 2>/dev/null || true
    fail "the window manager gave no frame"
  fi
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/{print $4}')
  y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/{print $4}')
  read -r left _ top _ < <(echo "$extents" | sed 's/.*= //; s/,//g')
  echo "$((x - left)) $((y - top))"
}

close_app() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --window "$window" alt+c
  for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "the program did not close"
  app=""
}

start
xdotool windowmove "$window" 300 200
# The move lands when the window manager gets to it: a loaded machine takes its time.
for _ in $(seq 300); do
  first="$(frame_place)"
  [ "$first" = "300 200" ] && break
  sleep 0.1
done
close_app
stored="$(ini_value WindowPosX) $(ini_value WindowPosY)"
[ "$stored" = "$first" ] || fail "kov.ini has $stored, the frame was at $first"

for round in 1 2 3; do
  start
  now="$(frame_place)"
  close_app
  [ "$now" = "$first" ] || fail "start $round opened at $now, closed at $first"
  again="$(ini_value WindowPosX) $(ini_value WindowPosY)"
  [ "$again" = "$first" ] || fail "start $round wrote $again, opened at $first"
done

# Stored above the screen: the title bar comes back into the work area.
sed -i 's/^WindowPosY=.*/WindowPosY=-500\r/' "$work/program/kov.ini"
start
read -r _ top <<<"$(frame_place)"
close_app
[ "$top" -ge 40 ] || fail "the title bar is at $top, above the work area"
echo "window place kept over three starts at $first"
