#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, ASan and UBSan in build-fuzz and runs one
# target or all of them, one after the other, for SECONDS each or until RUNS inputs have run:
#   scripts/fuzz.sh [TARGET|all] [SECONDS] [RUNS]
# Corpora live in build-fuzz/corpus/<target> (seeded by scripts/fuzz-seeds.sh), findings in
# build-fuzz/findings/<target>. The closing table gives executions, seconds, coverage and
# findings per target.
set -euo pipefail
cd "$(dirname "$0")/.."

which=${1:-all}
seconds=${2:-60}
runs_wanted=${3:--1}
build=build-fuzz

# What the suite builds with, clang with its sanitizer and libFuzzer runtimes, ccache, and
# python3 for the hand-made seeds.
scripts/install-deps.sh clang libclang-rt-14-dev ccache python3

if [ ! -e "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DKELVRA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
fi

all_targets=$(sed -n 's/^ *{"\([a-z_]*\)", fuzz[A-Za-z]*},$/\1/p' fuzz/FuzzTargets.cpp)
if [ "$which" = all ]; then
  targets=$all_targets
elif grep -qx "$which" <<<"$all_targets"; then
  targets=$which
else
  echo "unknown target $which; one of: all" $all_targets >&2
  exit 2
fi

cmake --build "$build" -j2 --target $(for t in $targets; do echo "fuzz_$t"; done) >/dev/null
scripts/fuzz-seeds.sh "$build/corpus"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
summary=$build/fuzz-summary.txt
printf '%-16s %12s %8s %8s %9s\n' target executions seconds cov findings > "$summary"
failed=0
for t in $targets; do
  findings=$build/findings/$t
  mkdir -p "$findings"
  log=$build/fuzz-$t.log
  start=$(date +%s)
  # One process (libFuzzer's default; -jobs would move the output to fuzz-N.log files): the
  # machine is shared. A run that stops early has found something. The inputs are some
  # kilobytes, so an allocation of hundreds of megabytes is a finding of its own.
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -runs="$runs_wanted" -timeout=1 \
    -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$build/corpus/$t" >"$log" 2>&1 || true
  elapsed=$(( $(date +%s) - start ))
  # A log without libFuzzer's closing statistics is a target that never ran; its row says so
  # and the others still run.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$({ grep -o 'cov: [0-9]*' "$log" || true; } | tail -1 | cut -d' ' -f2)
  found=$(find "$findings" -type f | wc -l)
  if [ -z "$runs" ] && [ "$found" -eq 0 ]; then
    printf '%-16s %s\n' "$t" "did not start: see $log" >> "$summary"
    failed=1
  else
    printf '%-16s %12s %8s %8s %9s\n' "$t" "${runs:-?}" "$elapsed" "${cov:-?}" "$found" >> "$summary"
  fi
done
cat "$summary"
exit $failed
