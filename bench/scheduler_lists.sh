#!/usr/bin/env bash
# kovanta-batch's handling of a scheduler's long lists, without the photos' own work: 10,000
# photos (links to one small photo) named in a --files-from list or found in a folder, with
# --dry-run, and --update's look at 10,000 existing outputs' fingerprints. Target: each under a
# second. The best of the rounds counts.
#
#   bench/scheduler_lists.sh [BUILD_FOLDER]        default: build
#
# Needs the targets kovanta-batch and make_demo_photos built in BUILD_FOLDER.
# ROUNDS=N (environment, default 5) changes the rounds; PHOTOS=N the number of photos.
set -euo pipefail

source "$(dirname "$0")/programs.sh"
rounds=${ROUNDS:-5}
count=${PHOTOS:-10000}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_photos" "$work/one" 1 640x480
one=("$work"/one/*.jpg)
mkdir -p "$work/photos" "$work/made"
for ((i = 0; i < count; i++)); do
  sub=$((i / 500))
  mkdir -p "$work/photos/$sub"
  ln "${one[0]}" "$work/photos/$sub/p$i.jpg"
done
( cd "$work" && find photos -name '*.jpg' | sort >list.txt )
# Outputs for --update to look at: one real output (with its fingerprint) under every name.
"$batch" "$work/one" "$work/one-out" >/dev/null 2>&1
made=("$work"/one-out/*.jpg)
for ((i = 0; i < count; i++)); do
  sub=$((i / 500))
  mkdir -p "$work/made/$sub"
  ln "${made[0]}" "$work/made/$sub/p$i.jpg"
done

cases=(files-from folder update kept)
declare -A best
run_case() {
  case $1 in
    files-from) (cd "$work" && "$batch" --dry-run --json --output out --base photos --files-from list.txt) ;;
    folder) "$batch" --dry-run --subfolders "$work/photos" "$work/out" ;;
    update) "$batch" --dry-run --update --subfolders "$work/photos" "$work/made" ;;
    # A real run whose every output is there: each photo is claimed and looked at, none read.
    kept) (cd "$work" && "$batch" --json --output made --base photos --files-from list.txt) ;;
  esac
}
for ((round = 1; round <= rounds; round++)); do
  for c in "${cases[@]}"; do
    read -r wall _ < <(measure run_case "$c")
    if [[ -z ${best[$c]:-} ]] || awk -v a="$wall" -v b="${best[$c]}" 'BEGIN{exit !(a<b)}'; then
      best[$c]=$wall
    fi
  done
done

echo "$count photos, best of $rounds rounds (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
verdict "--files-from list, --dry-run (s)" "${best[files-from]}" 1 "<"
verdict "folder of them, --dry-run (s)" "${best[folder]}" 1 "<"
verdict "--update --dry-run, every output there (s)" "${best[update]}" 1 "<"
verdict "--files-from run, every output kept (s)" "${best[kept]}" 1 "<"
