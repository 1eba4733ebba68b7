#!/usr/bin/env bash
# Refreshes fuzz/corpus/ from the demo project and the test fixtures: each
# target's seeds are the files of the kind it reads. Run after adding fixtures.
set -euo pipefail
cd "$(dirname "$0")/.."
seed() {  # seed TARGET FILE...: copies each file, named after its path
  local target=$1
  shift
  mkdir -p "fuzz/corpus/$target"
  for f in "$@"; do
    cp "$f" "fuzz/corpus/$target/$(echo "$f" | tr '/' '_')"
  done
}
rm -rf fuzz/corpus
seed model_fuzz $(find examples tests/fixtures -type f -name model.json | sort)
seed csv_fuzz $(find examples tests/fixtures -type f -name '*.csv' | sort)
seed settings_fuzz $(find examples tests/fixtures -type f -name 'project.toml*' | sort)
seed catalog_fuzz $(find examples tests/fixtures src/filehost/project/catalogs -path '*catalogs*' -type f -name '*.txt' | sort)
seed pcf_reader_fuzz $(find tests/fixtures -type f -name '*.pcf' | sort)
seed pcf_import_fuzz $(find tests/fixtures -type f -name '*.pcf' | sort)
seed ifc_import_fuzz $(find tests/fixtures -type f -name '*.ifc' | sort)
