#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and sanitizers in their own build directory, seeds each
# corpus, fuzzes each target for SECONDS, then prints the execution counts.
#
#   fuzz/run.sh SECONDS [JOBS] [TARGET...]
#
# Targets: nrbf_reader_fuzz (save files, seeded with the reference vectors), sidecar_json_fuzz (the
# JSON that `saves write` reads, seeded with the vectors' JSON), preferences_fuzz (preferences
# and checksum files, seeded with a few made here), script_fuzz (scripts and recordings, seeded with
# a few made here); all of them by default. JOBS parallel fuzzing processes per
# target (default: min(4, nproc)). Environment: STARVANE_FUZZ_BUILD (build directory, default
# <repo>/build-fuzz), STARVANE_VECTORS (default <repo>/tests/data/nrbf).
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS [JOBS] [TARGET...]}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${STARVANE_FUZZ_BUILD:-$repo/build-fuzz}
vectors=${STARVANE_VECTORS:-$repo/tests/data/nrbf}
cores=$(nproc)
jobs=${2:-$((cores < 4 ? cores : 4))}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(nrbf_reader_fuzz sidecar_json_fuzz preferences_fuzz script_fuzz)

cmake -S "$repo" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DSTARVANE_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -g -O1" >/dev/null
cmake --build "$build" --target "${targets[@]}"

seed() {
  local target=$1 corpus=$2
  case $target in
    nrbf_reader_fuzz) cp -n "$vectors"/*.dat "$corpus"/ 2>/dev/null || true ;;
    sidecar_json_fuzz) cp -n "$vectors"/*.json "$corpus"/ 2>/dev/null || true ;;
    preferences_fuzz)
      printf 'starvane-preferences 1\nf\thighScoreLanes\t0x44fa0000\ni\tSpaceVolume\t1\n' >"$corpus/typical"
      printf 'starvane-preferences 1\ni\tStarvaneRatingEnabled\t0\ns\tname\\twith\\\\tabs\tline\\nbreak\n' >"$corpus/escapes"
      printf 'starvane-preferences 1\ni\ta\t7\ni\tb\tx\nf\tc\t0x7fc00000\ni\td\t5' >"$corpus/damaged"
      printf 'starvane-checksums 1\nfnv1a64 0123456789abcdef\nfnv1a64 0123456789abcdef\nfnv1a64 0123456789abcdef\nend 0000000000000000\n' >"$corpus/checksums"
      ;;
    script_fuzz)
      printf 'scene Hangar\nseed 7\nwait-until screen IntroMenu\ntap "Enter hangar"\nwait 1.5 # fade\nswipe left\nkey Space\nkey Left down\ntype "a\\tb\\x01"\nat 20 report\nquit\n' >"$corpus/script"
      printf 'mode invaders\nlevel 3\nautoplay\ntouch down 900 1500\ntouch move 1000 1500 2\ntouch up\nat frame 40 touch cancel 5 6 2\nwait-until screen WonGUI timeout 60\ntap Menu\n' >"$corpus/touches"
      printf '# Starvane session\nseed 5\nscene Game-Lanes\nlevel 4\nfile sv-resource.dat AAEC\nfile a.dat =\ndt 0.016666666666666666 x3\ndt 0.02\nat frame 1 screen 1080 1920\nat frame 2 bot key LeftArrow down\nat frame 3 touch down 540.25 0.5 -9223372036854775808\nat frame 3 app pause\nat frame 5 quit\n' >"$corpus/recording"
      ;;
  esac
}

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
status=0
for target in "${targets[@]}"; do
  corpus=$build/$target-corpus
  artifacts=$build/$target-artifacts
  logs=$build/$target-logs
  mkdir -p "$corpus" "$artifacts" "$logs"
  seed "$target" "$corpus"
  rm -f "$logs"/fuzz-*.log
  (cd "$logs" && "$build/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -jobs="$jobs" -workers="$jobs" "$corpus" >/dev/null 2>&1) || status=$?

  total=0
  for log in "$logs"/fuzz-*.log; do
    runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
    echo "$target $(basename "$log"): ${runs:-no summary} runs"
    total=$((total + ${runs:-0}))
  done
  echo "$target total executions: $total"

  if grep -lE "ERROR: |deadly signal|Timeout|round trip broken|out-of-memory" "$logs"/fuzz-*.log; then
    echo "$target findings: see the logs above and $artifacts" >&2
    status=1
  fi
done
exit "$status"
