#!/usr/bin/env bash
# Lays out the install folder in build/suite: the programs, the catalogue with its demo tests
# (built from the readable sources in demo/), an empty results database and the data folders.
# make-suite.sh LANGUAGE lays the demo of that language pack (Languages/LANGUAGE/demo: its intro,
# tests and category names) over the one there; "Русский" lays the built-in demo again.
set -euo pipefail
cd "$(dirname "$0")/.."
language=${1:-}

build=build
suite=$build/suite
cmake --install "$build" --prefix "$suite" >/dev/null
kelvra=$suite/kelvra

demo=demo
replace=
if [ -n "$language" ]; then
  replace=--replace
  [ -d "Languages/$language/demo" ] && demo=Languages/$language/demo
fi
./scripts/make-demo-data.sh "$kelvra" "$demo" "$suite" $replace

if [ -n "$replace" ] || [ ! -e "$suite/intro.rtf" ]; then
  cp "$demo/intro.rtf" "$suite/intro.rtf"
fi

[ -e "$suite/Sounds/Alarm.wav" ] || ./scripts/make-alarm.sh "$suite/Sounds/Alarm.wav"

./scripts/make-settings.sh "$suite"
