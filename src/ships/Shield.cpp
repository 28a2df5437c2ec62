#include "ships/Shield.h"

#include <vector>

#include "flow/GameStateManager.h"
#include "flow/LayerManager.h"
#include "platform/physics/Physics.h"
#include "ships/Collectable.h"
#include "ships/FriendlyEntity.h"

namespace starvane {
namespace {

// Shared by every shield: the main loop runs one search at a time, and the capacity stays.
std::vector<Collider*>& Found() {
  static std::vector<Collider*> found = [] {
    std::vector<Collider*> v;
    v.reserve(64);
    return v;
  }();
  return found;
}

}  // namespace

void Shield::Start() {
  if (GameStateManager::GameState.Value() != GameState::Menu && Magnetises(_shieldType)) StartRoutine(StartMagnetism());
}

void Shield::InitiateMagnetism() { StartRoutine(StartMagnetism()); }

Routine Shield::StartMagnetism() {
  co_await WaitForSeconds(_magnetismPulse);
  SearchForConsumables();
  StartRoutine(StartMagnetism());
}

void Shield::SearchForConsumables() {
  std::vector<Collider*>& found = Found();
  Physics::OverlapSphere(GetTransform().Position(), _magnetismRadius, found, 1u << LayerManager::LayerConsumable());
  if (found.empty()) return;
  if (Collectable* c = found.front()->GetGameObject()->GetComponent<Collectable>())
    c->BeginMovement(GetTransform(), _magnetismSpeed);
  found.clear();
}

void Shield::FixedUpdate() {
  const Transform* parent = GetTransform().Parent();
  const FriendlyEntity* ship = parent ? parent->GetGameObject()->GetComponentInParent<FriendlyEntity>() : nullptr;
  if (!ship) return;
  const glm::quat r = ship->GetTransform().Rotation();
  if (GetTransform().Rotation() != r) GetTransform().SetRotation(r);
}

}  // namespace starvane
