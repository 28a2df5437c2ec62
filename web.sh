#!/bin/sh
# The browser build: ./web.sh builds it into build-web/ and serves it; ./web.sh test checks it in
# headless chromium. The toolchain (Debian trixie's emscripten in a chroot) and the libraries built
# from Debian sources are cached in $STARVANE_WEB_CACHE (default ~/.cache/starvane-web), once.
set -eu
cd "$(dirname "$0")"
REPO=$(pwd)
CACHE=${STARVANE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/starvane-web}
ROOT=$CACHE/trixie
PORT=${STARVANE_WEB_PORT:-8080}
MIRROR=${STARVANE_WEB_MIRROR:-http://deb.debian.org/debian}
JOBS=${JOBS:-8}
HOST=${STARVANE_WEB_HOST:-127.0.0.1}
MODE=${1:-serve}
case "$MODE" in
  serve | build | test) ;;
  *)
    echo "usage: ./web.sh [serve|build|test] [--host ADDRESS]" >&2
    exit 2
    ;;
esac
[ $# -gt 0 ] && shift
while [ $# -gt 0 ]; do
  case "$1" in
    --host)
      [ $# -ge 2 ] || { echo "web: --host needs an address (0.0.0.0 serves every interface)" >&2; exit 2; }
      HOST=$2
      shift 2
      ;;
    *)
      echo "usage: ./web.sh [serve|build|test] [--host ADDRESS]" >&2
      exit 2
      ;;
  esac
done

SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
APT="$SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300"

need_host() { # packages of the host (Debian 12)
  missing=
  for p in "$@"; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"; done
  [ -z "$missing" ] && return 0
  echo "web: installing$missing"
  $APT update -qq
  # shellcheck disable=SC2086
  $APT install -y -qq --no-install-recommends $missing
}

need_host debootstrap python3 fonttools brotli

MOUNTED=
cleanup() {
  for m in $MOUNTED; do $SUDO umount "$m" 2>/dev/null || $SUDO umount -l "$m" 2>/dev/null || true; done
  MOUNTED=
}
trap cleanup EXIT
trap 'exit 130' INT TERM
bind() { # host dir -> chroot dir, once
  $SUDO mkdir -p "$2"
  if ! mountpoint -q "$2"; then
    $SUDO mount --bind "$1" "$2"
    MOUNTED="$2 $MOUNTED"
  fi
}
in_root() { $SUDO chroot "$ROOT" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 JOBS="$JOBS" "$@"; }

if [ ! -f "$ROOT/.starvane-toolchain" ]; then
  echo "web: creating the Debian trixie build root in $ROOT (once: a few minutes, about 3 GB)"
  $SUDO mkdir -p "$CACHE"
  if [ ! -f "$ROOT/.starvane-bootstrapped" ]; then
    for m in proc dev starvane; do mountpoint -q "$ROOT/$m" 2>/dev/null && $SUDO umount -l "$ROOT/$m"; done
    $SUDO rm -rf --one-file-system "$ROOT"
    $SUDO debootstrap --variant=minbase trixie "$ROOT" "$MIRROR" >"$CACHE/debootstrap.log" 2>&1 ||
      { tail -n 20 "$CACHE/debootstrap.log"; exit 1; }
    $SUDO touch "$ROOT/.starvane-bootstrapped"
  fi
  printf 'deb %s trixie main\ndeb-src %s trixie main\n' "$MIRROR" "$MIRROR" | $SUDO tee "$ROOT/etc/apt/sources.list" >/dev/null
fi
bind /proc "$ROOT/proc"
bind /dev "$ROOT/dev"
$SUDO cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
if [ ! -f "$ROOT/.starvane-toolchain" ]; then
  in_root sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    emscripten cmake ninja-build make pkg-config python3 ca-certificates dpkg-dev xz-utils \
    libglm-dev libcli11-dev fonts-dejavu-core >/dev/null'
  $SUDO touch "$ROOT/.starvane-toolchain"
fi

# The fonts cut down to what the game writes (ASCII, Latin-1 and common punctuation and symbols):
# a tenth of their size, on every first load.
mkdir -p build-web/fonts
for face in DejaVuSans DejaVuSans-Bold; do
  if [ ! -s "build-web/fonts/$face.ttf" ] || [ "$0" -nt "build-web/fonts/$face.ttf" ]; then
    pyftsubset "/usr/share/fonts/truetype/dejavu/$face.ttf" --output-file="build-web/fonts/$face.ttf" \
      --unicodes="U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+2190-2195,U+2212,U+2022,U+25A0-25CF,U+2605,U+2713,U+261D,U+270A-270D" \
      --layout-features=kern --name-IDs='*' --notdef-outline
  fi
done

# The libraries, once; then the game from this checkout.
$SUDO cp "$REPO/scripts/web/build-deps.sh" "$ROOT/usr/local/bin/starvane-web-deps"
in_root sh /usr/local/bin/starvane-web-deps
bind "$REPO" "$ROOT/starvane"
in_root sh -c 'set -e
  export PKG_CONFIG_PATH=/opt/starvane-web/lib/pkgconfig
  emcmake cmake -S /starvane -B /starvane/build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSTARVANE_WEB=ON -DCMAKE_FIND_ROOT_PATH=/opt/starvane-web -DSTARVANE_WEB_FONTS=/starvane/build-web/fonts >/dev/null
  if ! cmake --build /starvane/build-web -j "$JOBS" >/starvane/build-web/build.log 2>&1; then
    grep -E -A3 "error|FAILED" /starvane/build-web/build.log | head -n 60
    echo "web: the build failed (build-web/build.log)" >&2
    exit 1
  fi'
[ -z "$SUDO" ] || $SUDO chown -R "$(id -u):$(id -g)" "$REPO/build-web"
cleanup

for f in starvane.html starvane.js starvane.wasm starvane.data loader.js; do
  [ -f "build-web/$f" ] || { echo "web: build-web/$f is missing" >&2; exit 1; }
done

# The page's icons, rendered by the desktop game as the desktop's launcher icons are.
if [ ! -s build-web/icon-512.png ] || [ build-web/starvane.wasm -nt build-web/icon-512.png ]; then
  "$REPO/scripts/setup.sh" "$REPO/build" Release >/dev/null
  icondata=$(mktemp -d)
  for size in 180 192 512; do
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$REPO/build/starvane" --scene Icon --size "${size}x$size" \
      --at-frame 2 --screenshot "build-web/icon-$size.png" --data-dir "$icondata" >/dev/null
  done
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$REPO/build/starvane" --scene IconMaskable --size 512x512 \
    --at-frame 2 --screenshot build-web/icon-maskable-512.png --data-dir "$icondata" >/dev/null
  rm -rf "$icondata"
fi
python3 scripts/web/package.py build-web web
size=0
for f in starvane.html loader.js starvane.js starvane.wasm starvane.data; do
  size=$((size + $(wc -c <"build-web/$f.br")))
done
echo "web: build-web/ is ready ($((size / 1024)) KiB with brotli: page, loader, script, wasm, data)"

case "$MODE" in
  build) exit 0 ;;
  serve)
    exec python3 scripts/web/serve.py build-web "$PORT" "$HOST"
    ;;
  test)
    need_host chromium
    # Node and npm from Debian unless some other install provides them already.
    command -v node >/dev/null 2>&1 || need_host nodejs
    command -v npm >/dev/null 2>&1 || need_host npm
    if [ ! -d web/node_modules/puppeteer-core ]; then
      echo "web: installing the test tools (npm)"
      (cd web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
    fi
    python3 scripts/web/serve.py build-web "$PORT" 127.0.0.1 >/dev/null 2>&1 &
    server=$!
    trap 'kill $server 2>/dev/null || true; cleanup' EXIT
    node web/test.js "http://127.0.0.1:$PORT/starvane.html" build-web/screenshots
    ;;
esac
