# shellcheck shell=bash
# Sourced by the whole-run benchmarks: root (the project), build (the build folder given as
# the first argument, default build/), batch (its kovanta-batch) and make_photos (its
# make_demo_photos); exits 2 when either program is not built there.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
batch=$build/kovanta-batch
make_photos=$build/tools/make_demo_photos
for exe in "$batch" "$make_photos"; do
  if [[ ! -x $exe ]]; then
    echo "$exe not found: build the targets kovanta-batch and make_demo_photos first" >&2
    exit 2
  fi
done

# The whole-run photos in a new temporary folder, `work` (removed at exit): nine photo-like
# photos of 8.0, 16.1 and 24.0 megapixels (three of each, every third one upright) in
# $work/photos, the A4 frame at 300 dpi with three captions in $work/frame (frame: its file),
# and one photo too small to place in $work/tiny (a run of it is the start-up alone); photos
# and count list them.
# shellcheck disable=SC2034  # set for the scripts that source this
make_bench_photos() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for size in 3456x2304 4928x3264 6000x4000; do
    "$make_photos" "$work/photos" 3 "$size"
  done
  "$make_photos" --a4-frame "$work/frame"
  "$make_photos" "$work/tiny" 1 100x80
  frame=$work/frame/a4.ini
  photos=("$work"/photos/*.jpg)
  count=${#photos[@]}
}

# Runs a command (or function), prints "wall-seconds cpu-seconds" (children included); its
# output goes to $work/log.
measure() {
  local times
  times=$({ TIMEFORMAT='%R %U %S'; time "$@" >"$work/log" 2>&1; } 2>&1) || {
    echo "failed: $*" >&2
    tail -5 "$work/log" >&2
    exit 2
  }
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$times"
}

# A figure against its target: name, value, target, and the comparison (<=, < or >=) it must meet.
verdict() { awk -v v="$2" -v t="$3" -v op="$4" -v n="$1" \
  'BEGIN { ok = op == "<=" ? v <= t : op == "<" ? v < t : v >= t; printf "%-44s %6.2f  (target %s %s) %s\n", n, v, op, t, ok ? "met" : "MISSED" }'; }
