/*
 * Moves the camera towards the ship's position plus an offset measured once. The target comes from
 * the scene, from a search in Awake or Start, or from the spawn event, whichever is first. Highway
 * moves in FixedUpdate and Invaders in Update, so just one of the two acts in a given mode.
 * Without a GameControl neither does.
 */
#include "flow/CameraFollow.h"

#include <algorithm>

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "platform/core/Ease.h"
#include "progress/PlayerShip.h"

namespace starvane {
namespace {

bool IsMode(GameControl::GameType type) {
  const GameControl* gc = GameControl::_instance;
  return gc && gc->_gameType == type;
}

}  // namespace

void CameraFollow::FindTarget() {
  if (const PlayerShip* ship = Engine::Get().FindObjectOfType<PlayerShip>())
    target = ship->ShipComponent().GetGameObject();
}

void CameraFollow::Awake() {
  if (IsMode(GameControl::GameType::Highway) && !target) FindTarget();
}

void CameraFollow::OnEnable() { GameControl::onShipObjectSpawnedE.Join<&CameraFollow::TakeShip>(this); }

void CameraFollow::OnDisable() { GameControl::onShipObjectSpawnedE.Leave<&CameraFollow::TakeShip>(this); }

// The launcher's ship may come after this camera started: the kept distance is taken when it comes.
void CameraFollow::TakeShip(GameObject* ship) {
  // The first target wins; later ships are ignored while it is held.
  if (target || !ship) return;
  target = ship;
  // Before Start only the target is stored, since Start measures the offset itself.
  if (started_) offset = GetTransform().Position() - ship->GetTransform().Position();
}

void CameraFollow::Start() {
  started_ = true;
  if (!target) FindTarget();
  if (const GameObject* t = target.Get()) offset = GetTransform().Position() - t->GetTransform().Position();
}

void CameraFollow::EaseTowards(const glm::vec3& goal, float elapsed) {
  Transform& self = GetTransform();
  const glm::vec3 p = self.Position();
  self.SetPosition(EaseToward(p, goal, EaseFraction(smoothing, elapsed)));
}

void CameraFollow::FixedUpdate() {
  if (!IsMode(GameControl::GameType::Highway)) return;
  const GameObject* t = target.Get();
  // Once the run is won the ship warps away: the camera stays where it is.
  if (!t || GameStateManager::GameState.Value() == GameState::Won) return;
  EaseTowards(t->GetTransform().Position() + offset, Time::FixedDeltaTime());
}

void CameraFollow::Update() {
  if (!IsMode(GameControl::GameType::Invaders)) return;
  const GameObject* t = target.Get();
  if (!t) return;
  const glm::vec3 p = t->GetTransform().Position();
  // Only the height offset is doubled: with a ship at y 1 and an offset of 3, the camera starts at
  // 4 and eases up to 7.
  EaseTowards(glm::vec3(p.x + offset.x, p.y + 2.0f * offset.y, p.z + offset.z), Time::DeltaTime());
}

}  // namespace starvane
