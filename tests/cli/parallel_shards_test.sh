#!/usr/bin/env bash
# Three shards at once under GNU parallel, as the README's example runs them, into one output
# folder: together they make exactly a single run's outputs, byte for byte, each photo once, and
# their JSON lines (read by jq, not by our own code) add up to the single run's counts. The
# README's Slurm and Kubernetes lines, run with the indices those schedulers set, do the same.
# Usage: parallel_shards_test.sh BUILD_DIR
set -euo pipefail
exe="$(realpath "$1")/kovanta-batch"
readme="$(realpath "$(dirname "$0")/../../README.md")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

mkdir -p photos/sub
for i in $(seq 1 10); do
  convert -size 640x480 "gradient:rgb($((i * 20)),40,90)-rgb(200,$((i * 15)),30)" "photos/p$i.jpg"
done
convert -size 480x640 gradient:white-navy photos/sub/portrait.jpg
convert -size 200x150 gradient:red-blue photos/small.jpg   # skipped: too small
echo "not a photo" >photos/damaged.jpg                     # failed

status=0
"$exe" --subfolders --json photos single >single.jsonl 2>single.err || status=$?
[ "$status" -eq 1 ] || fail "the single run ended with $status (a damaged photo gives 1)"

# The README's line, on this machine alone, with the program under test first on PATH.
PATH="$(dirname "$exe"):$PATH" parallel -j 3 kovanta-batch --subfolders --shard {}/3 --json \
  photos framed ::: 1 2 3 >results.jsonl 2>parallel.err </dev/null || true

# Every line is JSON.
jq -c . single.jsonl >/dev/null || fail "the single run's lines are not JSON"
jq -c . results.jsonl >/dev/null || fail "the shards' lines are not JSON"

# The same files, byte for byte.
diff -r single framed >diff.txt || { cat diff.txt >&2; fail "the shards' outputs differ"; }
[ "$(find framed -type f | wc -l)" -eq 11 ] || fail "not 11 outputs: $(find framed -type f)"
[ -z "$(find framed -name '.*')" ] || fail "a hidden file is left: $(find framed -name '.*')"

# Each photo told once, by one shard; each output saved once.
photos_told=$(jq -r 'select(has("photo")) | .photo' results.jsonl | sort)
[ "$(printf '%s\n' "$photos_told" | wc -l)" -eq 13 ] || fail "not 13 photo lines: $photos_told"
[ -z "$(printf '%s\n' "$photos_told" | uniq -d)" ] || fail "a photo told twice"
saved_twice=$(jq -r 'select(.status == "saved") | .output' results.jsonl | sort | uniq -d)
[ -z "$saved_twice" ] || fail "made twice: $saved_twice"

# Three count lines that add up to the single run's.
[ "$(jq -s '[.[] | select(has("counts"))] | length' results.jsonl)" -eq 3 ] ||
  fail "not three count lines"
sum=$(jq -sc '[.[] | select(has("counts")) | .counts] |
  {saved: (map(.saved) | add), skipped: (map(.skipped) | add), failed: (map(.failed) | add)}' \
  results.jsonl)
one=$(jq -sc '.[] | select(has("counts")) | .counts' single.jsonl)
[ "$sum" = "$one" ] || fail "the shards' counts $sum are not the single run's $one"
[ "$one" = '{"saved":11,"skipped":1,"failed":1}' ] || fail "the single run's counts: $one"
echo "three shards under GNU parallel: $sum"

# The README's Slurm array and Kubernetes indexed Job lines, their folders here, each task with
# the index its scheduler gives it, all at once into one folder.
"$exe" --json photos flat >flat.jsonl 2>/dev/null || true
readme_line() {
  local line
  line=$(grep -m1 -F "$1" "$readme") || fail "no line with $1 in the README"
  line=${line//\/shared\/photos/photos}
  line=${line//\/data\/photos/photos}
  line=${line//\/shared\/framed/$2}
  printf '%s\n' "${line//\/data\/framed/$2}"
}
slurm=$(readme_line 'SLURM_ARRAY_TASK_ID' slurm)
k8s=$(readme_line 'JOB_COMPLETION_INDEX' k8s)
for id in 0 1 2; do
  SLURM_ARRAY_TASK_ID=$id SLURM_ARRAY_TASK_COUNT=3 PATH="$(dirname "$exe"):$PATH" \
    bash -c "$slurm" >"slurm$id.out" 2>&1 </dev/null &
done
for id in 0 1 2 3; do
  JOB_COMPLETION_INDEX=$id PATH="$(dirname "$exe"):$PATH" \
    bash -c "$k8s" >"k8s$id.jsonl" 2>/dev/null </dev/null &
done
wait || true
for folder in slurm k8s; do
  diff -r flat "$folder" >diff.txt || { cat diff.txt >&2; fail "the $folder shards' outputs differ"; }
done
[ "$(find flat -type f | wc -l)" -eq 10 ] || fail "not 10 outputs of the top folder"
k8s_saved=$(cat k8s?.jsonl | jq -r 'select(.status == "saved") | .photo' | sort)
[ "$(printf '%s\n' "$k8s_saved" | wc -l)" -eq 10 ] || fail "the Kubernetes shards saved: $k8s_saved"
[ -z "$(printf '%s\n' "$k8s_saved" | uniq -d)" ] || fail "a photo saved twice by the Kubernetes shards"
echo "the README's Slurm and Kubernetes lines: the outputs of one run"
