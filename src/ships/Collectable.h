#pragma once
#include "platform/core/Engine.h"

namespace starvane {

class AudioClip;
class FriendlyEntity;
class Weapon;

/// A pick-up in the lanes: gives dark matter, health, primary or secondary ammunition, or shield to
/// the player ship that touches it, and can be pulled towards a magnetic shield.
class Collectable final : public Component {
  STARVANE_COMPONENT(Collectable)

 public:
  /// What a pick-up gives.
  enum class CollectableType { Score = 0, Health = 1, StandardAmmo = 2, SpecialAmmo = 3, Shield = 4 };

  CollectableType _collectableType = CollectableType::Score;
  /// Dark matter, health, ammunition units or shield points given.
  int _value = 1;
  /// Weight of the spawner's draw among collectable templates.
  float _chanceOfSpawning = 1;
  /// Played when the pick-up is taken, with or without effect.
  const AudioClip* _collectedClip = nullptr;
  /// Effect left where the pick-up disappears (may be empty).
  Ref<GameObject> _collectedEffect;

 private:
  Ref<GameObject> _target;
  bool _movementEngaged = false;
  float _movementSpeed = 1;

 public:
  /// Gives the pick-up's effect to `entity` (ammunition to `weapon`, which may be empty), then removes it.
  void Collect(FriendlyEntity* entity, Weapon* weapon);
  /// Takes the pick-up without effect: its sound, then removal.
  void InvalidCollect();
  /// Starts pulling the pick-up towards `tr` at `_moveSpeed` units per second.
  void BeginMovement(Transform& tr, float _moveSpeed);
  /// Stops the pull.
  void EndMovement() { _movementEngaged = false; }
  /// Whether the pick-up is being pulled.
  bool IsMovementEngaged() const { return _movementEngaged; }

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  void RemoveCollectable();
  Routine _RemoveCollectable();
  int GetCollectableValue() const { return _value; }
};

}  // namespace starvane
