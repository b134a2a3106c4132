#!/usr/bin/env bash
# Lays out the install folder in build/suite: the programs, the catalogue with its demo tests
# (built from the readable sources in demo/), an empty results database and the data folders.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
suite=$build/suite
cmake --install "$build" --prefix "$suite" >/dev/null
kelvra=$suite/kelvra

mkdir -p "$suite/Tests" "$suite/DB" "$suite/tdata" "$suite/backup"

# Demo tests: one category folder per folder of demo/Tests, one .test per .json.
for dir in demo/Tests/*/; do
  category=$(basename "$dir")
  mkdir -p "$suite/Tests/$category"
  for json in "$dir"*.json; do
    out="$suite/Tests/$category/$(basename "${json%.json}").test"
    [ -e "$out" ] || "$kelvra" test import-json "$json" "$out" >/dev/null
  done
done
# Settings files of the suite are Windows-1251.
[ -e "$suite/Tests/aliases.ini" ] || iconv -f UTF-8 -t CP1251 demo/Tests/aliases.ini.utf8 | sed 's/$/\r/' > "$suite/Tests/aliases.ini"

if "$kelvra" db init --help >/dev/null 2>&1 && [ ! -e "$suite/DB/Tests.d" ]; then
  "$kelvra" db init "$suite/DB" >/dev/null
fi
