#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14, ASan and UBSan) and runs each on its
# seed corpus for SECONDS (default 60); fails on the first finding.
#   bash scripts/fuzz.sh            # a minute per target
#   bash scripts/fuzz.sh 3600 model_fuzz
# New inputs go to build/fuzz/corpus/<target>, crashes to build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(model_fuzz csv_fuzz settings_fuzz catalog_fuzz pcf_reader_fuzz pcf_import_fuzz ifc_import_fuzz
  lua_pattern_fuzz)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build/fuzz/findings
for target in "${targets[@]}"; do
  echo "== fuzz $target (${seconds}s)"
  mkdir -p "build/fuzz/corpus/$target"
  # Found inputs go to the first folder; the seeds in the repository stay as they are.
  status=0
  build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-" \
    "build/fuzz/corpus/$target" "fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 || status=$?
  grep -E "^(Done|stat::(number_of_executed_units|new_units_added|peak_rss_mb))|ERROR|SUMMARY|Test unit written" \
    "build/fuzz/$target.log" || true
  if ((status != 0)); then
    echo "fuzz: $target found a problem (exit $status); the input is in build/fuzz/findings/," \
      "the whole output in build/fuzz/$target.log" >&2
    exit 1
  fi
done
echo "fuzz: every target ran ${seconds}s without a finding"
