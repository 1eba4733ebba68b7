#!/usr/bin/env bash
# The scale benchmark: for each size, a plant of copies of the demo plant,
# then side by side the whole `pcfgen pcf` run (wall time and peak memory,
# median of RUNS), simdjson parsing the same model.json alone, and the same
# PCF bytes written with one buffered write, with the ratios.
#   bash bench/scale.sh [SIZE ...]        (default: 10000 100000 1000000)
# Environment: RUNS (default 3), BUILD (default build/bench), WORK (a scratch
# folder, default a new one under ${TMPDIR:-/tmp}, removed at the end).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
build=${BUILD:-build/bench}
sizes=("$@")
((${#sizes[@]})) || sizes=(10000 100000 1000000)
for tool in /usr/bin/time "$build/src/cli/pcfgen" "$build/bench/pcfgen-genmodel" "$build/bench/scale_probe"; do
  [[ -x $tool ]] || { echo "scale.sh: $tool is missing (cmake --preset bench && cmake --build --preset bench)" >&2; exit 1; }
done
own_work=0
if [[ -z ${WORK:-} ]]; then
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/pcfgen-scale.XXXXXX")
  own_work=1
fi
cleanup() { ((own_work)) && rm -rf "$WORK"; }
trap cleanup EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-9s %9s %9s %9s %9s %8s %9s %9s %10s\n' components model_MB pcf_MB run_s peak_MiB KB/comp parse_s write_s 'run/(p+w)'
previous_run=""
previous_n=""
for n in "${sizes[@]}"; do
  project="$WORK/plant-$n"
  made=$("$build/bench/pcfgen-genmodel" "$n" "$project")
  components=${made##*: }
  components=${components%% *}
  pcf="$WORK/plant-$n.pcf"
  walls=() peaks=()
  for ((r = 0; r < runs; ++r)); do
    rm -f "$pcf" "$pcf.log"
    /usr/bin/time -f '%e %M' -o "$WORK/time" "$build/src/cli/pcfgen" pcf "$project" -o "$pcf" >/dev/null
    read -r wall peak_kb <"$WORK/time"
    walls+=("$wall")
    peaks+=("$peak_kb")
  done
  run=$(printf '%s\n' "${walls[@]}" | median)
  peak_kb=$(printf '%s\n' "${peaks[@]}" | median)
  parse=$("$build/bench/scale_probe" parse "$project/model.json" "$runs")
  write=$("$build/bench/scale_probe" write "$pcf" "$runs")
  model_bytes=$(stat -c %s "$project/model.json")
  pcf_bytes=$(stat -c %s "$pcf")
  awk -v n="$components" -v mb="$model_bytes" -v pb="$pcf_bytes" -v run="$run" -v kb="$peak_kb" \
    -v p="$parse" -v w="$write" 'BEGIN {
      printf "%-9d %9.1f %9.1f %9.3f %9.1f %8.2f %9.4f %9.4f %10.1f\n",
        n, mb / 1048576, pb / 1048576, run, kb / 1024, kb * 1024 / n / 1000, p, w, run / (p + w) }'
  if [[ -n $previous_run ]]; then
    awk -v a="$run" -v b="$previous_run" -v n="$components" -v m="$previous_n" \
      'BEGIN { printf "  t(%d) / t(%d) = %.2f for %.1f times the components\n", n, m, a / b, n / m }'
  fi
  previous_run=$run
  previous_n=$components
  rm -rf "$project" "$pcf" "$pcf.log"
done
