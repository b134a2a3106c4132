#!/usr/bin/env bash
# Lays out the install folder in build/suite: the programs, the catalogue with its demo tests
# (built from the readable sources in demo/), an empty results database and the data folders.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
suite=$build/suite
cmake --install "$build" --prefix "$suite" >/dev/null
kelvra=$suite/kelvra

./scripts/make-demo-data.sh "$kelvra" demo "$suite"

[ -e "$suite/intro.rtf" ] || cp demo/intro.rtf "$suite/intro.rtf"

[ -e "$suite/Sounds/Alarm.wav" ] || ./scripts/make-alarm.sh "$suite/Sounds/Alarm.wav"

./scripts/make-settings.sh "$suite"
