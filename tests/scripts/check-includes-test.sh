#!/usr/bin/env bash
# scripts/check-includes.sh passes on the real tree and fails, naming file and line, on a copy with
# an include that breaks the layer order.
# Usage: tests/scripts/check-includes-test.sh <repository root>
set -euo pipefail
root="$(cd "${1:?repository root}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

bad() {
  echo "FAILED: $1" >&2
  failures=$((failures + 1))
}

# Expects the check of the tree under $work to fail with every pattern given.
expect_failure() {
  local what="$1"
  shift
  local out
  if out="$("$work/scripts/check-includes.sh" 2>&1)"; then
    bad "$what: the check passed"
    return
  fi
  local pattern
  for pattern in "$@"; do
    grep -qF -- "$pattern" <<<"$out" || bad "$what: no \"$pattern\" in: $out"
  done
}

fresh_copy() {
  rm -rf "$work/src" "$work/scripts"
  cp -r "$root/src" "$root/scripts" "$work/"
}

"$root/scripts/check-includes.sh" || bad "the real tree breaks the include order"

# A higher game folder included by a lower one, in a header and in a source file, and ui/ from below.
fresh_copy
sed -i '2i #include "levels/Spawner.h"' "$work/src/progress/ScoreManager.h"
sed -i '3i #include "input/ControlManager.h"' "$work/src/flow/AudioManager.cpp"
sed -i '3i #include "ui/UIPlayGUI.h"' "$work/src/ships/Weapon.cpp"
expect_failure "upward game includes" \
  'progress/ScoreManager.h:2: progress/ includes levels/' \
  'flow/AudioManager.cpp:3: flow/ includes input/' \
  'ships/Weapon.cpp:3: ships/ includes ui/'

# The outer layers: platform from the game, content from ui, tools and app from content.
fresh_copy
sed -i '1i #include "flow/GameControl.h"' "$work/src/platform/core/Engine.cpp"
sed -i '1i #include "content/Scenes.h"' "$work/src/ui/UI.cpp"
sed -i '1i #include "tools/Sim.h"' "$work/src/content/Scenes.cpp"
sed -i '1i #include "app/Options.h"' "$work/src/tools/Sim.cpp"
expect_failure "outer layers" \
  'platform/core/Engine.cpp:1: platform/ includes flow/' \
  'ui/UI.cpp:1: ui/ includes content/' \
  'content/Scenes.cpp:1: content/ includes tools/' \
  'tools/Sim.cpp:1: tools/ includes app/'

# Library headers: SDL in game code, Bullet outside the physics world.
fresh_copy
sed -i '1i #include <SDL.h>' "$work/src/ships/Laser.cpp"
sed -i '1i #include <btBulletCollisionCommon.h>' "$work/src/platform/core/Engine.cpp"
expect_failure "library headers" 'ships/Laser.cpp:1:' 'platform/core/Engine.cpp:1:'

[ "$failures" -eq 0 ] && echo "include order check: all cases behave"
exit $((failures > 0))
