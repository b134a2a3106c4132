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

# An empty database with a demo group and a learner who signs in with an empty password.
if [ ! -e "$suite/DB/Tests.d" ]; then
  "$kelvra" db init "$suite/DB" >/dev/null
  "$kelvra" db add-learner "$suite/DB" "Демо-группа" "Иванов Иван" >/dev/null
fi

[ -e "$suite/intro.rtf" ] || cp demo/intro.rtf "$suite/intro.rtf"

# The alarm: half a second of a 1 kHz tone, 8 kHz 8-bit mono PCM.
if [ ! -e "$suite/Sounds/Alarm.wav" ]; then
  mkdir -p "$suite/Sounds"
  {
    printf 'RIFF\xc4\x0f\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00'
    printf 'data\xa0\x0f\x00\x00'
    for _ in $(seq 500); do printf '\xd0\xd0\xd0\xd0\x30\x30\x30\x30'; done
  } > "$suite/Sounds/Alarm.wav"
fi

# The word the tester and admin derive the settings hand-off token from: one per installation.
if [ ! -e "$suite/kelvra.ini" ]; then
  printf '[security]\r\nOptionsWord=%s\r\n' "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" > "$suite/kelvra.ini"
fi

# Admin's settings with the digest of the empty password (the administrator sets a real one);
# the program paths as the Windows edition names them, which find tester and workshop beside admin.
if [ ! -e "$suite/admin.ini" ]; then
  printf '[security]\r\nhash=D41D8CD98F00B204E9800998ECF8427E\r\n[dirs]\r\nTester=Tester.exe\r\nCreator=Workshop.exe\r\nTestDir=Tests\\\r\nDBDir=DB\\\r\n[misc]\r\nLanguage=\r\n' > "$suite/admin.ini"
fi
