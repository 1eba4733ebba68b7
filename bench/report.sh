#!/usr/bin/env bash
# The HTML report of a generated plant's PCF (10,000 components unless told
# otherwise): its size against 4 MB plus 200 bytes a component, and how long
# headless Chromium takes to open and draw it (bench/report_render.js).
#   bash bench/report.sh [COMPONENTS]      RUNS=5 for the median of 5 (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
components=${1:-10000}
cmake --preset bench >/dev/null
cmake --build --preset bench --target pcfgen pcfgen-genmodel >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/bench/pcfgen-genmodel "$components" "$work/plant" >/dev/null
build/bench/src/cli/pcfgen pcf "$work/plant" --all -o "$work/plant.pcf" >/dev/null
build/bench/src/cli/pcfgen report "$work/plant.pcf" --log "$work/plant.pcf.log" -o "$work/plant.html" >/dev/null
RUNS=${RUNS:-3} node bench/report_render.js "$work/plant.html"
