#pragma once
#include "platform/core/Engine.h"

namespace starvane {

/// Tag on every object placed in the lanes: what kind of object it is, the damage it does to the
/// player ship on contact, its sideways drift and its contact effects.
class SpawnedObject final : public Component {
  STARVANE_COMPONENT(SpawnedObject)

 public:
  /// Kind of object.
  enum class ObjectType {
    Enemy = 0,
    ForceField = 1,
    Environment = 2,
    Collectable = 3,
    InstaDeath = 4,
    Portal = 5,
    Boss = 6
  };

  /// Damage dealt to the player ship by an Enemy or ForceField object on contact.
  float _damageCaused = 5;
  float _minimumLevelUntilSpawn = 1;
  float _scoreModifier = 0;
  int _coinModifier = 1;
  ObjectType _ObjectType = ObjectType::Enemy;
  /// Effect played on contact (may be empty).
  Ref<GameObject> _particleEffect;
  /// Sideways drift towards negative x, units per second.
  float _movementSpeed = 0;

 private:
  float _hitCount = 0;

 public:
  Ref<GameObject> _portalEffect;
  /// A large object: at most one per row.
  bool _largeObj = false;

  /// Contact effect of an obstacle: shows the effect and hands the object back, if it has one.
  void InstantiateEffect();
  /// Contact effect of a force field: shows the effect; the field stays.
  void InstantiateForcefieldEffect();

  void FixedUpdate() override;

 private:
  void MoveObjectOnXAxis();
};

}  // namespace starvane
