#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"
#include "ships/PlayField.h"

namespace starvane {

class EnemyEntity;

/// Controller of the Invaders formation: the formation's shared movement values, the health of
/// each formation ship for the level, the firing cycles in which randomly chosen ships shoot, and
/// the win once no formation ship is left. One lives in the Invaders scene.
class EnemyInvadersControl final : public Component, public FormationPace {
  STARVANE_COMPONENT(EnemyInvadersControl)

 public:
  /// The controller of the current scene.
  static inline Resettable<EnemyInvadersControl*> instance{nullptr};
  /// Sideways speed of the formation ships, units per second.
  float _movementSpeed = 0.5f;
  /// Step towards the player at each turn.
  float _moveForwardDistance = 0.25f;
  /// Speed added for each enemy destroyed.
  float _movementSpeedIncreaseIncrement = 0.025f;
  /// Seconds between firing cycles (shortened once at creation).
  float _enemyShootInterval = 3;
  /// Raised once when the formation is destroyed.
  static inline Event<> onGameWonE;
  /// Every formation ship handed over at layout, in placement order.
  std::vector<Ref<EnemyEntity>> _spawnedEnemies;
  /// Base of the health scaling.
  float _defaultDifficultyModifier = 0.5f;

 private:
  float _difficultyModifier = 0.5f;
  float _difficultIncrementModifier = 0.25f;

 public:
  /// The formation has been destroyed.
  bool _won = false;
  /// Chance that a ship fires in a firing cycle; compounds every cycle with the level.
  float _shootChance = 0.1f;

 private:
  float _shootChangeIncrement = 0.75f;

 public:
  /// Scales `e`'s health to the level and appends it to the formation.
  void AddEnemyToSpawn(EnemyEntity* e);
  /// One enemy more destroyed: the formation speeds up.
  void IncreaseMovementSpeed() { _movementSpeed += _movementSpeedIncreaseIncrement; }
  /// Ends the game when no formation ship is left under the spawner's formation parent.
  void CheckRemainingEnemies();
  /// The win: state Won, perks off, the level recorded, onGameWonE.
  void EndGame();
  /// Restarts the run (for a scene button).
  void ContinueGame();
  /// Health multiplier of the level (set by the last AddEnemyToSpawn).
  float DifficultyModifier() const { return _difficultyModifier; }
  /// How often the formation has turned as one (see FormationPace).
  int FormationTurns() const override;
  /// The formation's sideways direction, +1 or -1.
  float FormationDirection() const override { return formationDir_; }

  /// Attackers of their own that dive at the player now and then; none when empty.
  std::vector<Ref<GameObject>> _diverObjects;
  /// Seconds between two divers, drawn between these.
  float _diverIntervalMin = 8;
  float _diverIntervalMax = 14;

  /// One firing cycle; starts the next.
  Routine ShootEnemies();
  /// Waits, then sends one diver from behind the formation; starts the next.
  Routine SendDiver();
  /// One win check a second; starts the next until the formation is destroyed.
  Routine ConfirmDeath();

  /// `_movementSpeed`.
  float SidewaysSpeed() const override { return _movementSpeed; }
  /// `_moveForwardDistance`.
  float ForwardStep() const override { return _moveForwardDistance; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The ships of one firing cycle, taken at its start; kept for its capacity.
  std::vector<Ref<EnemyEntity>> cycle_;
  // The turn is worked out by the first ship that asks in a frame, before any of them moves.
  mutable float formationDir_ = 1;
  mutable int turns_ = 0;
  mutable std::uint64_t turnCheckedFrame_ = ~std::uint64_t{0};
};

}  // namespace starvane
