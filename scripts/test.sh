#!/usr/bin/env bash
# Builds pcfgen and runs every test: a plain debug build, an ASan/UBSan
# build and a clang build; then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
jobs=$(nproc)
for preset in debug asan clang; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
# About a minute in all; scripts/fuzz.sh with a longer time searches further.
bash scripts/fuzz.sh 12
