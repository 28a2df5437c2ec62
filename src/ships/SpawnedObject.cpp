/*
 * Drifts lane objects sideways while the game is in play and carries out their contact effects.
 * Drift happens in the physics step and leaves out Environment objects. The two effect methods
 * differ in what becomes of the object afterwards.
 */
#include "ships/SpawnedObject.h"

#include "ships/GameSession.h"

namespace starvane {
namespace {
// glm's constructor takes w first, so this is no rotation.
constexpr glm::quat kIdentity(1, 0, 0, 0);
}

void SpawnedObject::FixedUpdate() {
  if (session::In(GameState::Playing) && _ObjectType != ObjectType::Environment) MoveObjectOnXAxis();
}

void SpawnedObject::MoveObjectOnXAxis() {
  // Most lane objects do not drift; leaving them untouched spares the physics a re-sync each step.
  if (_movementSpeed == 0) return;
  Transform& t = GetTransform();
  glm::vec3 p = t.Position();
  // A speed of 2 with a step of 0.02 s moves x by -0.04; a negative speed drifts towards positive
  // x.
  p.x -= Time::FixedDeltaTime() * _movementSpeed;
  t.SetPosition(p);
}

void SpawnedObject::InstantiateEffect() {
  if (_particleEffect) {
    Engine::Get().Instantiate(_particleEffect.Get(), GetTransform().Position(), kIdentity);
    ObjectPoolManager::Unspawn(GetGameObject());
  } else if (_ObjectType == ObjectType::Collectable) {
    // Without an effect only a pick-up is handed back; other kinds stay in place.
    ObjectPoolManager::Unspawn(GetGameObject());
  }
}

void SpawnedObject::InstantiateForcefieldEffect() {
  if (_particleEffect) Engine::Get().Instantiate(_particleEffect.Get(), GetTransform().Position(), kIdentity);
}

}  // namespace starvane
