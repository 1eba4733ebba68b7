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
# A rule's pattern functions: a byte for the function, the pattern's length,
# the pattern, the subject.
pattern_seed() {  # pattern_seed NAME OP PATTERN SUBJECT
  mkdir -p fuzz/corpus/lua_pattern_fuzz
  printf "\\$(printf %03o "$2")\\$(printf %03o "${#3}")%s%s" "$3" "$4" >"fuzz/corpus/lua_pattern_fuzz/$1"
}
pattern_seed trim 0 '%s*(.-)%s*$' '  trim me  '
pattern_seed pair 1 '(%w+)%s*=%s*(%w+)' 'key = value'
pattern_seed fields 2 '[^,]*' 'a,b,,c'
pattern_seed balanced 3 '%b()' 'f(a(b)c) g()'
pattern_seed frontier 0 '%f[%w]%w+' 'THE (quick) fox'
pattern_seed positions 6 '()a()' 'banana'
pattern_seed backref 1 '(a)(b)%1' 'abab'
pattern_seed names 7 '[%a_][%w_]*' '_id9 x'
