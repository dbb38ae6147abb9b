#!/usr/bin/env bash
# Writes settings and frame files of the largest size read (Profile::kProfileSizeLimit, 1 MB)
# into FOLDER: seeds for the profile and frame_file targets run with -max_len=1048576, and the
# worst cases of the reader's time and memory, which grow with the number of lines:
#   /usr/bin/time -v build-fuzz/fuzz/frame_file_fuzz FOLDER/*     # "Executed ... in N ms"
#
#   fuzz/big_profile_seeds.sh FOLDER
set -eu  # not pipefail: yes ends on SIGPIPE
folder=${1:?"usage: fuzz/big_profile_seeds.sh FOLDER"}
mkdir -p "$folder"
cd "$folder"
limit=1048576
fill() { head -c "$1" /dev/zero | tr '\0' "$2"; }  # N bytes of one character

yes 'a=1' | head -c $limit >short-lines
yes '[s]' | head -c $limit >sections
{ printf '[Frame]\r\n'; yes 'Framewidth=100' | head -c $((limit - 9)); } >same-key
{ printf 'k='; fill $((limit - 2)) a; } >one-line
{ printf '['; fill $((limit - 1)) a; } >one-section-line
fill $limit '\n' >empty-lines
fill $limit '\r' >cr-lines
# CP932: a section whose 見‐ ends in the byte of ']', 表 ending in '\', half-width katakana,
# bytes that are no character; and one value of 1 MB of あ‐.
yes $'[\x8c\xa9\x81\x5d]\r\n\x95\x5c\x8e\xa6=\xb1\xb2\xb3\x83\x5e\x83\x43\x83\x67\x83\x8b\r\nText=\x82\xa0\x82\xa2\xff\x80\xfd' |
  head -c $limit >cp932-lines
{ printf '[Title]\r\nText='; yes $'\x82\xa0\x81\x5d' | tr -d '\n' | head -c $((limit - 16)); } >cp932-value
