#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the game. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh" "$here/build" Release
game="$here/build/starvane"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "$#" -eq 0 ]; then
  # No display: the bot flies a Highway run headless, in a scratch data directory so that its
  # results do not land in the player's saves.
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  echo "No display found: the bot flies a level-1 Highway run headless."
  "$game" --headless --scene Game-Lanes --level 1 --autoplay --seed 1 --seconds 600 --report json --data-dir "$scratch"
  shot="$here/build/highway.png"
  if SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --scene Game-Lanes --level 3 --autoplay --seed 4 \
      --screenshot "$shot" --at-frame 900 --size 720x1280 --data-dir "$scratch" >/dev/null 2>&1; then
    echo "Screenshot of the bot's run in progress: $shot"
  else
    echo "No offscreen renderer on this machine, so no screenshot."
  fi
  cat <<'TEXT'
To play, run ./run.sh on a machine with a display: the left and right arrow keys (or swipes) change
lanes, a click, a tap or the space bar fires, the up arrow (swipe up) fires the secondary weapon and the down arrow
(swipe down) raises the shield. ./run.sh --autoplay lets the bot fly in the window;
./run.sh --level 5 --ship Wraith starts a harder run in another ship.
TEXT
  exit 0
fi
exec "$game" "$@"
