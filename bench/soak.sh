#!/usr/bin/env bash
# Soak benchmark of kovanta-batch: a folder of 2,000 photos of 2.5 to 8 megapixels (every
# third one upright, a few truncated and a few empty, as a real folder has) into the A4
# frame of whole_run.sh with three captions at -j 2, while the process's resident memory
# (VmRSS) and open file descriptors are sampled every half second. Prints the photos per
# second, the resident memory at 10, 50 and 90 % of the run and its peak, whether it stays
# flat (the 90 % value within 10 % of the 50 % value), the open descriptors at the start and
# at the end of the run (the usual count of its first and last tenth, from the first photo
# done), and the exit status and counts kovanta-batch printed.
#
#   bench/soak.sh [BUILD_FOLDER]        default: build
#
# Needs the targets kovanta-batch and make_demo_photos built in BUILD_FOLDER, and nothing
# beyond coreutils, grep and awk. SOAK_PHOTOS=N (environment) changes the count;
# SOAK_SAMPLES=FILE keeps the samples (microseconds, VmRSS KB, VmHWM KB, fds, photos done).
# Fifty distinct photos are made and hard-linked under the other names, and each output is
# deleted once saved, so the run takes about 80 MB of disk. The load average is printed
# with the results: on a machine shared with other work, photos per second says little.
set -euo pipefail

source "$(dirname "$0")/programs.sh"
count=${SOAK_PHOTOS:-2000}
if ! [[ $count =~ ^[0-9]+$ ]] || ((count < 1)); then
  echo "SOAK_PHOTOS must be a positive number, not '$count'" >&2
  exit 2
fi

work=$(mktemp -d)
pid=""
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# Ten photos of each size (make_demo_photos turns every third one upright).
for size in 1920x1280 2048x1536 2592x1944 3000x2000 3264x2448; do
  "$make_photos" "$work/distinct" 10 "$size"
