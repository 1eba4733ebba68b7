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
# The sketch runner reads the PCF strictly: a record with a missing or
# malformed point, a missing bore, an item code MATERIALS does not list, a
# tab, a decimal comma or an unknown keyword fails the demo.
export SKETCHRUN_STRICT=1
# Prints the PCF, the error log, the drawing document and its sheet previews
# (SVG, to open in a browser).
"$pcfgen" generate "$(realpath "$project")" --split-points --run-isogen --import
