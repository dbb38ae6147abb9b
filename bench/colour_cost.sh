#!/usr/bin/env bash
# What a photo's colour profile costs: kovanta-batch -j 1 on three 24-megapixel photo-like
# photos into the A4 frame of whole_run.sh, untagged, and the same photos tagged Display P3
# and Adobe RGB (1998) by an embedded ICC profile and Adobe RGB by EXIF alone (converted to
# sRGB, the output carrying an sRGB profile). The folders are timed in turn, round by round,
# so that a change of the machine's load falls on all of them; the best of the rounds counts.
#
#   bench/colour_cost.sh [BUILD_FOLDER]        default: build
#
# Needs the targets kovanta-batch, make_demo_photos and tag_photos built in BUILD_FOLDER.
# ROUNDS=N (environment, default 5) changes the rounds.
set -euo pipefail

source "$(dirname "$0")/programs.sh"
tag=$build/tools/tag_photos
[[ -x $tag ]] || { echo "$tag not found: build the target tag_photos first" >&2; exit 2; }
rounds=${ROUNDS:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_photos" "$work/untagged" 3 6000x4000
"$make_photos" --a4-frame "$work/frame"
kinds=(untagged p3 adobe adobe-exif)
for kind in "${kinds[@]:1}"; do "$tag" "$kind" "$work/$kind" "$work"/untagged/*.jpg; done

declare -A best_wall best_cpu
for ((round = 1; round <= rounds; round++)); do
  for kind in "${kinds[@]}"; do
    read -r wall cpu < <(measure "$batch" -j 1 --overwrite --frame "$work/frame/a4.ini" \
      "$work/$kind" "$work/out-$kind")
    if [[ -z ${best_wall[$kind]:-} ]] || awk -v a="$wall" -v b="${best_wall[$kind]}" 'BEGIN{exit !(a<b)}'; then
      best_wall[$kind]=$wall
    fi
    if [[ -z ${best_cpu[$kind]:-} ]] || awk -v a="$cpu" -v b="${best_cpu[$kind]}" 'BEGIN{exit !(a<b)}'; then
      best_cpu[$kind]=$cpu
    fi
  done
done

echo "3 photos of 24 megapixels into a 2480x3508 frame, kovanta-batch -j 1, best of $rounds rounds"
for kind in "${kinds[@]}"; do
  printf "%-11s wall %6.3f s  cpu %6.3f s  (%.1f ms a photo)\n" "$kind" "${best_wall[$kind]}" \
    "${best_cpu[$kind]}" "$(awk -v w="${best_wall[$kind]}" 'BEGIN{print w * 1000 / 3}')"
done
for kind in "${kinds[@]:1}"; do
  verdict "$kind against untagged (wall)" \
    "$(awk -v a="${best_wall[$kind]}" -v b="${best_wall[untagged]}" 'BEGIN{print a / b}')" 1.10 "<="
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
