#!/usr/bin/env bash
# Runs the real desktop program under Xvfb, drives it as a user would (start; the demo photo
# folder typed in; the preview shown; the whole folder run to its end; the title clicked for
# the temporary caption dialog and its multi-line input; the frame editor, the settings,
# the caption settings with the grips around the title and the title's font dialog; three
# restarts under a window manager; a frame with a vertical title) and saves PNG
# screenshots of the screen into the folder given (default build/screenshots).
# Needs a build (scripts/build.sh) and the packages of scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/screenshots}")"
mkdir -p "$out"
work="$(mktemp -d)"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A program folder of its own, so kov.ini and outputs never touch the build.
mkdir -p "$work/program"
cp build/kovanta "$work/program/"
cp -r build/Frame "$work/program/"
build/tools/make_demo_photos "$work/photos" >/dev/null

source scripts/xvfb.sh
start_xvfb 1280x900x24 "$work"
export DISPLAY="$display" XDG_RUNTIME_DIR="$work"

shot() {  # name [title]: the screen, then the window of that title alone (the main window)
  # Xvfb keeps the dialogs' pixels with the windows, not on the screen: each window of the
  # program is laid onto the screen's picture where it lies, bottom window first (xwininfo
  # lists the root's children top first), so a dialog over another one stays on top.
  xwd -root -silent | convert xwd:- "$work/screen.png"
  local visible id x y
  visible=" $(xdotool search --onlyvisible --pid "$app" 2>/dev/null | tr '\n' ' ') "
  for id in $(xwininfo -root -children | awk '/^ +0x/{print $1}' | tac); do
    [[ "$visible" == *" $((id)) "* ]] || continue
    eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4}')"
    xwd -id "$id" -silent | convert xwd:- "$work/window.png"
    convert "$work/screen.png" "$work/window.png" -geometry "+$x+$y" -composite "$work/screen.png"
  done
  cp "$work/screen.png" "$out/$1-screen.png"
  id=$(xdotool search --onlyvisible --name "${2:-^Kovanta\$}" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  convert "$out/$1-screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"
  echo "$out/$1.png"
}
click_in() {  # title x y: a click at that point of the shown window of that title; x and y
  # are arithmetic on its WIDTH and HEIGHT
  local id
  id=$(xdotool search --onlyvisible --name "$1" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}
wait_for_window() {  # title
  for _ in $(seq 100); do xdotool search --name "$1" >/dev/null 2>&1 && return; sleep 0.1; done
  echo "no window '$1'" >&2
  exit 1
}

"$work/program/kovanta" &
app=$!
wait_for_window '^Kovanta$'
sleep 2
shot 01-start

# The photo folder typed into its field; leaving it lists the folder and shows the first
# photo. Then the output folder, the next field but one.
main=$(xdotool search --name '^Kovanta$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 300)) $((Y + 57)) click 1
xdotool type --delay 5 "$work/photos/"
xdotool key Tab
sleep 3
xdotool key Tab
xdotool type --delay 5 "$work/framed/"
sleep 1
shot 02-photo-folder

# Tab on to "一括実行" and press it; the outcome box shows at the end.
xdotool key --delay 20 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
for _ in $(seq 300); do
  [ "$(ls "$work/framed" 2>/dev/null | wc -l)" -ge 6 ] && break
  sleep 0.2
done
sleep 2
shot 03-run-finished
xdotool key Return
sleep 1
shot 04-after-run

# "設定", the fourth button of the tool bar, opens the frame settings editor; its "その他の設定" the settings
# dialog over it. Each is closed again with its "閉じる" (nothing changed: no question).
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 300)) $((Y + 20)) click 1
wait_for_window '^フレーム設定$'
sleep 1
shot 05-frame-editor '^フレーム設定$'
editor=$(xdotool search --onlyvisible --name '^フレーム設定$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + 248)) $((Y + 577)) click 1
wait_for_window '^設定$'
sleep 1
shot 06-settings '^設定$'
settings=$(xdotool search --onlyvisible --name '^設定$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$settings")"
xdotool mousemove $((X + 271)) $((Y + 23)) click 1
sleep 1
# The editor's "文字列設定" opens the caption settings over it; a click on the title
# caption puts the grips around it (a click moves nothing, so closing asks nothing).
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + 346)) $((Y + 577)) click 1
wait_for_window '^文字列設定$'
sleep 1
captions=$(xdotool search --onlyvisible --name '^文字列設定$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$captions")"
xdotool mousemove $((X + 200)) $((Y + 595)) click 1
sleep 1
shot 09-caption-settings '^文字列設定$'
# The title's "フォント" opens the font dialog on the default frame's bold title; OK
# changes nothing, so the title is drawn bold as before.
xdotool mousemove $((X + 444)) $((Y + 17)) click 1
wait_for_window '^フォント$'
sleep 1
shot 10-font-chooser '^フォント$'
fonts=$(xdotool search --onlyvisible --name '^フォント$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$fonts")"
xdotool mousemove $((X + WIDTH - 130)) $((Y + HEIGHT - 22)) click 1  # OK
sleep 1
shot 11-caption-settings-after-font '^文字列設定$'
eval "$(xdotool getwindowgeometry --shell "$captions")"
xdotool mousemove $((X + WIDTH - 67)) $((Y + 32)) click 1  # 閉じる
sleep 1
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + 548)) $((Y + 614)) click 1
sleep 1

