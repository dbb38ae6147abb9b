#!/usr/bin/env bash
# Runs two copies of kovanta-batch (each folder holding kovanta-batch and its Frame folder) on the
# test photos, with sub-folders, in every setting that changes pixels: both default frames,
# plain, --no-hq, --sharpen, at -j 1 and -j 2; then compares the outputs byte for byte (diff -r)
# and what the runs said besides their progress (sorted: workers finish in any order). Prints
# one line per setting and exits 1 when any output or message differs.
#
#   scripts/compare-outputs.sh OLD_FOLDER NEW_FOLDER [PHOTO_FOLDER]
set -euo pipefail
old=$(realpath "$1") new=$(realpath "$2")
photos_in=$(realpath "${3:-$(dirname "$0")/../../shared/testdata/photos}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The photos twice: at the top and in a sub-folder, so that sub-folders are mirrored too.
mkdir -p "$work/photos/day2"
cp "$photos_in"/*.jpg "$work/photos/"
cp "$photos_in"/*.jpg "$work/photos/day2/"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
status=0
for frame in frame001.ini frame002.ini; do
  for options in "" "--no-hq" "--sharpen"; do
    for jobs in 1 2; do
      name="$frame ${options:-plain} -j $jobs"
      for side in old new; do
        folder=${!side}
        out="$work/out-$side"
        rm -rf "$out"
        # Exit 1 is a run where some photos failed (the damaged test photos): expected.
        "$folder/kovanta-batch" --subfolders --frame "$folder/Frame/$frame" $options -j "$jobs" \
          "$work/photos" "$out" >"$work/said-$side" 2>&1 || [ $? -eq 1 ]
        sed -e "s|$folder|PROGRAM|g" -e "s|$out|OUT|g" "$work/said-$side" | grep -v "^処理中" |
          sort >"$work/said-$side.sorted"
      done
      count=$(find "$work/out-new" -name '*.jpg' | wc -l)
      if diff -r "$work/out-old" "$work/out-new" >/dev/null &&
        cmp -s "$work/said-old.sorted" "$work/said-new.sorted"; then
        echo "same      $name ($count outputs)"
      else
        echo "DIFFERENT $name"
        diff -rq "$work/out-old" "$work/out-new" | head -5 || true
        diff "$work/said-old.sorted" "$work/said-new.sorted" | head -10 || true
        status=1
      fi
    done
  done
done
exit $status
