#pragma once
#include <glm/glm.hpp>

#include "platform/core/Engine.h"

namespace starvane {

class Collider;

/// Turns an Invaders enemy into a bonus ship that crosses the play strip from right to left and
/// vanishes into its portal unless it is shot down first.
class BonusInvadersEnemy final : public Component {
  STARVANE_COMPONENT(BonusInvadersEnemy)

 public:
  /// Crossing speed, units per second.
  float _movementSpeed = 0.2f;
  /// Set by the spawner when it places the ship; only an activated ship moves and enters portals.
  bool _activated = false;

 private:
  glm::vec3 moveDir{0.0f};

 public:
  /// Effect spawned when the ship enters its portal.
  Ref<GameObject> _spawnCollideEffect;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace starvane