# A click on the title caption of the preview opens the temporary caption dialog. At the
# window's first size the default frame's title hangs from (190, 467) of the preview area's
# client, which begins at (10, 114) in the window.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 200)) $((Y + 591)) click 1
wait_for_window '^文字列設定'
sleep 1
# A new title typed over the old one, which the opening selected. It takes effect with
# "プレビュー更新" or "閉じる" (after the run its last photo stays on show).
dialog=$(xdotool search --name '^文字列設定' | head -1)
xdotool type --delay 30 '卒業記念'
sleep 0.5
shot 07-temporary-captions
# The date's "複数行入力" opens the multi-line input over it.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + 483)) $((Y + 48)) click 1
wait_for_window '^複数文字列入力'
sleep 1
shot 08-multi-line-input
lines=$(xdotool search --name '^複数文字列入力' | head -1)
eval "$(xdotool getwindowgeometry --shell "$lines")"
xdotool mousemove $((X + 337)) $((Y + 212)) click 1  # OK
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + 483)) $((Y + 110)) click 1  # 閉じる
sleep 1

# The date filled in per photo ({撮影日}: the demo photos tell none, so their files' dates are
# taken); the folder listed again and run over the outputs of the first run: the question names
# the output it would replace with that photo on show (16-overwrite-question), the outcome
# counts the photos of each line and names them under "詳細" (17-outcome, 18-outcome-details).
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 200)) $((Y + 591)) click 1
wait_for_window '^文字列設定'
sleep 1
xdotool key Tab Tab ctrl+a
xdotool type --delay 30 '{撮影日}'
click_in '^文字列設定' 483 110  # 閉じる
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 300)) $((Y + 57)) click 1
xdotool key ctrl+a
xdotool type --delay 5 "$work/photos/"
xdotool key Tab
sleep 2
xdotool mousemove $((X + 715)) $((Y + 20)) click 1  # 一括実行
sleep 3
shot 16-overwrite-question
xdotool key Return  # はい: this and every later one
for _ in $(seq 300); do
  [ "$(xdotool search --onlyvisible --name '^Kovanta$' | wc -l)" -ge 2 ] && break
  sleep 0.2
done
sleep 2
shot 17-outcome
xdotool key Tab space  # 詳細を表示
sleep 1
shot 18-outcome-details
xdotool key shift+Tab Return
sleep 1

