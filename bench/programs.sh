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
