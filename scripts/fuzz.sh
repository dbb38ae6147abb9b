#!/usr/bin/env bash
# Fuzzes one target with libFuzzer under ASan + UBSan, in build-fuzz/.
#   scripts/fuzz.sh TARGET [RUNS]          (RUNS default 1000000)
# TARGET: bmp_read tga_read jpeg_decode jpeg_region jpeg_metadata frame_file profile frame_compose
#         exif_metadata name_list placeholders colour_profile
# The corpus grows in build-fuzz/corpus/TARGET, started from the test data and the shipped
# frame files; a finding is written to build-fuzz/findings/TARGET and ends the run with
# exit 1. The JPEG targets decode pictures up to KOVANTA_FUZZ_MAX_PIXELS (default 100000,
# fast; the program's own limit is 200000000). Settings and frame files are fuzzed up to 16 KB
# here, for many runs a second; at the reader's 1 MB limit a run takes about a second: run the
# fuzzer by hand with -max_len=1048576 and the seeds of fuzz/big_profile_seeds.sh for that.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?"usage: scripts/fuzz.sh TARGET [RUNS]"}
runs=${2:-1000000}
testdata=../shared/testdata
./scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKOVANTA_FUZZ=ON -DKOVANTA_TESTS=OFF \
  -DKOVANTA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target "${target}_fuzz"

seeds=build-fuzz/seeds/$target
corpus=build-fuzz/corpus/$target
findings=build-fuzz/findings/$target
mkdir -p "$seeds" "$corpus" "$findings"
small_jpegs() { find "$testdata/photos" -iname '*.jp*g' -size -40k; }
# The payload of a JPEG file's EXIF APP1 marker (after its length field), if it has one.
exif_app1() {
  local at=2 ff marker hi lo
  while read -r ff marker hi lo < <(od -An -tu1 -j "$at" -N4 "$1") && [ "${ff:-0}" = 255 ]; do
    [ "$marker" = 218 ] && return 1
    if [ "$marker" = 225 ] && [ "$(tail -c +$((at + 5)) "$1" | head -c 4)" = Exif ]; then
      tail -c +$((at + 5)) "$1" | head -c $((hi * 256 + lo - 2))
      return 0
    fi
    at=$((at + 2 + hi * 256 + lo))
  done
  return 1
}
bytes_at() { dd if="$1" iflag=skip_bytes,count_bytes skip="$2" count="$3" status=none; }
# A JPEG file's APP2 markers, each with its length field, in file order; with `profile`, the
# ICC profile their ICC_PROFILE chunks hold, joined as cameras write them (in order).
app2_markers() {
  local at=2 ff marker hi lo
  while read -r ff marker hi lo < <(od -An -tu1 -j "$at" -N4 "$1") && [ "${ff:-0}" = 255 ]; do
    [ "$marker" = 218 ] && return 0
    if [ "$marker" = 226 ] && [ "${2:-}" != profile ]; then
      bytes_at "$1" $((at + 2)) $((hi * 256 + lo))
    elif [ "$marker" = 226 ] && [ "$(bytes_at "$1" $((at + 4)) 11)" = ICC_PROFILE ]; then
      bytes_at "$1" $((at + 18)) $((hi * 256 + lo - 16))
    fi
    at=$((at + 2 + hi * 256 + lo))
  done
}
# A colour_profile input's first bytes: the kind of pixels its profile is for (from the
# colour space at byte OFFSET of FILE) or'ed with FLAGS, the byte ARRANGEMENT, five pixels.
#   colour_head FILE OFFSET FLAGS ARRANGEMENT
colour_head() {
  local kind=0
  case $(bytes_at "$1" "$2" 4) in
    'RGB ') kind=1 ;;
    CMYK) kind=2 ;;
  esac
  printf "\\x$(printf %02x $((kind | $3)))\\x$(printf %02x "$4")"
  printf '\x00\x40\x80\xc0\xff\x10\x20\x30\x60\xa0\xe0\xf0\x7f\x81\x01\xfe\x55\xaa\x33\xcc'
}
case $target in
  bmp_read) cp "$testdata"/bmp/*/*.bmp "$seeds"/ ;;
  tga_read) cp "$testdata"/tga/*.tga "$seeds"/ ;;
  frame_file | profile) cp Frame/*.ini fuzz/corpus/profile/* "$seeds"/ ;;
  frame_compose) cp fuzz/corpus/frame_compose/* "$seeds"/ ;;
  jpeg_decode) small_jpegs | while read -r f; do cp "$f" "$seeds"/; done ;;
  # Tagged as phones and cameras tag them (tools/tag_photos), besides the test photos.
  jpeg_metadata)
    small_jpegs | while read -r f; do cp "$f" "$seeds"/; done
    cp fuzz/corpus/jpeg_metadata/* "$seeds"/ ;;
  exif_metadata)
    find "$testdata/photos" -iname '*.jp*g' | while read -r f; do
      exif_app1 "$f" >"$seeds/$(basename "$f").app1" || rm "$seeds/$(basename "$f").app1"
    done ;;
  # The first four bytes choose the part decoded.
  jpeg_region)
    n=0
    small_jpegs | while read -r f; do
      n=$((n + 1))
      { printf "\\x$(printf %02x $((n * 37 % 256)))\\x$(printf %02x $((n * 91 % 256)))"
        printf "\\x$(printf %02x $((n * 53 % 256)))\\x$(printf %02x $((n * 17 % 256)))"
        cat "$f"; } >"$seeds/$n"
    done ;;
  name_list) cp fuzz/corpus/name_list/* "$seeds"/ ;;
  placeholders) cp fuzz/corpus/placeholders/* "$seeds"/ ;;
  # The photos' profiles as their markers hold them and cut in three chunks, and the
  # system's small profiles whole and in two chunks given in reverse.
  colour_profile)
    find "$testdata/photos" -iname '*.jp*g' | while read -r f; do
      name=$seeds/$(basename "$f")
      app2_markers "$f" >"$name.app2"
      if [ -s "$name.app2" ]; then
        { colour_head "$name.app2" 32 8 0; cat "$name.app2"; } >"$name.markers"
        app2_markers "$f" profile >"$name.icc"
        { colour_head "$name.icc" 16 $((2 << 4)) 1; cat "$name.icc"; } >"$name.chunks"
      fi
      rm -f "$name.app2" "$name.icc"
    done
    find /usr/share/color/icc -iname '*.ic[cm]' -size -16k 2>/dev/null | while read -r f; do
      name=$seeds/$(basename "$f")
      { colour_head "$f" 16 0 0; cat "$f"; } >"$name.whole"
      { colour_head "$f" 16 $((1 << 4)) 1; cat "$f"; } >"$name.chunks"
    done ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac

max_len=16384
case $target in exif_metadata) max_len=65533 ;; placeholders) max_len=4096 ;; esac
case $target in jpeg_*) max_len=65536; export KOVANTA_FUZZ_MAX_PIXELS=${KOVANTA_FUZZ_MAX_PIXELS:-100000} ;; esac
exec "build-fuzz/fuzz/${target}_fuzz" -runs="$runs" -max_len="$max_len" -timeout=20 \
  -rss_limit_mb=4000 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds"
