#!/usr/bin/env bash
# Builds the MS-NRBF reader fuzzer with clang and sanitizers in its own build directory, seeds a
# corpus from the reference vectors and fuzzes for SECONDS, then prints the execution count.
#
#   fuzz/run.sh SECONDS [JOBS]
#
# JOBS parallel fuzzing processes (default: min(4, nproc)). Environment: STARVANE_FUZZ_BUILD (build
# directory, default <repo>/build-fuzz), STARVANE_VECTORS (default <repo>/../shared/nrbf-vectors).
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS [JOBS]}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${STARVANE_FUZZ_BUILD:-$repo/build-fuzz}
vectors=${STARVANE_VECTORS:-$repo/../shared/nrbf-vectors}
cores=$(nproc)
jobs=${2:-$((cores < 4 ? cores : 4))}

cmake -S "$repo" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DSTARVANE_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -g -O1" >/dev/null
cmake --build "$build" --target nrbf_reader_fuzz

corpus=$build/nrbf-corpus
artifacts=$build/nrbf-artifacts
logs=$build/nrbf-logs
mkdir -p "$corpus" "$artifacts" "$logs"
cp -n "$vectors"/*.dat "$corpus"/ 2>/dev/null || true
rm -f "$logs"/fuzz-*.log

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
status=0
(cd "$logs" && "$build/nrbf_reader_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -jobs="$jobs" -workers="$jobs" "$corpus" >/dev/null 2>&1) || status=$?

total=0
for log in "$logs"/fuzz-*.log; do
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
  echo "$(basename "$log"): ${runs:-no summary} runs"
  total=$((total + ${runs:-0}))
done
echo "total executions: $total"

if grep -lE "ERROR: |deadly signal|Timeout|round trip broken|out-of-memory" "$logs"/fuzz-*.log; then
  echo "findings: see the logs above and $artifacts" >&2
  exit 1
fi
exit "$status"
