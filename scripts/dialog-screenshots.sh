#!/usr/bin/env bash
# Screenshots of the dialogs and tutorial screens at a phone held upright (720x1280) and a
# landscape window (1280x720), into docs/screenshots/dialog-*.png, driven by session scripts.
# Usage: scripts/dialog-screenshots.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build}/starvane"
out="${OUT:-$root/docs/screenshots}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# Enough dark matter to unlock the items whose first fitting brings a panel.
cat >"$work/rich.json" <<'END'
{"library": "Starvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", "root": "Resource",
 "value": {"_darkMatter": 5000}}
END

enter='wait-until screen IntroMenu
tap "Enter hangar"
wait-until screen Hangar
wait 1'
past='tap "Not now"
wait 0.3'
declare -A steps=(
  [tutorial-prompt]="$enter"
  [settings]="$enter
$past
tap Settings
wait 0.5"
  [promo]="$enter
$past
tap Settings
tap \"Promo code\"
tap Field
wait 0.2
type NEBULA-100
wait 0.3
tap Submit
wait 0.5"
  [tutorial-swipe]="$enter
tap \"Play tutorial\"
wait-until screen PlayGUI timeout 20
wait 1
tap Exit
wait-until screen Hangar timeout 20
wait 1"
  [tutorial-exit]="$enter
tap \"Play tutorial\"
wait-until screen PlayGUI timeout 20
wait 5"
)
names=(tutorial-prompt settings promo tutorial-swipe tutorial-exit)
# The rating dialog comes with the third hangar visit (two sessions first, the shot on the third),
# in a build with a store page (STARVANE_STORE_URL); without one nothing asks for a rating.
for size in 720x1280 1280x720; do
  for name in "${names[@]}"; do
    data="$work/data-$name-$size"
    mkdir -p "$data"
    "$game" saves write "$work/rich.json" "$data/sv-resource.dat" >/dev/null
    printf 'scene Hangar\n%s\nscreenshot %s\nwait 0.2\nquit\n' "${steps[$name]}" "$out/dialog-$name-$size.png" \
      >"$work/$name.txt"
    "$game" --data-dir "$data" --size "$size" --script "$work/$name.txt" >/dev/null
  done
  # The item panels come with the first fitting of an item of their kind, tapped by path.
  for kind in primary:Primary:primary.scatter-blaster secondary:Secondary:secondary.charge-lance \
    shield:Shield:shield.magnet-field; do
    IFS=: read -r name slot key <<<"$kind"
    data="$work/data-$name-$size"
    mkdir -p "$data"
    "$game" saves write "$work/rich.json" "$data/sv-resource.dat" >/dev/null
    "$game" --scene Hangar --data-dir "$data" --size "$size" --tap MenuCanvas/Intro/Enter \
      --tap DialogCanvas/TutorialPrompt/Card/Close --tap "MenuCanvas/Hangar/Slots/$slot" \
      --tap "MenuCanvas/Hangar/ItemList/List/Content/$key" --tap MenuCanvas/Hangar/ItemDetail/Unlock \
      --tap MenuCanvas/Hangar/ItemDetail/Unlock --screenshot "$out/dialog-tutorial-$name-$size.png" --at-frame 520
  done
  data="$work/data-rate-$size"
  mkdir -p "$data"
  printf 'scene Hangar\n%s\nquit\n' "$enter" >"$work/visit.txt"
  "$game" --headless --data-dir "$data" --script "$work/visit.txt" >/dev/null
  "$game" --headless --data-dir "$data" --script "$work/visit.txt" >/dev/null
  # One dialog at a time: the rating dialog first, the tutorial prompt of this first start waits.
  printf 'scene Hangar\n%s\nscreenshot %s\nwait 0.2\nquit\n' "$enter" "$out/dialog-rate-$size.png" \
    >"$work/rate.txt"
  "$game" --data-dir "$data" --size "$size" --script "$work/rate.txt" >/dev/null ||
    echo "no rating dialog: this build has no store page" >&2
done
echo "wrote $out/dialog-*.png"
