#pragma once
#include <glm/glm.hpp>

#include "platform/core/Engine.h"

namespace starvane {

class AudioClip;
class Collider;
class Entity;
class EnemyEntity;

/// A projectile or beam. Travelling shots fly straight ahead, damage the first ship they enter,
/// optionally splash and bounce, and are removed after the hit; beams stay attached to their owner
/// and damage every ship inside them each physics step.
class ShootObject final : public Component {
  STARVANE_COMPONENT(ShootObject)

 public:
  /// Beam: attached to the owner, damages continuously, not moved or removed by hits.
  bool _localisedSpawn = false;
  /// Hit-effect template (may be empty).
  Ref<GameObject> _hitEffect;
  /// In Invaders mode the weapon scales this shot with the ship.
  bool _scale = true;
  float _shootSpeed = 10;
  float _shootMinDamage = 2;
  float _shootMaxDamage = 5;
  float _shootCooldown = 1;
  /// Set by SetTarget.
  Ref<GameObject> target;

 private:
  glm::vec3 targetPos{0.0f};
  // The shot's own transform. Looked up, not stored: a stored pointer would keep pointing at the
  // original's transform in a copy of this shot.
  Transform& thisT() { return GetTransform(); }

 public:
  /// Played when the shot is created (may be empty).
  const AudioClip* _shootAudio = nullptr;

 private:
  bool _shot = false;
  Ref<Entity> _srcEntity;
  glm::vec3 _carrierVelocity{0.0f};

 public:
  /// Radius of the area damage; 0 or less for none.
  float _aoeRadius = 5;

 private:
  Ref<EnemyEntity> enemy;
  Ref<Entity> _hitEntity;

 public:
  bool _bounceAttack = false;
  int _timesToBounce = 3;

 private:
  int _timesBounced = 0;

 public:
  float _searchDistance = 3;

 private:
  float _shootModifier = 0.1f;

 public:
  /// Played with the hit effect (may be empty).
  const AudioClip* _hitAudio = nullptr;

  /// Launches the shot for its owner ship.
  void ShootBullet(Entity* entity);
  /// The velocity the shot takes from the ship that fired it, added to its own travel: a shot flies
  /// at its speed relative to its ship, so it never falls behind what keeps pace with the ship.
  void SetCarrierVelocity(const glm::vec3& v) { _carrierVelocity = v; }
  /// See SetCarrierVelocity.
  const glm::vec3& CarrierVelocity() const { return _carrierVelocity; }
  /// Takes over the rotation of `_target`.
  void SetTarget(Transform& _target);
  /// Decides whether the ship behind `c` is hit (also called by the beam line). `share` scales the
  /// damage roll: the beam line hits once per frame and passes its frame's share of a 60 fps frame.
  void HitCheck(Collider& c, float share = 1);
  /// Applies the damage (scaled by `share`) and what follows.
  void Hit(float share = 1);
  /// The owner ship.
  Entity* Source() const;
  /// Whether ShootBullet has run.
  bool IsShot() const { return _shot; }
  /// Bounces made.
  int TimesBounced() const { return _timesBounced; }

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Entity* Passes(Collider& c) const;
  void PlayHitAudio();
  void AttackRadius(float share);
  static float FieldScale();
  void Remove();
};

}  // namespace starvane
