#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones), then configures and builds.
# Usage: scripts/setup.sh [build-dir] [build-type]
# Extra CMake arguments (e.g. -DSTARVANE_WERROR=ON) come from $STARVANE_CMAKE_ARGS; when it is set the
# build directory is configured again with them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
type="${2:-Release}"

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-mixer-dev libepoxy-dev
  libglm-dev libbullet-dev libfreetype-dev libfontconfig-dev libpng-dev libcli11-dev libgtest-dev
  libgmock-dev libbenchmark-dev xvfb xauth fonts-dejavu-core libgl1-mesa-dri libegl1 libegl-mesa0
  clang clang-format libclang-rt-14-dev desktop-file-utils appstream)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=300 update -qq || true
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
fi

read -r -a extra <<<"${STARVANE_CMAKE_ARGS:-}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${extra[@]}"
elif [ ${#extra[@]} -gt 0 ] || ! grep -q "^CMAKE_BUILD_TYPE:STRING=$type\$" "$build/CMakeCache.txt"; then
  # An existing folder keeps the generator it was made with, whichever that was.
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="$type" "${extra[@]}"
fi
cmake --build "$build" -j"$(nproc)"
