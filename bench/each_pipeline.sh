#!/usr/bin/env bash
# The --each-pipeline benchmark: a plant of copies of the demo plant with at
# least PIPELINES pipelines, then `pcfgen generate PLANT --each-pipeline
# --jobs N` for each N (wall time, median of RUNS), each beside --jobs 1
# (the speed-up and the target of 0.6 N) and beside what this machine gives
# N processes at all: N independent `--jobs 1` runs at once, each on 1/N of
# the pipelines (`split_s`).
#   bash bench/each_pipeline.sh [N ...]        (default: 1 2 4 8)
# Environment: PIPELINES (default 1000), RUNS (default 3), BUILD (default
# build/bench), WORK (a scratch folder, default a new one under
# ${TMPDIR:-/tmp}, removed at the end).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
build=${BUILD:-build/bench}
wanted=${PIPELINES:-1000}
jobs=("$@")
((${#jobs[@]})) || jobs=(1 2 4 8)
[[ ${jobs[0]} == 1 ]] || jobs=(1 "${jobs[@]}")  # the speed-ups are over --jobs 1
for tool in "$build/src/cli/pcfgen" "$build/bench/pcfgen-genmodel"; do
  [[ -x $tool ]] || { echo "each_pipeline.sh: $tool is missing (cmake --preset bench && cmake --build --preset bench)" >&2; exit 1; }
done
own_work=0
if [[ -z ${WORK:-} ]]; then
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/pcfgen-each.XXXXXX")
  own_work=1
fi
cleanup() { ((own_work)) && rm -rf "$WORK"; }
trap cleanup EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One copy of the demo tells how many parts and pipelines a copy has.
made=$("$build/bench/pcfgen-genmodel" 1 "$WORK/one")
per_copy=${made##*: }
per_copy=${per_copy%% *}
lines_per_copy=$("$build/src/cli/pcfgen" generate "$WORK/one" --each-pipeline --list | wc -l)
copies=$(((wanted + lines_per_copy - 1) / lines_per_copy))
"$build/bench/pcfgen-genmodel" $((copies * per_copy)) "$WORK/plant" >/dev/null
pipelines=$("$build/src/cli/pcfgen" generate "$WORK/plant" --each-pipeline --list | wc -l)
echo "plant: $pipelines pipelines, $((copies * per_copy)) components; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# The ceiling this machine gives N processes: N independent `--jobs 1` runs
# at once, each on 1/N of the pipelines (as the tasks of an array job would).
"$build/src/cli/pcfgen" generate "$WORK/plant" --each-pipeline --list >"$WORK/pipelines.txt"
split_run() {
  local n=$1 k
  rm -rf "$WORK/parts" && mkdir "$WORK/parts"
  split -n "r/$n" -d -a 3 "$WORK/pipelines.txt" "$WORK/parts/part-"
  for k in "$WORK"/parts/part-*; do
    "$build/src/cli/pcfgen" generate "$WORK/plant" --each-pipeline --pipelines-from "$k" --out "$WORK/out" \
      >/dev/null 2>&1 &
  done
  wait
}

timed() {  # the wall seconds of "$@"
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

pool_run() {
  "$build/src/cli/pcfgen" generate "$WORK/plant" --each-pipeline --out "$WORK/out" --jobs "$1" >"$WORK/summary" \
    2>"$WORK/errors" || { echo "each_pipeline.sh: --jobs $1 failed:" >&2; tail -5 "$WORK/summary" "$WORK/errors" >&2; exit 1; }
}

printf '%-6s %9s %9s %9s %9s %10s\n' jobs wall_s speed-up target split_s wall/split
base=""
for n in "${jobs[@]}"; do
  walls=() splits=()
  for ((r = 0; r < runs; ++r)); do
    rm -rf "$WORK/out"
    walls+=("$(timed pool_run "$n")")
    rm -rf "$WORK/out"
    splits+=("$(timed split_run "$n")")
  done
  wall=$(printf '%s\n' "${walls[@]}" | median)
  split=$(printf '%s\n' "${splits[@]}" | median)
  [[ -n $base ]] || base=$wall
  awk -v n="$n" -v w="$wall" -v b="$base" -v s="$split" 'BEGIN {
    printf "%-6d %9.2f %9.2f %9.1f %9.2f %10.2f%s\n", n, w, b / w, 0.6 * n, s, w / s, (b / w >= 0.6 * n ? "" : "  (short)") }'
done
