#!/usr/bin/env bash
# Fills a data folder with what a new installation starts with: the catalogue Tests/ with the demo
# tests (built from the readable sources of DEMO by KELVRA), an empty results database DB/ with a
# demo group and a learner who signs in with an empty password, and the folders tdata/, backup/.
# What is already there is kept. Usage: make-demo-data.sh KELVRA DEMO TARGET
set -euo pipefail
kelvra=$1
demo=$2
target=$3

mkdir -p "$target/Tests" "$target/DB" "$target/tdata" "$target/backup"

# One category folder per folder of DEMO/Tests, one .test per .json.
for dir in "$demo"/Tests/*/; do
  category=$(basename "$dir")
  mkdir -p "$target/Tests/$category"
  for json in "$dir"*.json; do
    out="$target/Tests/$category/$(basename "${json%.json}").test"
    [ -e "$out" ] || "$kelvra" test import-json "$json" "$out" >/dev/null
  done
done
# Settings files of the suite are Windows-1251.
[ -e "$target/Tests/aliases.ini" ] || iconv -f UTF-8 -t CP1251 "$demo/Tests/aliases.ini.utf8" | sed 's/$/\r/' > "$target/Tests/aliases.ini"

if [ ! -e "$target/DB/Tests.d" ]; then
  "$kelvra" db init "$target/DB" >/dev/null
  "$kelvra" db add-learner "$target/DB" "Демо-группа" "Иванов Иван" >/dev/null
fi
