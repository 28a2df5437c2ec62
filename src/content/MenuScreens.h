#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace starvane {
class AudioClip;

namespace content {

/// What the menu scene gives the screens: the hangar's own objects and the sounds.
struct MenuScreenParts {
  Ref<GameObject> ships;   ///< the row of ships on display (shown with the hangar)
  Ref<GameObject> hangar;  ///< the hangar set (shown with the hangar)
  const AudioClip* click = nullptr;
  const AudioClip* refusal = nullptr;
};

/// Builds the menu canvas of the menu scene in the scene being populated: the menu controller,
/// the intro with its backdrop, the hangar screen with its overlay, the game and level selection
/// and the blackout. Call it before any other component of the scene that reads the screens.
void BuildMenuScreens(const MenuScreenParts& parts);

/// Names of the sprites the level buttons show for each mode.
inline constexpr const char* kHighwaySprite = "mode-highway";
inline constexpr const char* kInvadersSprite = "mode-invaders";

}  // namespace content
}  // namespace starvane
