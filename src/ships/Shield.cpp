/*
 * Runs the magnet of a shield and keeps the shield turned like its ship. A magnet routine waits,
 * searches for a pick-up and starts itself again, so pulses go on from the first start. The
 * physics step copies the rotation of the ship found above the shield's parent.
 */
#include "ships/Shield.h"

#include <vector>

#include "flow/GameStateManager.h"
#include "flow/LayerManager.h"
#include "platform/physics/Physics.h"
#include "ships/Collectable.h"
#include "ships/FriendlyEntity.h"

namespace starvane {
void Shield::Start() {
  if (GameStateManager::GameState.Value() != GameState::Menu && Magnetises(_shieldType)) StartRoutine(StartMagnetism());
}

// Each call adds a chain of pulses beside those already running.
void Shield::InitiateMagnetism() { StartRoutine(StartMagnetism()); }

Routine Shield::StartMagnetism() {
  co_await WaitForSeconds(_magnetismPulse);
  SearchForConsumables();
  StartRoutine(StartMagnetism());
}

void Shield::SearchForConsumables() {
  // The mask has one bit set, so only the consumable layer is searched.
  const OverlapResults found =
      Physics::OverlapSphere(GetTransform().Position(), _magnetismRadius, 1u << LayerManager::LayerConsumable());
  if (found.empty()) return;
  // Only the first result is pulled, so a pulse catches at most one pick-up.
  if (Collectable* c = found[0]->GetGameObject()->GetComponent<Collectable>())
    c->BeginMovement(GetTransform(), _magnetismSpeed);
}

void Shield::FixedUpdate() {
  const Transform* parent = GetTransform().Parent();
  const FriendlyEntity* ship = parent ? parent->GetGameObject()->GetComponentInParent<FriendlyEntity>() : nullptr;
  if (!ship) return;
  const glm::quat r = ship->GetTransform().Rotation();
  if (GetTransform().Rotation() != r) GetTransform().SetRotation(r);
}

}  // namespace starvane
