#!/usr/bin/env bash
# Installs what is needed, builds, and starts the desktop program. Without a display it
# says so and runs kovanta-batch on a folder of generated demo photos with the default frame.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh --programs
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/kovanta
fi
echo "画面がありません: デスクトッププログラムの代わりに kovanta-batch のデモを実行します。"
echo "No display: running the kovanta-batch demo instead of the desktop program."
demo="$PWD/build/demo"
rm -rf "$demo"
build/tools/make_demo_photos "$demo/photos"
build/kovanta-batch "$demo/photos" "$demo/framed"
echo
echo "Demo photos:          $demo/photos"
echo "Framed with captions: $demo/framed"
echo "For your own photos: build/kovanta-batch PHOTO_FOLDER OUTPUT_FOLDER (see --help)"
