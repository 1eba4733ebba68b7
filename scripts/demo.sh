#!/usr/bin/env bash
# Builds pcfgen and runs the whole chain on the demo project: selection ->
# PCF -> sketch runner -> drawing document.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
pcfgen=./build/release/src/cli/pcfgen
project=examples/demo-plant
"$pcfgen" check "$project"
"$pcfgen" generate "$project" --run-isogen --import
latest=$(ls -td "$project"/drawings/*/ 2>/dev/null | head -n 1)
if [[ -n "$latest" ]]; then
  echo "drawing document: ${latest}drawing.json"
  for svg in "$latest"*.svg; do echo "open in a browser: $(realpath "$svg")"; done
fi
