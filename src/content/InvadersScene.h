#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace starvane {
class SceneSetup;

namespace content {

/// The Invaders templates, in the engine's template library.
struct InvadersLibrary {
  std::vector<Ref<GameObject>> blockades;  ///< in tuning::invaders::kBlockades order
  std::vector<Ref<GameObject>> formation;  ///< in tuning::invaders::kShips order
  std::vector<Ref<GameObject>> guns;       ///< in tuning::invaders::kGuns order
  std::vector<Ref<GameObject>> bonus;      ///< the bonus enemy
  std::vector<Ref<GameObject>> portals;    ///< the bonus enemy's portal
};

/// The Invaders templates of the current engine, built completely if they are not yet.
InvadersLibrary& InvadersTemplates();

/// The Invaders scene "Game-Invaders": session objects, the run's ship, the launch countdown, the
/// camera above the ship, the formation controller and the spawner with blockades, formation
/// ships, the bonus enemy, its portal and the kill rewards.
void DescribeGameInvaders(SceneSetup& setup);

/// Fits the camera above the ship to the screen: it looks at the middle of the field and backs off
/// along its line of sight until the strip (and the bonus lane beyond its edges) fits across and the
/// field from the player's line to the bonus lane fits from bottom to top, on a phone held upright
/// and in a landscape window alike.
class InvadersFraming final : public Component {
  STARVANE_COMPONENT(InvadersFraming)
 public:
  float pitch = 58;         ///< degrees below the horizon
  float lookZ = 1.75f;      ///< the point looked at (x 0, y 0, this z)
  float halfWidth = 2.25f;  ///< half the width that must fit across
  float halfDepth = 2.3f;   ///< half the depth that must fit from bottom to top
  /// Places the camera for the current screen.
  void Frame();
  void Start() override { Frame(); }
  void Update() override { Frame(); }
};

}  // namespace content
}  // namespace starvane
