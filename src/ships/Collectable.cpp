/*
 * Applies a pick-up's effect to a ship or weapon and flies the pick-up towards a target while it
 * is being pulled. Collect and InvalidCollect both play the sound and end in the removal routine,
 * which hands the object back to the pool. BeginMovement only stores target and speed; Update does
 * the moving until EndMovement, a lost target or removal stops it.
 */
#include "ships/Collectable.h"

#include <cmath>

#include "flow/AudioManager.h"
#include "flow/LayerManager.h"
#include "progress/ScoreManager.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"
#include "ships/Weapon.h"

namespace starvane {

void Collectable::Awake() { GetGameObject()->SetLayer(LayerManager::LayerConsumable()); }

void Collectable::OnDisable() {
  // A pooled pick-up cleared from the lanes while pulled must not fly off to the old shield when
  // it is placed again.
  EndMovement();
  _target.Reset();
}

void Collectable::Collect(FriendlyEntity* entity, Weapon* weapon) {
  const int value = GetCollectableValue();
  switch (_collectableType) {
    case CollectableType::Score:
      ScoreManager::ApplyCoins(value);
      break;
    case CollectableType::Health:
      if (entity) entity->RestoreHealth(static_cast<float>(value));
      break;
    case CollectableType::StandardAmmo:
    case CollectableType::SpecialAmmo:
      if (weapon) weapon->_IncreaseAmmo(static_cast<float>(value));
      break;
    case CollectableType::Shield:
      if (entity) entity->RestoreShield(static_cast<float>(value));
      break;
  }
  AudioManager::PlayClip(_collectedClip, GetTransform().Position());
  RemoveCollectable();
}

void Collectable::InvalidCollect() {
  AudioManager::PlayClip(_collectedClip, GetTransform().Position());
  RemoveCollectable();
}

void Collectable::RemoveCollectable() { StartRoutine(_RemoveCollectable()); }

Routine Collectable::_RemoveCollectable() {
  // An Invaders kill reward stays visible where the enemy died.
  if (session::Invaders()) co_await WaitForSeconds(2);
  // Comes after the wait, so a pull in progress goes on during the two seconds and the effect
  // appears where the pick-up ends up.
  EndMovement();
  if (const GameObject* fx = _collectedEffect.Get())
    ObjectPoolManager::Spawn(fx, GetTransform().Position(), fx->GetTransform().Rotation());
  ObjectPoolManager::Unspawn(GetGameObject());
}

void Collectable::BeginMovement(Transform& tr, float _moveSpeed) {
  _movementSpeed = _moveSpeed;
  _target = tr.GetGameObject();
  _movementEngaged = true;
}

void Collectable::Update() {
  if (!_movementEngaged) return;
  const GameObject* target = _target.Get();
  // With the target gone the pick-up stays where it is and can be pulled again by a later
  // BeginMovement.
  if (!target) {
    EndMovement();
    return;
  }
  Transform& t = GetTransform();
  const glm::vec3 from = t.Position();
  const glm::vec3 to = target->GetTransform().Position();
  const glm::vec3 d = to - from;
  const float dist = std::sqrt(glm::dot(d, d));
  const float step = _movementSpeed * Time::DeltaTime();
  // At speed 5 and a 0.02 s frame the step is 0.1, so a pick-up 10 units away covers a hundredth
  // of the way. Within one step it lands exactly on the target instead of overshooting, and a zero
  // distance never reaches the division.
  t.SetPosition(dist <= step || dist == 0.0f ? to : from + d * (step / dist));
}

}  // namespace starvane
