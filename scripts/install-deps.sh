#!/usr/bin/env bash
# Installs every Debian package needed to build, run, test, benchmark and package Kovanta.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git clang
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libicu-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-ipaexfont fonts-morisawa-bizud-gothic
  fonts-morisawa-bizud-mincho fonts-klee fonts-motoya-l-maruberi fonts-noto-cjk
  liblcms2-dev libexiv2-dev nlohmann-json3-dev libxxhash-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n libqt6svg6
  xvfb xauth x11-apps x11-utils xdotool imagemagick openbox parallel jq
  dpkg-dev desktop-file-utils appstream librsvg2-bin
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
