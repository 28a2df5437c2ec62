#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Memory.h"

namespace starvane {

class FriendlyEntity;
class EnemyEntity;
class Weapon;

/// A list field of a ship: ships are plain copies made and destroyed all through a run, so their
/// lists take storage from the engine's free lists instead of the heap.
template <class T>
using ShipList = FreeVector<T>;

/// One movement profile of a ship.
struct EntityStat {
  float _defaultMovementSpeed = 5;        ///< forward speed at the start of a run
  float _currentMovementSpeed = 5;        ///< forward speed now
  float _speedIncrease = 0.05f;           ///< added at each speed step
  float _speedIncreaseTime = 2;           ///< seconds between speed steps
  float _moveToSideDistance = 0.5f;       ///< sideways distance of one lane change
  float _moveToSideRotationSpeed = 0.5f;  ///< seconds of the roll shown during a lane change
  float _maximumMovementSpeed = 0;        ///< the speed steps stop here; 0 for no limit

  /// A record with the same values.
  EntityStat Clone() const { return *this; }
};

/// The component common to every ship: health and shield with regeneration, damage (shield first),
/// the damaged-ship effect, death with its effects, events and kill award, weapons on barrels,
/// the fitted shield, Invaders rescaling, a smooth sideways move and the movement stats.
class Entity : public Component {
  STARVANE_COMPONENT(Entity)

 public:
  /// Side of a ship.
  enum class EntityType { Friendly = 0, Enemy = 1 };

  /// Damage, healing and regeneration of a ship.
  static inline Event<Entity*> onDamagedE;
  /// A ship died.
  static inline Event<Entity*> onDestroyedE;
  /// An enemy was destroyed in Invaders mode (once per ship).
  static inline Event<> onSpeedDestroyedE;
  /// A ship's shield was raised, hit, lowered or restored.
  static inline Event<Entity*> onShieldActivationE;

  bool _unlocked = false;
  EntityType _entityType = EntityType::Friendly;
  std::string _entityName = "entity";
  /// Icon on the ship detail screen (sprite name).
  std::string _entityIcon;
  std::string _entityClass = "entity";

 protected:
  Ref<FriendlyEntity> _entityF;
  Ref<EnemyEntity> _entityE;

 public:
  /// A projectile of this ship was launched (cleared when one is removed).
  bool _shooting = false;
  float _defaultHealth = 10;
  float _currentHealth = 10;
  float _healthRegenRate = 0;
  float _healthInterval = 0;

 protected:
  float _currentHealthInterval = 0;

 public:
  float _defaultShield = 10;
  float _currentShield = 10;
  float _shieldRegenRate = 0;
  float _shieldInterval = 0;
  float _currentShieldInterval = 0;
  int currentActiveStat = 0;
  ShipList<EntityStat> _entityStats;
  bool _dead = false;
  Ref<GameObject> _barrelObj;                    ///< main barrel
  ShipList<Ref<GameObject>> _barrelObjs;         ///< primary barrels
  ShipList<Ref<GameObject>> _specialBarrelObjs;  ///< secondary barrels
  Ref<GameObject> _thisObj;
  ShipList<Ref<GameObject>> _rescaledObjects;  ///< parts rescaled in Invaders mode

 protected:
  Ref<Weapon> _weapon;
  Ref<Weapon> _specialWeapon;

 public:
  Ref<Entity> _target;
  Ref<Entity> _currentTarget;
  bool _shootingAtEnemyShip = false;
  Ref<GameObject> _weaponObj;
  Ref<GameObject> _weaponMesh;
  Ref<GameObject> _specialWeaponObj;
  Ref<GameObject> _specialWeaponMesh;
  Ref<GameObject> _shieldObj;
  bool _shieldUnlocked = false;

 protected:
  Ref<GameObject> _spawnedShieldObj;

 public:
  bool _shieldActivated = false;
  Ref<GameObject> _damagedShipObj;

 protected:
  Ref<GameObject> _spawnedDamagedShipObj;
  bool _damagedShipObjSpawned = false;
  bool _movingToPos = false;

 public:
  Ref<GameObject> _deadEffectObj;
  Ref<GameObject> _deadEffectAudioObj;
  float _scoreValue = 1;

