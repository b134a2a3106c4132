#!/usr/bin/env bash
# Installs what is missing, builds the suite, lays out build/suite and starts a program there
# (./run.sh [tester|workshop|admin]).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
./scripts/make-suite.sh

suite=build/suite
program=${1:-tester}
if [ -x "$suite/$program" ]; then
  exec "$suite/$program" "${@:2}"
fi

cat <<TEXT

Built in $suite:
$(cd "$suite" && ls -1 | sed 's/^/  /')

The windows of "$program" are not part of this build yet. The command-line tool works:
  $suite/kelvra --help
  $suite/kelvra test info $suite/Tests/Demo/*.test
  $suite/kelvra test export-json $suite/Tests/Demo/all-kinds.test > all-kinds.json
  $suite/kelvra test import-json all-kinds.json my.test
  $suite/kelvra db dump $suite/DB
TEXT