done
"$make_photos" --a4-frame "$work/frame"
frame=$work/frame/a4.ini
distinct=("$work"/distinct/*.jpg)
# Damaged copies: cut after the headers, in the middle of the picture data, just before the end.
mkdir "$work/damaged"
damaged=()
for i in 0 1 2 3 4; do
  src=${distinct[i * 7]}
  size=$(stat -c %s "$src")
  for cut in 600 $((size / 2)) $((size - 100)); do
    damaged+=("$work/damaged/$i-$cut.jpg")
    head -c "$cut" "$src" >"${damaged[-1]}"
  done
done
: >"$work/empty.jpg"

# About one photo in a hundred is damaged and one in three hundred is empty.
mkdir "$work/photos"
bad=0 empty=0
for ((i = 1; i <= count; i++)); do
  printf -v name '%s/photos/p%05d.jpg' "$work" "$i"
  if ((i % 100 == 37)); then
    ln "${damaged[bad++ % ${#damaged[@]}]}" "$name"
  elif ((i % 300 == 150)); then
    ln "$work/empty.jpg" "$name"
    empty=$((empty + 1))
  else
    ln "${distinct[i % ${#distinct[@]}]}" "$name"
  fi
done
megapixels=$(for p in "${distinct[@]}"; do
  n=$(basename "$p")
  n=${n%%_*}
  echo "${n%x*} ${n#*x}"
done | awk '{ mp += $1 * $2 } END { printf "%.1f", mp / NR / 1e6 }')

# The run, sampled on a half-second grid without starting a process per sample (on a busy
# machine that alone would stretch the grid): microseconds since the start, VmRSS and VmHWM
# in KB, open descriptors, photos done.
out=$work/out
mkdir "$out"
samples=$work/samples
: >"$work/stderr"
exec {progress}<"$work/stderr"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
start=${EPOCHREALTIME/./}
"$batch" -j 2 --frame "$frame" "$work/photos" "$out" >"$work/stdout" 2>"$work/stderr" {progress}<&- &
pid=$!
shopt -s nullglob
tick=0 done_count=0 line=""
while :; do
  now=${EPOCHREALTIME/./}
  rss="" hwm=""
  while read -r key value _; do
    case $key in VmRSS:) rss=$value ;; VmHWM:) hwm=$value ;; esac
  done 2>/dev/null <"/proc/$pid/status" || true
  [[ -n $rss ]] || break  # gone, or a zombie that has let go of its memory
  [[ -n $hwm ]] || continue  # a read of the status file cut short
  fds=("/proc/$pid/fd"/*)
  # One progress line per photo; a line still being written is kept for the next sample.
  while IFS= read -r -u "$progress" part; do
    [[ $line$part == *処理中* ]] && done_count=$((done_count + 1))
    line=""
  done
  line+=$part
  echo "$((now - start)) $rss $hwm ${#fds[@]} $done_count" >>"$samples"
  outputs=("$out"/*.jpg)  # only saved ones: a file being written has no name, or NAME.kovtmp-*
  ((${#outputs[@]} == 0)) || rm -f "${outputs[@]}"
  tick=$((tick + 1))
  pause=$((start + tick * 500000 - ${EPOCHREALTIME/./}))
  ((pause <= 0)) || sleep "$((pause / 1000000)).$(printf '%06d' $((pause % 1000000)))"
done
status=0
wait "$pid" || status=$?
pid=""
end=${EPOCHREALTIME/./}
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
shopt -u nullglob

if [[ ! -s $samples ]]; then
  echo "kovanta-batch ended before its first sample (exit status $status):" >&2
  cat "$work/stderr" >&2
  exit 2
fi
outcome=$(grep '保存ファイル数' "$work/stdout" || echo "(no outcome printed)")
wall=$(awk -v us=$((end - start)) 'BEGIN { print us / 1e6 }')

echo "$count photos (${#distinct[@]} distinct ones of $megapixels megapixels on average under many names,"
echo "$bad damaged, $empty empty) into a 2480x3508 frame with three captions, kovanta-batch -j 2;"
echo "$(nproc) cores; load average $load_before before, $load_after after"
echo
awk -v wall="$wall" -v count="$count" '
  function usual(from, to,    i, seen, best) {
    for (i = from; i <= to; ++i) if (++seen[fd[i]] > seen[best] || best == "") best = fd[i]
    return best
  }
  { t[NR] = $1 / 1e6; rss[NR] = $2; hwm = $3; fd[NR] = $4; done[NR] = $5
    if (first == 0 && $5 > 0) first = NR }
  END {
    n = NR
    if (first == 0) first = 1
    i10 = 1 + int(0.1 * (n - 1)); i50 = 1 + int(0.5 * (n - 1)); i90 = 1 + int(0.9 * (n - 1))
    printf "%-34s %8.2f  (%d photos in %.1f s)\n", "photos/s", count / wall, count, wall
    printf "%-34s %8.0f  (at %.0f s)\n", "RSS at 10 % of the run (MB)", rss[i10] / 1024, t[i10]
    printf "%-34s %8.0f  (at %.0f s)\n", "RSS at 50 % of the run (MB)", rss[i50] / 1024, t[i50]
    printf "%-34s %8.0f  (at %.0f s)\n", "RSS at 90 % of the run (MB)", rss[i90] / 1024, t[i90]
    printf "%-34s %8.0f  (VmHWM)\n", "RSS peak (MB)", hwm / 1024
    change = (rss[i90] - rss[i50]) / rss[i50]
    printf "%-34s %+7.1f %%  (target within 10 %%) %s\n", "RSS from 50 % to 90 % of the run",
      100 * change, (change <= 0.1 && change >= -0.1) ? "flat: met" : "MISSED"
    # The usual count of the first and of the last tenth: a photo being read or written
    # at the instant of one sample does not count.
    tenth = int((n - first + 1) / 10); if (tenth < 1) tenth = 1
    start_fds = usual(first, first + tenth - 1); end_fds = usual(n - tenth + 1, n)
    lo = fd[first]; hi = fd[first]
    for (i = first; i <= n; ++i) { if (fd[i] < lo) lo = fd[i]; if (fd[i] > hi) hi = fd[i] }
    printf "%-34s %8d  (%.0f to %.0f s)\n", "fds at the start", start_fds, t[first], t[first + tenth - 1]
    printf "%-34s %8d  (%.0f to %.0f s; %d to %d in the whole run)\n", "fds at the end", end_fds,
      t[n - tenth + 1], t[n], lo, hi
    printf "%-34s %8s  (target: equal) %s\n", "fds at the end = at the start", "",
      (end_fds == start_fds) ? "met" : "MISSED"
    printf "%-34s %8d\n", "samples", n
  }' "$samples"
echo "exit status $status; $outcome"
[[ -z ${SOAK_SAMPLES:-} ]] || cp "$samples" "$SOAK_SAMPLES"
