#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs every test.
# STARVANE_BUILD_DIR picks the build folder (default build/, the one ./run.sh uses).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${STARVANE_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh" "$build" Release
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
