#!/bin/sh
# Runs inside the web chroot: builds SDL2, SDL2_mixer, Bullet and FreeType from their Debian source
# packages with emscripten into $PREFIX, once (a stamp per library).
set -eu
PREFIX=${PREFIX:-/opt/starvane-web}
WORK=${WORK:-/var/cache/starvane-web-src}
JOBS=${JOBS:-8}
mkdir -p "$PREFIX" "$WORK"

export PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig"

fetch() { # source package -> unpacked upstream tree in $WORK/$1
  if [ ! -d "$WORK/$1" ]; then
    mkdir -p "$WORK/dl-$1"
    (cd "$WORK/dl-$1" && apt-get source --download-only -qq "$1" >/dev/null 2>&1 || true)
    orig=$(ls "$WORK/dl-$1"/*.orig.tar.* 2>/dev/null | grep -v -e '\.asc$' -e 'orig-' | head -n 1)
    [ -n "$orig" ] || { echo "web: no source of $1 from Debian" >&2; exit 1; }
    mkdir -p "$WORK/$1.tmp"
    tar -xf "$orig" -C "$WORK/$1.tmp" --strip-components=1
    mv "$WORK/$1.tmp" "$WORK/$1"
  fi
}

build() { # name source-package cmake-args...
  name=$1 pkg=$2; shift 2
  [ -f "$PREFIX/.built-$name" ] && return 0
  fetch "$pkg"
  echo "web: building $name for the web"
  rm -rf "$WORK/build-$name"
  emcmake cmake -S "$WORK/$pkg" -B "$WORK/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POLICY_VERSION_MINIMUM=3.5 "$@" >"$WORK/build-$name.log" 2>&1 ||
    { tail -n 30 "$WORK/build-$name.log"; exit 1; }
  cmake --build "$WORK/build-$name" -j "$JOBS" >>"$WORK/build-$name.log" 2>&1 &&
    cmake --install "$WORK/build-$name" >>"$WORK/build-$name.log" 2>&1 ||
    { tail -n 30 "$WORK/build-$name.log"; exit 1; }
  touch "$PREFIX/.built-$name"
}

# The sources first, one apt-get at a time; then Bullet and FreeType build while SDL2 (slow to
# configure) and then SDL2_mixer do.
[ -f "$PREFIX/.built-sdl2-mixer" ] && [ -f "$PREFIX/.built-freetype" ] ||
  for p in libsdl2 libsdl2-mixer bullet freetype; do fetch "$p"; done
(
build bullet bullet -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
build freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
) >"$WORK/bullet-freetype.log" 2>&1 &
others=$!
build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
build sdl2-mixer libsdl2-mixer -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_DEPS_SHARED=OFF
if ! wait "$others"; then
  cat "$WORK/bullet-freetype.log"
  exit 1
fi
cat "$WORK/bullet-freetype.log"
# glm and CLI11 are header-only: the Debian packages' headers serve the web build as they are.
for h in glm CLI; do
  [ -d "$PREFIX/include/$h" ] || cp -r "/usr/include/$h" "$PREFIX/include/$h"
done
echo "web: libraries ready in $PREFIX"
