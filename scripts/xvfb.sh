# Sourced by the scripts and tests that need an X server of their own.
# start_xvfb SIZE DIR: starts Xvfb with one screen of SIZE (e.g. 1280x900x24) on a display
# number it chooses itself (never one that another server, or another test running at the
# same time, holds), then sets xvfb (its pid) and display (":N"). DIR keeps its note of the
# number and xvfb.log its messages. Fails when no server answers within 30 s.
# -noreset: without it the server resets whenever its last client leaves, and a client that
# connects in that moment (the window manager started right after the check) is refused.
start_xvfb() {
  local size=$1 note="$2/xvfb-display"
  : >"$note"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$note" >"$2/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do
    [ -s "$note" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$note" ] || { echo "Xvfb did not start" >&2; cat "$2/xvfb.log" >&2; return 1; }
  display=":$(tr -d '[:space:]' <"$note")"
  for _ in $(seq 300); do DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb on $display does not answer" >&2
  cat "$2/xvfb.log" >&2
  return 1
}
