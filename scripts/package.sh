#!/usr/bin/env bash
# Builds the Debian package of the suite: build/packages/kelvra-tester_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tester workshop admin kelvra desktop_icons package_sounds
mkdir -p "$build/packages"
(cd "$build" && cpack -G DEB -B "$PWD/packages")
ls "$build"/packages/kelvra-tester_*.deb
