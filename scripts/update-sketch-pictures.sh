#!/usr/bin/env bash
# Draws sketchrun's reference pictures anew (tests/fixtures/sketchrun/pictures)
# from the debug build: look at every changed picture before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)" --target sketchrun_tests
UPDATE_GOLDEN=1 ./build/debug/tests/sketchrun/sketchrun_tests --gtest_filter='Pictures.*' --gtest_brief=1
git status --short tests/fixtures/sketchrun/pictures
