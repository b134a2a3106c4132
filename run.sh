#!/usr/bin/env bash
# Installs what is missing, builds the suite, lays out build/suite and starts a program there
# (./run.sh [--lang LANGUAGE] [tester|workshop|admin]). --lang sets the interface language of
# all three programs (a folder under Languages/, or Русский for the built-in texts) and lays out
# that language's demo: its welcome text, its demo tests and its demo learner in a new database.
set -euo pipefail
cd "$(dirname "$0")"
language=
if [ "${1:-}" = "--lang" ]; then
  if [ $# -lt 2 ]; then
    echo "--lang needs a language: a folder under Languages/ (English) or Русский." >&2
    exit 1
  fi
  language=$2
  shift 2
fi
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
./scripts/make-suite.sh "$language"

suite=build/suite
if [ -n "$language" ]; then
  "$suite/kelvra" lang use "$language" "$suite"
fi
program=${1:-tester}
if [ -x "$suite/$program" ]; then
  exec "$suite/$program" "${@:2}"
fi

echo "There is no program \"$program\" in $suite: choose tester, workshop or admin." >&2
exit 1
