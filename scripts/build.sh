#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize).
# --programs: only what running and packaging need (the two programs, the frames, the demo
# tool, the manual pages); the tests and benchmarks are left for the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=(-DKOVANTA_TESTS=ON -DKOVANTA_BENCH=ON)
case "${1:-}" in
  --sanitize)
    dir=build-asan
    flags=(-DKOVANTA_TESTS=ON -DKOVANTA_SANITIZE=ON -DKOVANTA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
    ;;
  --programs)
    flags=(-DKOVANTA_TESTS=OFF -DKOVANTA_BENCH=OFF)
    ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
