#!/usr/bin/env bash
# Builds pcfgen and runs it on the demo project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
./build/release/src/cli/pcfgen check examples/demo-plant
