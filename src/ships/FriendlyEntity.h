#pragma once
#include <vector>

#include "platform/core/Event.h"
#include "progress/PlayerShip.h"
#include "ships/DamageCause.h"
#include "ships/Entity.h"

namespace starvane {

class Collectable;
class Unlockable;
class EnemyEntity;
struct Collision;

/// The player's ship: flies forward, changes lanes (Highway) or side-steps (Invaders) on input,
/// earns the distance award, meets hazards and enemies, aims at a locked enemy ship and reports its
/// own destruction.
class FriendlyEntity : public Entity, public PlayerShip {
  STARVANE_COMPONENT(FriendlyEntity)

 public:
  /// Direction of a lane change.
  enum class MovementDirection { Left = 0, Right = 1 };

  /// Raised with 0 when the primary-weapon mount is found empty.
  static inline Event<float> _AmmoEmpty;
  /// Raised with 0 when the secondary-weapon mount is found empty.
  static inline Event<float> _SpecialAmmoEmpty;
  /// Raised each frame in which the ship takes input (Playing or Tutorial): the input controller
  /// answers with the frame's lane changes, shots and shield.
  static inline Event<FriendlyEntity*> onInputE;

  /// Seconds a lane change takes.
  float _timeToMoveSideways = 0.15f;
  MovementDirection _movementDirection = MovementDirection::Left;
  /// A lane change also performs a barrel roll.
  bool _rotateWhenMovingSideways = false;
  bool _rotating = false;
  bool _targettingEnemyShip = false;
  /// z at which the last distance award was given.
  float _distance = 0;
  /// Forward distance between two awards.
  float _distanceTravelledCheckpoint = 1;
  /// Score added per award.
  float _distanceTravelledScoreAward = 1;
  ShipList<Ref<GameObject>> _primaryWeaponTransforms;
  ShipList<Ref<GameObject>> _secondaryWeaponTransforms;
  Ref<GameObject> _shieldTransform;
  /// Effect shown when the ship leaves a won level.
  Ref<GameObject> _warpEffect;
  /// What hurt the ship last (the cause of its death, once it is dead).
  DamageCause _lastDamageCause = DamageCause::None;

  /// Lane change (Highway) or side step (Invaders) to the left.
  void MoveLeft();
  /// Lane change (Highway) or side step (Invaders) to the right.
  void MoveRight();
  /// Invaders: a side step of at most `maxStep` towards `x`, within the strip (a finger's target).
  void SideStepToward(float x, float maxStep);
  /// Invaders: the half-width of the strip the ship side-steps in.
  static float SideStepLimit();
  /// Locks the last announced enemy ship as target.
  void TargetEnemyShip();
  /// Drops the lock when an enemy ship is destroyed.
  void ConfirmEnemyShip(Entity* entity);
  /// Drops the lock.
  void ResetEnemyShipTarget();
  /// The ship has died: bank the run, set Dead and announce it.
  void Destroy();
  /// Hands a pick-up to the collectable: ammunition to the matching weapon, or taken without effect.
  void ObtainCollectable(Collectable* col);
  /// Shows the warp effect at the ship.
  void Warp() override;

  // Items mounted on a hangar ship (the ship fits its weapons for a run from these).
  /// Replaces the primary weapon model on every primary mount; the item's weapon becomes `_weaponObj`.
  void ActivatePrimaryWeapon(const Unlockable* unlockable) override;
  /// Replaces the secondary weapon model on every secondary mount; its weapon becomes `_specialWeaponObj`.
  void ActivateSecondaryWeapon(const Unlockable* unlockable) override;
  /// Replaces the shield at the shield mount; the item becomes `_shieldObj`.
  void ActivateShield(const Unlockable* unlockable) override;
  /// Removes the primary models and `_weaponObj`.
  void DeactivatePrimaryWeapon() override;
  /// Removes the secondary models and `_specialWeaponObj`.
  void DeactivateSecondaryWeapon() override;
  /// Removes the mounted shield and `_shieldObj`.
  void DeactivateShield() override;
  /// Whether a primary model is mounted; raises _AmmoEmpty with 0 when not.
  bool GetPrimaryWeaponStatus() override;
  /// Whether a secondary model is mounted; raises _SpecialAmmoEmpty with 0 when not.
  bool GetSecondaryWeaponStatus() override;
  /// Whether a shield is mounted.
  bool GetShieldStatus() const override;
  /// The item record of the mounted primary weapon for the selected ship, or none.
  Unlockable* GetPrimaryWeaponUnlockable() const override;
  /// The item record of the mounted secondary weapon for the selected ship, or none.
  Unlockable* GetSecondaryWeaponUnlockable() const override;
  /// The item record of the mounted shield for the selected ship, or none.
  Unlockable* GetShieldUnlockable() const override;
  using Entity::ActivateShield;

  // Launch of a run's copy (the session controller's ConfigureShip and ConfigureShield).
  /// Takes the loadout's item templates: the defence item as `_shieldObj`, the primary item as
  /// `_weaponMesh` and its weapon as `_weaponObj`, the secondary likewise; an empty slot keeps the
  /// template's own value.
  void FitLoadout(const ActivatedObjects::Loadout& loadout) override;
  /// Takes the full shield and its regeneration from the Shield of `_shieldObj` (no regeneration
  /// for shield types that do not regenerate); without one the ship keeps its own values.
  void FitShieldValues() override;

  FriendlyEntity* Ship() override { return this; }
  const Component& ShipComponent() const override { return *this; }
  const std::string& ShipName() const override { return _entityName; }
  GameObject* WeaponMesh() const override { return _weaponMesh.Get(); }
  GameObject* SpecialWeaponMesh() const override { return _specialWeaponMesh.Get(); }
  GameObject* ShieldObject() const override { return _shieldObj.Get(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  /// Roll angle in degrees at `turn` (0..1) of a lane change's barrel roll.
  static float RollAngle(float turn);
  /// Degrees either side of edge-on (90 and 270) the roll never shows.
  static constexpr float kEdgeOnBand = 18.0f;

 private:
  void SetCurrentEnemy(EnemyEntity* entity);
  Unlockable* FindUnlockable(const GameObject* tr) const;
  void ResetDistanceTravelled() { _distance = 0; }
  void CheckDistanceTravelled();
  void Move(MovementDirection dir);
  Routine RotateSideways(float duration, MovementDirection _moveDir);
  Routine IncreaseSpeed();
  Routine IncreaseSpeedWhenPlaying();
};

}  // namespace starvane