# "枠選択": Qt's file dialog, in Japanese and sized for its columns (19-file-dialog).
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 225)) $((Y + 20)) click 1
wait_for_window '^フレーム設定ファイルの読み込み$'
sleep 1
shot 19-file-dialog '^フレーム設定ファイルの読み込み$'
xdotool type --delay 20 frame001.ini
xdotool key Return
sleep 2
# Without a window manager nothing gives the main window the keyboard back: "終了" by mouse.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH - 70)) $((Y + 30)) click 1
wait "$app" 2>/dev/null || true
app=
ls "$work/framed"

# Three starts under a window manager: each opens where the last one was closed
# (12-restart-1..3-screen.png show the whole screen).
HOME="$work" openbox >/dev/null 2>&1 &
wm=$!
sleep 1
for round in 1 2 3; do
  "$work/program/kovanta" &
  app=$!
  wait_for_window '^Kovanta$'
  sleep 2
  shot "12-restart-$round"
  main=$(xdotool search --onlyvisible --name '^Kovanta$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + WIDTH - 70)) $((Y + 30)) click 1
  wait "$app" 2>/dev/null || true
  app=
done

# An installed copy whose user's folders cannot be made (a file in the place of each): it
# says so once at start and uses the shipped designs. Without the window manager again: xwd
# reads a dialog framed by openbox as black.
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
wm=
mkdir -p "$work/prefix/bin" "$work/prefix/share/kovanta" "$work/blocked-home/.local/share/kovanta"
cp build/kovanta "$work/prefix/bin/"
cp -r build/Frame "$work/prefix/share/kovanta/Frame"
echo "in the way" >"$work/blocked-home/.local/share/kovanta/Frame"
echo "in the way" >"$work/blocked-home/.config"
HOME="$work/blocked-home" "$work/prefix/bin/kovanta" &
app=$!
wait_for_window '^Kovanta$'
sleep 2
shot 13-folders-blocked
xdotool key Return
sleep 1
shot 13-folders-blocked-second
xdotool key Return
sleep 1
main=$(xdotool search --onlyvisible --name '^Kovanta$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH - 70)) $((Y + 30)) click 1
wait "$app" 2>/dev/null || true
app=

# A portrait frame whose title is written down the left side of the photo, in two columns, in
# faces that are not installed here: the window says which faces draw them as it loads the
# frame (20-faces-told), then the preview (14-vertical-title) and the caption settings with
# its box ticked and the faces standing in below (15-vertical-title-caption-settings), the
# title's font dialog showing the face that draws it (21-font-dialog-stand-in).
iconv -f CP932 -t UTF-8 build/Frame/frame001.ini |
  sed -e 's/^FontPositionX=.*/FontPositionX=170\r/' -e 's/^FontPositionY=.*/FontPositionY=110\r/' \
    -e '/^\[Title\]/,/^\[/{s/^Text=.*/Text=卒業記念\\n第六十五回\r/;s/^Vrt=.*/Vrt=1\r/;s/^Name=.*/Name=游明朝\r/}' \
    -e '/^\[Date\]/,/^\[/{s/^Name=.*/Name=ヒラギノ角ゴ ProN W3\r/}' |
  iconv -f UTF-8 -t CP932 >"$work/program/Frame/frame001.ini"
"$work/program/kovanta" &
app=$!
wait_for_window '^Kovanta$'
sleep 2
shot 20-faces-told
xdotool key Return
sleep 1
shot 14-vertical-title
click_in '^Kovanta$' 300 20  # 設定
wait_for_window '^フレーム設定$'
sleep 1
click_in '^フレーム設定$' 346 577  # 文字列設定
wait_for_window '^文字列設定$'
sleep 1
shot 15-vertical-title-caption-settings '^文字列設定$'
click_in '^文字列設定$' 444 17  # the title's フォント
wait_for_window '^フォント$'
sleep 1
shot 21-font-dialog-stand-in '^フォント$'
xdotool key Escape
sleep 1
click_in '^文字列設定$' 'WIDTH - 67' 32  # 閉じる
sleep 1
click_in '^フレーム設定$' 548 614  # 閉じる
sleep 1
click_in '^Kovanta$' 'WIDTH - 70' 30  # 終了
wait "$app" 2>/dev/null || true
app=
