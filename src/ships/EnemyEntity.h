#pragma once
#include <glm/glm.hpp>

#include "ships/Entity.h"

namespace starvane {

/// The enemy side of a ship: enemy ships, bosses and destructible environment enemies (obstacles).
/// A Highway enemy ship follows the player's lane a little ahead and fires on a fixed cycle (and
/// blows itself up against an unarmed player); an Invaders formation ship moves sideways, turns
/// at the strip's edges and steps towards the player. Enemies never regenerate.
class EnemyEntity : public Entity {
  STARVANE_COMPONENT(EnemyEntity)

 public:
  /// Kind of enemy.
  enum class SubClass { Enemy = 0, Boss = 1, Environment = 2 };

  /// Raised when a ship of sub-class Enemy dies.
  static inline Event<> onShipDestroyedE;

  /// Lowest level at which the spawner picks this template.
  float _minimumLevelToSpawn = 1;

 private:
  glm::vec3 moveDir{0.0f};
  float timeToMove = 1;

 public:
  SubClass _subClass = SubClass::Enemy;

 private:
  Ref<FriendlyEntity> _player;

 public:
  /// Give the ship a random rotation before its first frame.
  bool RandomiseRotation = false;

 private:
  float _duration = 1;
  float _timer = 0;
  float _offset = 0.25f;

 public:
  /// Highway: turn the barrels towards the player ship.
  bool _targetPlayer = false;
  /// Highway: seconds from the start of a firing cycle to the shot.
  float _chargeTime = 0;
  /// Highway: seconds an enemy ship chases before it breaks off and leaves play; 0 for no limit.
  float _chaseDuration = 0;
  /// Highway: speed at which a ship that broke off pulls ahead, units per second past the player.
  float _breakOffSpeed = 8;
  /// Highway: distance ahead of the player at which a ship that broke off is gone.
  float _breakOffDistance = 30;

 private:
  int _invadersSpawnNumber = 0;
  int formationTurns_ = 0;  // the formation's turns this ship has followed
  float _chaseTimer = 0;
  bool _breakingOff = false;

 public:
  /// Raises onShipDestroyedE for sub-class Enemy; returns 0.
  float EnemyDestroyed();
  /// Position in the Invaders spawn order.
  void SetSpawnNumber(int value) { _invadersSpawnNumber = value; }
  /// Position in the Invaders spawn order.
  int GetSpawnNumber() const { return _invadersSpawnNumber; }

  /// Highway: whether the ship broke off its chase and is leaving.
  bool IsBreakingOff() const { return _breakingOff; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void LeavePlay();

  Routine MoveToPosition(float z);
  void CheckEnemyDistance();
  Routine SelfDestructSequence();
  Routine IShootWeapon();
};

}  // namespace starvane
