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
# The installed game's privacy link opens the installed page (a stand-in xdg-open records it).
page="$(find "$prefix/share/doc" -name privacy.html -print -quit 2>/dev/null || true)"
[ -s "$page" ] || { echo "missing privacy policy under $prefix/share/doc" >&2; exit 1; }
mkdir -p "$prefix/check/bin"
printf '#!/bin/sh\nprintf "%%s" "$1" >"%s/check/opened"\n' "$prefix" >"$prefix/check/bin/xdg-open"
chmod +x "$prefix/check/bin/xdg-open"
printf 'wait-until screen IntroMenu\ntap "Privacy policy"\nwait 0.2\nquit\n' >"$prefix/check/privacy.txt"
PATH="$prefix/check/bin:$PATH" SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  "$prefix/bin/starvane" --headless --scene Hangar --data-dir "$prefix/check/data" --script "$prefix/check/privacy.txt" \
  >/dev/null
opened="$(cat "$prefix/check/opened" 2>/dev/null || true)"
[ "$opened" = "file://$page" ] || { echo "the privacy link opens \"$opened\", not file://$page" >&2; exit 1; }
echo "install check: binary, launcher entry, metadata, 8 icons and the privacy policy it links to in place"