 protected:
  int _scoreFix = 0;

 public:
  // Side and identity.
  /// This ship is the player's.
  void SetEntityType(FriendlyEntity* entity);
  /// This ship is an enemy.
  void SetEntityType(EnemyEntity* entity);
  /// `_entityType` is Friendly.
  bool IsFriendly() const { return _entityType == EntityType::Friendly; }
  /// `_entityType` is Enemy.
  bool IsEnemy() const { return _entityType == EntityType::Enemy; }
  /// The player-ship side, if this is the player's ship.
  FriendlyEntity* GetFriendlyEntity() const;
  /// The enemy side, if set.
  EnemyEntity* GetEnemyEntity() const;

  // Health, shield and damage.
  /// Full health and shield for a run (adds the perk bonus to the stored defaults again).
  void Init();
  /// The one entry point for damage.
  void ApplyDamage(float _dmg);
  /// Heals, capped at full health.
  void RestoreHealth(float _value);
  /// Refills the shield value, capped at full shield; does not raise it.
  void RestoreShield(float _value);
  /// Raises the shield when fitted, unlocked, charged and not already up.
  void ActivateShield();

  // Death.
  /// Starts the death of the ship.
  void Dead();
  /// Finishes the death after `_delay` seconds.
  Routine _Dead(float _delay);

  // Weapons.
  /// Fits weapon copies onto the barrels.
  void SpawnWeapons();
  /// Fires the primary weapon from every primary barrel.
  void ShootWeapon();
  /// Fires the secondary weapon from every secondary barrel.
  void ShootSpecial();
  /// Records that the ship shoots at an enemy ship.
  void TargetEnemyShip() { _shootingAtEnemyShip = true; }

  // Size, movement and movement stats.
  /// Rescales the listed parts under `obj` in Invaders mode.
  void ConfigureShipSize(GameObject* obj);
  /// Moves the ship's x and y to `position` over `timeToMove` seconds, easing out; refused while a
  /// move runs. `_transform` is not used.
  Routine MoveToPosition(Transform* _transform, glm::vec3 position, float timeToMove);
  /// Forward speed of the active record.
  float GetMovementSpeed() const { return Stat()._currentMovementSpeed; }
  /// Adds `_value` to the forward speed of the active record.
  void SetMovementSpeed(float _value) { Stat()._currentMovementSpeed += _value; }
  /// Forward speed back to the record's default.
  void ResetMovementSpeed() { Stat()._currentMovementSpeed = Stat()._defaultMovementSpeed; }
  /// Speed step of the active record.
  float GetMovementSpeedIncrease() const { return Stat()._speedIncrease; }
  /// Seconds between speed steps of the active record.
  float GetMovementSpeedIncreaseTime() const { return Stat()._speedIncreaseTime; }
  /// Lane spacing of the active record.
  float GetMoveToSideDistance() const { return Stat()._moveToSideDistance; }
  /// Roll duration of the active record.
  float GetMoveToSideRotationSpeed() const { return Stat()._moveToSideRotationSpeed; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 public:
  Entity() = default;
  Entity(const Entity&) = default;

 protected:
  /// The active movement record (`currentActiveStat` must index one).
  EntityStat& Stat() { return _entityStats[static_cast<std::size_t>(currentActiveStat)]; }
  const EntityStat& Stat() const { return _entityStats[static_cast<std::size_t>(currentActiveStat)]; }

  float GetFullHealth() const;
  float GetFullShield() const;
  float GetHealthRegenRate() const;
  float GetShieldRegenRate() const;

 private:
  void DamageHealth(float _dmg);
  bool PlayerUnhurt() const;
  void ApplyDamagedEffect();
  void SpawnShield();
  void ConfigureWeaponObj(GameObject* barrel);
  void ConfigureWeaponMesh(GameObject* barrel);
  void ConfigureSpecialWeaponObj(GameObject* barrel);
  void ConfigureSpecialWeaponMesh(GameObject* barrel);
  void Fire(const ShipList<Ref<GameObject>>& barrels, Weapon* weapon);
  bool RescaleIfListed(GameObject* go, float s);
};

}  // namespace starvane
