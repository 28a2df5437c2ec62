#!/usr/bin/env bash
# Layers include downwards only: app -> tools -> content -> game folders -> platform.
# Usage: scripts/check-includes.sh [source-root]
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
game='flow|ships|input|levels|progress|ui'
status=0

check() {
  local dir="$1" forbidden="$2"
  [ -d "$src/$dir" ] || return 0
  local hits
  hits="$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($forbidden)/" "$src/$dir" \
    --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.inl' || true)"
  if [ -n "$hits" ]; then
    echo "include rule broken: src/$dir must not include $forbidden" >&2
    echo "$hits" >&2
    status=1
  fi
}

check platform "$game|content|tools|app"
for dir in flow ships input levels progress ui; do
  check "$dir" "content|tools|app"
done
check content "tools|app"
check tools app
exit $status
