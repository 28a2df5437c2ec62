#pragma once
#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"

namespace starvane {

/// Controller of the Invaders formation. For now it holds the formation's shared movement values
/// that every formation ship reads each frame; health scaling, firing and the win come with the
/// Invaders mode.
class EnemyInvadersControl final : public Component {
  STARVANE_COMPONENT(EnemyInvadersControl)

 public:
  /// The controller of the current scene.
  static inline Resettable<EnemyInvadersControl*> instance{nullptr};
  /// Sideways speed of the formation ships, units per second.
  float _movementSpeed = 0.5f;
  /// Step towards the player at each turn.
  float _moveForwardDistance = 0.25f;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance.Value() == this) instance = nullptr;
  }
};

}  // namespace starvane
