#!/usr/bin/env bash
# Layers include downwards only. From the bottom:
#   platform < progress < flow < ships < levels < input < ui < content < tools < app
# A folder may include its own headers and those of the folders below it, never one above it
# (docs/ARCHITECTURE.md explains the order). Only platform/ and app/ include SDL, GL or mixer
# headers, and only platform/physics/ includes Bullet.
# Usage: scripts/check-includes.sh [source-root]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="${1:-$here/../src}"
[ -d "$src" ] || {
  echo "check-includes: no source folder $src" >&2
  exit 2
}
src="$(cd "$src" && pwd)"
layers=(platform progress flow ships levels input ui content tools app)
status=0

fail() {
  echo "$1" >&2
  status=1
}

# Every #include "a/..." line of the C++ files under $src, as file:line:text.
quoted_includes() {
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z_]+/' "$src" \
    --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.inl' || true
}

system_includes() {
  grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($2)" "$1" \
    --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.inl' || true
}

upward="$(quoted_includes | awk -v src="$src/" -v order="${layers[*]}" '
  BEGIN {
    n = split(order, names, " ")
    for (i = 1; i <= n; i++) rank[names[i]] = i
  }
  {
    path = substr($0, length(src) + 1)
    split(path, parts, ":")
    file = parts[1]; line = parts[2]
    split(file, dirs, "/"); from = dirs[1]
    text = substr(path, length(file) + length(line) + 3)
    sub(/^[[:space:]]+/, "", text)
    header = text; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
    target = header; sub(/\/.*/, "", target)
    if (!(from in rank) || !(target in rank) || rank[target] <= rank[from]) next
    printf "%s:%s: %s/ includes %s/, a higher layer: %s\n", file, line, from, target, text
  }')"
[ -z "$upward" ] || fail "$upward"

# Window, GL and sound libraries belong to the platform layer and the program's start-up.
for dir in progress flow ships levels input ui content tools; do
  [ -d "$src/$dir" ] || continue
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    fail "${hit#"$src"/}: $dir/ includes a window, GL, sound or physics library header"
  done < <(system_includes "$src/$dir" 'SDL|epoxy/|GL/|GLES|btBullet|BulletCollision/|LinearMath/')
done
# Bullet stays inside the physics world.
for dir in platform app; do
  [ -d "$src/$dir" ] || continue
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    case "${hit#"$src"/}" in
      platform/physics/*) ;;
      *) fail "${hit#"$src"/}: only platform/physics/ includes Bullet" ;;
    esac
  done < <(system_includes "$src/$dir" 'btBullet|BulletCollision/|LinearMath/')
done

[ "$status" -eq 0 ] || echo "include order: ${layers[*]} (each may include only itself and what is left of it)" >&2
exit $status
