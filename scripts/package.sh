#!/usr/bin/env bash
# Installs what is needed, builds, and makes the Debian package
# build/kovanta_<version>_amd64.deb with CPack from the install rules.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh --programs
cd build
rm -f kovanta_*.deb
if ! cpack -G DEB >cpack.log 2>&1; then
  cat cpack.log >&2
  exit 1
fi
ls "$PWD"/kovanta_*_amd64.deb
