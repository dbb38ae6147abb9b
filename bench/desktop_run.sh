#!/usr/bin/env bash
# The desktop program's whole-folder run ("一括実行") against kovanta-batch: the photo-like
# photos of whole_run.sh (8, 16 and 24 megapixels, three of each, every third one upright)
# into its A4 frame at 300 dpi with three captions, the default settings (quality 90, blur B,
# the high-quality reduction, no sharpening). The desktop side is the real main window,
# offscreen, timed from the click until the run has finished (kovanta_desktop_run_bench);
# kovanta-batch runs with -j JOBS, the number of workers the desktop run uses, and is timed
# as a whole process. Prints the time per photo of each, the ratio desktop / kovanta-batch
# against its target, and whether the two wrote the same files byte for byte.
#
#   bench/desktop_run.sh [BUILD_FOLDER]        default: build
#
# Needs the targets kovanta-batch, make_demo_photos and kovanta_desktop_run_bench built in
# BUILD_FOLDER. JOBS (environment) defaults to the number of cores, what
# std::thread::hardware_concurrency() gives; every timing is the best of RUNS rounds
# (environment, default 3), each round one desktop run and one kovanta-batch run. On a
# machine shared with other work, run it when the machine is quiet: the load average is
# printed with the results.
set -euo pipefail

source "$(dirname "$0")/programs.sh"
desktop=$build/bench/kovanta_desktop_run_bench
if [[ ! -x $desktop ]]; then
  echo "$desktop not found: build the target kovanta_desktop_run_bench first" >&2
  exit 2
fi
runs=${RUNS:-3}
jobs=${JOBS:-$(getconf _NPROCESSORS_ONLN)}

make_bench_photos
settings=(--quality 90 --blur B)  # the desktop's defaults without a kov.ini

# Of two "wall-seconds cpu-seconds" lines (the first may be empty), the one of lower wall time.
lower() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); print a == "" || y[1] < x[1] ? b : a }'
}

batch_run() {  # output-folder
  rm -rf "$1"
  "$batch" -j "$jobs" "${settings[@]}" --frame "$frame" "$work/photos" "$1"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
desktop_best="" batch_best="" startup_best=""
for ((round = 0; round < runs; round++)); do
  if ! line=$("$desktop" "$work/photos" "$frame" "$work/desktop" 1 2>"$work/desktop.log"); then
    echo "the desktop run failed:" >&2
    cat "$work/desktop.log" >&2
    exit 2
  fi
  read -r listed wall cpu <<<"$line"
  if ((listed != count)); then
    echo "the desktop listed $listed photos of $count" >&2
    exit 2
  fi
  desktop_best=$(lower "$desktop_best" "$wall $cpu")
  line=$(measure batch_run "$work/batch")
  batch_best=$(lower "$batch_best" "$line")
  grep -q "保存ファイル数:$(printf '%4d' "$count") エラー:0" "$work/log" || {
    echo "kovanta-batch did not save every photo:" >&2
    cat "$work/log" >&2
    exit 2
  }
  rm -rf "$work/tiny-out"
  line=$(measure "$batch" -j "$jobs" "${settings[@]}" --frame "$frame" "$work/tiny" "$work/tiny-out")
  startup_best=$(lower "$startup_best" "$line")
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
read -r desktop_wall desktop_cpu <<<"$desktop_best"
read -r batch_wall batch_cpu <<<"$batch_best"
startup_wall=${startup_best%% *}

# The same names on both sides, each file the same bytes.
different=()
for f in "$work"/desktop/* "$work"/batch/*; do
  name=${f##*/}
  cmp -s "$work/desktop/$name" "$work/batch/$name" || different+=("$name")
done
written=$(find "$work/desktop" -type f | wc -l)

megapixels=$(printf '%s\n' "${photos[@]##*/}" | awk -F'[x_]' '{ mp += $1 * $2 } END { printf "%.0f", mp / 1e6 }')
echo "$count photos ($megapixels megapixels in all, 8 to 24 each) into a 2480x3508 frame with"
echo "three captions; $(nproc) cores, kovanta-batch -j $jobs (JOBS: the desktop run's workers);"
echo "load average $load_before before, $load_after after; best of $runs rounds"
echo
printf '%-36s %10s %12s\n' "" "s/photo" "CPU s/photo"
row() { awk -v n="$1" -v w="$2" -v c="$3" -v k="$count" \
  'BEGIN { printf "%-36s %10.3f %12.3f\n", n, w / k, c / k }'; }
row "desktop, click to outcome" "$desktop_wall" "$desktop_cpu"
row "kovanta-batch -j $jobs, whole process" "$batch_wall" "$batch_cpu"
echo
verdict "desktop / kovanta-batch -j $jobs" "$(awk -v a="$desktop_wall" -v b="$batch_wall" 'BEGIN { print a / b }')" 1.1 "<="
awk -v s="$startup_wall" -v a="$desktop_wall" -v b="$batch_wall" 'BEGIN {
  printf "start-up of kovanta-batch (frame loaded, nothing processed): %.3f s; without it the ratio is %.2f\n",
    s, a / (b - s) }'
if ((${#different[@]} == 0 && written == count)); then
  echo "desktop and kovanta-batch outputs: identical ($written files, compared with cmp)"
else
  echo "desktop and kovanta-batch outputs: DIFFERENT ($written files written by the desktop; differing or missing: ${different[*]})"
  exit 1
fi
