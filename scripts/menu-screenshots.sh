#!/usr/bin/env bash
# Screenshots of the menu screens at a phone held upright (720x1280) and a landscape window
# (1280x720), into docs/screenshots/menu-*.png. Runs a won Highway level first so the screens show
# a balance, a high score and a level record.
# Usage: scripts/menu-screenshots.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build}/starvane"
out="${OUT:-$root/docs/screenshots}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

"$game" --headless --scene Game-Lanes --level 1 --autoplay --seed 1 --seconds 400 --data-dir "$data" >/dev/null

# A first start offers the tutorial over the hangar: "not now".
enter=(--tap MenuCanvas/Intro/Enter --tap DialogCanvas/TutorialPrompt/Card/Close)
declare -A taps=(
  [intro]=""
  [hangar]="${enter[*]}"
  [ship-detail]="${enter[*]} --tap MenuCanvas/Hangar/Overlay/RightArrow/Button"
  [item-list]="${enter[*]} --tap MenuCanvas/Hangar/Slots/Primary"
  [item-detail]="${enter[*]} --tap MenuCanvas/Hangar/Slots/Primary --tap MenuCanvas/Hangar/ItemList/List/Content/primary.scatter-blaster"
  [game-selection]="${enter[*]} --tap MenuCanvas/Hangar/ShipDetail/Select --tap MenuCanvas/Hangar/ShipDetail/Select/Play"
  [level-selection]="${enter[*]} --tap MenuCanvas/Hangar/ShipDetail/Select --tap MenuCanvas/Hangar/ShipDetail/Select/Play --tap MenuCanvas/GameSelection/Column/Highway"
)
for name in intro hangar ship-detail item-list item-detail game-selection level-selection; do
  read -r -a args <<<"${taps[$name]}"
  n=$(( ${#args[@]} / 2 ))
  frame=$(( 30 + 75 * n + 20 ))
  for size in 720x1280 1280x720; do
    # A copy of the data per shot: choosing a ship or fitting an item must not leak into the next.
    cp -r "$data" "$data.shot"
    "$game" --scene Hangar --data-dir "$data.shot" "${args[@]}" --size "$size" \
      --screenshot "$out/menu-$name-$size.png" --at-frame "$frame"
    rm -rf "$data.shot"
  done
done
# The unlock view opens with a tap on the hangar itself, above the ship panel: a session script.
for shot in 720x1280:360:560 1280x720:845:300; do
  IFS=: read -r size x y <<<"$shot"
  cp -r "$data" "$data.shot"
  printf 'wait-until screen IntroMenu\ntap "Enter hangar"\nwait-until screen Hangar\nwait 1\ntap "Not now"\nwait 0.3\ntap %s %s\nwait 0.6\nscreenshot %s\nquit\n' \
    "$x" "$y" "$out/menu-unlock-view-$size.png" >"$data.txt"
  "$game" --scene Hangar --data-dir "$data.shot" --size "$size" --script "$data.txt" >/dev/null
  rm -rf "$data.shot" "$data.txt"
done
echo "wrote $out/menu-*.png"
