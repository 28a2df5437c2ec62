#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace starvane {

class AudioClip;
class Collider;
class Entity;
class EnemyEntity;
class ShootObject;

/// The component of a weapon object: ammunition that regenerates, and volleys of projectiles
/// fired from a barrel, with build-up, muzzle effect, sound, homing and the Invaders rules.
class Weapon final : public Component {
  STARVANE_COMPONENT(Weapon)

 public:
  /// Primary or secondary weapon.
  enum class WeaponType { Standard = 0, Special = 1 };

  WeaponType _weaponType = WeaponType::Standard;
  /// Projectile template.
  Ref<ShootObject> _shootObj;
  /// Muzzle-effect template (may be empty).
  Ref<GameObject> _fireWeaponEffect;
  /// The weapon created most recently.
  static inline Resettable<Weapon*> _instance{nullptr};
  /// Ammunition fraction of a friendly ship's primary weapon.
  static inline Event<float> _AmmoChanged;
  /// Ammunition fraction of a friendly ship's secondary weapon.
  static inline Event<float> _SpecialAmmoChanged;
  /// The player's weapon was fired without ammunition (with its dry click).
  static inline Event<Weapon*> onEmptyClickE;
  float _maximumAmmo = 30;
  float _currentAmmo = 30;
  float _ammoRegenValue = 1;
  float _ammoRegenInterval = 2;
  /// Each projectile turns towards an enemy ahead (Highway only).
  bool _homingMissile = false;
  /// Seconds between the shots of a volley (also after the last).
  float _delayFire = 0;
  /// Firing sound.
  const AudioClip* _shootClip = nullptr;
  /// Dry click when the player's weapon is fired without ammunition (at most one per `_emptyClickGap`).
  const AudioClip* _emptyClip = nullptr;
  /// Seconds of game time between two empty clicks.
  float _emptyClickGap = 0.3f;

 private:
  Ref<Entity> entity;

 public:
  /// Shots per volley.
  int _bulletsToShoot = 1;
  /// Radius of the homing search.
  float _rocketRadius = 5;

 private:
  Ref<EnemyEntity> _alreadyTargetted;

 public:
  /// Show a build-up effect and wait before every shot.
  bool _shootBuildUp = false;
  Ref<GameObject> _shootBuildUpObj;
  float _shootBuildUpDelay = 2;

  /// Capacity: doubled outside Highway.
  float GetMaximumAmmo() const;
  float GetCurrentAmmo() const { return _currentAmmo; }
  /// Amount per refresh: doubled outside Highway.
  float GetAmmoRegenValue() const;
  float GetAmmoRegenInterval() const { return _ammoRegenInterval; }
  /// Spends one unit (not in the tutorial) and starts a volley from `_barrel`.
  void Shoot(Transform& _barrel, bool _playAudio);
  /// Adds ammunition, capped at the capacity, and announces it.
  void _IncreaseAmmo(float value);
  /// `_IncreaseAmmo` on the most recent weapon.
  static void IncreaseAmmo(float value);
  /// The owner ship, once found.
  Entity* Owner() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Routine ShootLoop(Ref<GameObject> _barrel, bool _playAudio);
  Routine AmmoRefresh();
  void AdvertiseAmmoDetails();
  bool BlockedByFormation(const Transform& barrel) const;
  void Home(GameObject* shot, const glm::vec3& origin);
  void ClickEmpty(const Transform& barrel);
  double lastEmptyClick_ = -1e9;
};

}  // namespace starvane
