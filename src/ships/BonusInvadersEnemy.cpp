/*
 * Moves an activated bonus ship along negative x during Invaders play and, when it touches an
 * object holding a Portal, spawns an effect and returns both ship and portal to the pool. Until
 * the ship is activated it neither moves nor reacts to triggers.
 */
#include "ships/BonusInvadersEnemy.h"

#include "platform/physics/Physics.h"
#include "ships/GameSession.h"
#include "ships/Portal.h"

namespace starvane {

void BonusInvadersEnemy::Start() { moveDir = glm::vec3(-1, 0, 0); }

void BonusInvadersEnemy::Update() {
  if (!session::In(GameState::Playing) || !session::Invaders() || !_activated) return;
  Transform& t = GetTransform();
  t.SetPosition(t.Position() + moveDir * (_movementSpeed * Time::DeltaTime()));
}

void BonusInvadersEnemy::OnTriggerEnter(Collider& other) {
  GameObject* portal = other.GetGameObject();
  if (!_activated || !portal->GetComponentInChildren<Portal>()) return;
  if (const GameObject* fx = _spawnCollideEffect.Get())
    ObjectPoolManager::Spawn(fx, GetTransform().Position(), fx->GetTransform().Rotation());
  // Both leave without the portal's own transition.
  ObjectPoolManager::Unspawn(GetGameObject());
  ObjectPoolManager::Unspawn(portal);
}

}  // namespace starvane
