#pragma once
#include <glm/glm.hpp>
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
  std::vector<Ref<GameObject>> divers;     ///< the attacker that dives out of the formation's way
};

/// The Invaders templates of the current engine, built completely if they are not yet.
InvadersLibrary& InvadersTemplates();

/// The Invaders scene "Game-Invaders": session objects, the run's ship, the launch countdown, the
/// camera above the ship, the formation controller and the spawner with blockades, formation
/// ships, the bonus enemy, its portal and the kill rewards.
void DescribeGameInvaders(SceneSetup& setup);

/// Fits the camera above the ship to the screen. The field (the strip with its side margins, from
/// behind the player's line to beyond the bonus lane) is framed into the part of the screen the HUD
/// leaves free, at the steepest pitch at which the strip still spans that part across: upright the
/// width decides and the view stays steep; in landscape the depth would not fit, so the pitch comes
/// down until the strip fills the width and the depth the height. The picture is centred on the
/// free part with the camera's lens shift.
class InvadersFraming final : public Component {
  STARVANE_COMPONENT(InvadersFraming)
 public:
  float pitchMax = 62;                             ///< degrees below the horizon
  float pitchMin = 34;                             ///< degrees below the horizon
  float halfWidth = 2.2f;                          ///< half the width that must fit across
  float nearZ = -0.35f;                            ///< the field's near edge
  float farZ = 4.0f;                               ///< the field's far edge
  glm::vec4 portrait{0.0f, 0.145f, 1.0f, 0.855f};  ///< free part of an upright screen (x0, y0, x1, y1)
  glm::vec4 landscape{0.27f, 0.0f, 1.0f, 1.0f};    ///< free part of a landscape screen
  /// Places the camera for the current screen.
  void Frame();
  /// The pitch chosen by the last Frame(), degrees.
  float Pitch() const { return pitch_; }
  void Start() override { Frame(); }
  void Update() override { Frame(); }

 private:
  float pitch_ = 0;
  glm::vec2 framedFor_{0.0f};
};

/// Keeps a HUD element over a point of the field, its pivot where the main camera shows the point,
/// however the camera frames the field for the screen.
class FieldAnchor final : public Component {
  STARVANE_COMPONENT(FieldAnchor)
 public:
  glm::vec3 point{0.0f};  ///< in world units
  /// Moves the element over the point.
  void Place();
  void OnEnable() override { Place(); }
  void Update() override { Place(); }
};

}  // namespace content
}  // namespace starvane
