#!/usr/bin/env bash
# Fills a data folder with what a new installation starts with: the catalogue Tests/ with the demo
# tests (built from the readable sources of DEMO by KELVRA), an empty results database DB/ with
# the demo's group and learner, who signs in with an empty password, and the folders tdata/, backup/.
# What is already there is kept; with --replace the demo tests of DEMO and its category names are
# laid over those there (a language's own demo, Languages/<Language>/demo, in place of another's).
# Usage: make-demo-data.sh KELVRA DEMO TARGET [--replace]
set -euo pipefail
kelvra=$1
demo=$2
target=$3
replace=
[ "${4:-}" = --replace ] && replace=1

mkdir -p "$target/Tests" "$target/DB" "$target/tdata" "$target/backup"

# One category folder per folder of DEMO/Tests, one .test per .json.
for dir in "$demo"/Tests/*/; do
  category=$(basename "$dir")
  mkdir -p "$target/Tests/$category"
  for json in "$dir"*.json; do
    out="$target/Tests/$category/$(basename "${json%.json}").test"
    if [ -n "$replace" ] || [ ! -e "$out" ]; then
      rm -f "$out"
      "$kelvra" test import-json "$json" "$out" >/dev/null
    fi
  done
done

# Settings files of the suite are Windows-1251 with CR LF.
aliases=$target/Tests/aliases.ini
if [ ! -e "$aliases" ]; then
  iconv -f UTF-8 -t CP1251 "$demo/Tests/aliases.ini.utf8" | sed 's/$/\r/' > "$aliases"
elif [ -n "$replace" ]; then
  # Each name of DEMO's [Aliases] replaces the entry of that folder; the other entries and
  # sections (the groups' rights) stay.
  text=$(iconv -f CP1251 -t UTF-8 "$aliases" | tr -d '\r')
  while IFS= read -r line; do
    case $line in '['*|'') continue ;; esac
    text=$(printf '%s\n' "$text" | awk -v key="${line%%=*}=" -v line="$line" '
      /^\[/ { if (inside && !done) { print line; done = 1 }
              inside = ($0 == "[Aliases]"); seen = seen || inside; print; next }
      inside && index($0, key) == 1 { if (!done) { print line; done = 1 }; next }
      { print }
      END { if (!done) { if (!seen) print "[Aliases]"; print line } }')
  done < "$demo/Tests/aliases.ini.utf8"
  printf '%s\n' "$text" | iconv -f UTF-8 -t CP1251 | sed 's/$/\r/' > "$aliases.new"
  mv "$aliases.new" "$aliases"
fi

# The demo's group and learner: DEMO/learner.txt holds the group's name, then the learner's.
if [ ! -e "$target/DB/Tests.d" ]; then
  { read -r group; read -r learner; } < "$demo/learner.txt"
  "$kelvra" db init "$target/DB" >/dev/null
  "$kelvra" db add-learner "$target/DB" "$group" "$learner" >/dev/null
fi
