#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace starvane {

class EnemyEntity;

/// The level generator as the ships see it. The spawner of the running scene provides it, so the
/// ships reach the lanes they fly in without depending on the level code above them.
class PlayField {
 public:
  /// Raised right after a Highway enemy ship (or a boss) is placed, with its ship body (the
  /// spawner raises it; it is `Spawner::onEnemySpawnedE`).
  static inline Event<EnemyEntity*> onEnemySpawnedE;
  /// The play field of the running scene (the spawner's own instance), or none.
  static inline Resettable<PlayField*> current{nullptr};

  /// The player's ship object the field plays against, or none.
  virtual GameObject* PlayerObject() const = 0;
  /// The Invaders drop at a dead enemy: perhaps a collectable at `_transform` for the player.
  virtual void SpawnRandomCollectable(const Transform& _transform) = 0;
  /// Hands every object placed in the lanes back to the pool.
  virtual void ClearLanes() = 0;

 protected:
  ~PlayField() = default;
};

/// The Invaders formation's pace, read by its ships each frame. The formation controller of the
/// running scene provides it.
class FormationPace {
 public:
  /// The pace of the running scene's formation, or none.
  static inline Resettable<const FormationPace*> current{nullptr};

  /// Sideways speed of the formation ships, units per second.
  virtual float SidewaysSpeed() const = 0;
  /// Step towards the player at each turn.
  virtual float ForwardStep() const = 0;
  /// How often the formation has turned as one, checked once a frame: it turns when its outermost
  /// ship in the direction of travel reaches an edge. A ship that has followed fewer turns turns
  /// now and steps forward, so the formation keeps its shape.
  virtual int FormationTurns() const = 0;
  /// The formation's sideways direction, +1 or -1.
  virtual float FormationDirection() const = 0;

 protected:
  ~FormationPace() = default;
};

}  // namespace starvane
