#!/usr/bin/env bash
# The whole test suite once under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build
# directory, with recycling off (free lists, recycled objects, pool reuse and the Bullet allocator
# hook would hide a use after free). Any report fails the run. Warnings are the Release build's
# business: GCC warns falsely about code the sanitizers instrument.
# Usage: scripts/check-sanitizers.sh [build-dir] [ctest arguments...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-asan}"
shift || true
STARVANE_CMAKE_ARGS="-DSTARVANE_SANITIZE=ON -DSTARVANE_RECYCLING=OFF -DSTARVANE_WERROR=OFF ${STARVANE_CMAKE_ARGS:-}" \
  "$here/scripts/setup.sh" "$build" RelWithDebInfo
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
