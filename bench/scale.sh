#!/usr/bin/env bash
# The scale benchmark: for each size, a plant of copies of the demo plant,
# then side by side the whole `pcfgen pcf` run (wall time and peak memory,
# median of RUNS), simdjson parsing the same model.json alone, and the same
# PCF bytes written with one buffered write, with the ratios. Every size is
# run in each layout of LAYOUTS and each shape of SHAPES.
#   bash bench/scale.sh [SIZE ...]        (default: 10000 100000 1000000)
# Environment: RUNS (default 3), BUILD (default build/bench), WORK (a scratch
# folder, default a new one under ${TMPDIR:-/tmp}, removed at the end),
# LAYOUTS (default "as-written one-line": the plant's items one a line, and
# the whole file on one line; "indented" too, where it stays under the
# model's 512 MiB), SHAPES (default "many": the demo's pipelines side by
# side; "one": every component in one pipeline).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
build=${BUILD:-build/bench}
read -r -a layouts <<<"${LAYOUTS:-as-written one-line}"
read -r -a shapes <<<"${SHAPES:-many}"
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

printf '%-9s %-10s %-5s %9s %9s %9s %9s %8s %9s %9s %10s\n' components layout shape model_MB pcf_MB run_s \
  peak_MiB KB/comp parse_s write_s 'run/(p+w)'
declare -A previous_run previous_n many_run
for n in "${sizes[@]}"; do
  for layout in "${layouts[@]}"; do
    for shape in "${shapes[@]}"; do
      project="$WORK/plant-$n-$layout-$shape"
      args=(--layout "$layout")
      [[ $shape == one ]] && args+=(--one-pipeline)
      made=$("$build/bench/pcfgen-genmodel" "${args[@]}" "$n" "$project")
      components=${made##*: }
      components=${components%% *}
      pcf="$WORK/plant.pcf"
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
      awk -v n="$components" -v layout="$layout" -v shape="$shape" -v mb="$model_bytes" -v pb="$pcf_bytes" \
        -v run="$run" -v kb="$peak_kb" -v p="$parse" -v w="$write" 'BEGIN {
          printf "%-9d %-10s %-5s %9.1f %9.1f %9.3f %9.1f %8.2f %9.4f %9.4f %10.1f\n",
            n, layout, shape, mb / 1048576, pb / 1048576, run, kb / 1024, kb * 1024 / n / 1000, p, w, run / (p + w) }'
      key="$layout-$shape"
      if [[ -n ${previous_run[$key]:-} ]]; then
        awk -v a="$run" -v b="${previous_run[$key]}" -v n="$components" -v m="${previous_n[$key]}" -v k="$key" \
          'BEGIN { printf "  %s: t(%d) / t(%d) = %.2f for %.1f times the components\n", k, n, m, a / b, n / m }'
      fi
      if [[ $shape == many ]]; then many_run[$layout]=$run; fi
      if [[ $shape == one && -n ${many_run[$layout]:-} ]]; then
        awk -v a="$run" -v b="${many_run[$layout]}" -v l="$layout" \
          'BEGIN { printf "  %s: one pipeline / many pipelines = %.2f\n", l, a / b }'
      fi
      previous_run[$key]=$run
      previous_n[$key]=$components
      rm -rf "$project" "$pcf" "$pcf.log"
    done
  done
done
