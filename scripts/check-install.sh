#!/usr/bin/env bash
# Installs the built game into a scratch prefix and validates its launcher entry and AppStream metadata.
# Usage: scripts/check-install.sh [build-dir]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/org.starvane.Starvane.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.starvane.Starvane.metainfo.xml"
for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/org.starvane.Starvane.png"
  [ -s "$icon" ] || { echo "missing icon: $icon" >&2; exit 1; }
done
[ -x "$prefix/bin/starvane" ] || { echo "missing binary" >&2; exit 1; }
echo "install check: binary, launcher entry, metadata and 8 icons in place"
