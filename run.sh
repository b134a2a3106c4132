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

echo "There is no program \"$program\" in $suite: choose tester, workshop or admin." >&2
exit 1
