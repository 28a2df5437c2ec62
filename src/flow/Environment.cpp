/*
 * Keeps a pooled copy of one listed environment under this object, which follows the ship along z.
 * Start and the static SwitchEnvironment both lead to Switch, which returns the old copy, picks an
 * entry, spawns its copy and then raises `_EnvironmentChanged`. The listed entries themselves stay
 * inactive and serve as templates.
 */
#include "flow/Environment.h"

#include "flow/GameControl.h"
#include "progress/PlayerShip.h"

namespace starvane {

void Environment::Awake() {
  instance = this;
  if (const PlayerShip* ship = Engine::Get().FindObjectOfType<PlayerShip>())
    _player = ship->ShipComponent().GetGameObject();
}

// A ship created after this controller (the launcher's copy) is announced once; no search per step.
void Environment::OnEnable() { GameControl::onShipObjectSpawnedE.Join<&Environment::TakeShip>(this); }

void Environment::OnDisable() { GameControl::onShipObjectSpawnedE.Leave<&Environment::TakeShip>(this); }

void Environment::TakeShip(GameObject* ship) {
  // A ship already found in Awake is kept; the event only fills an empty slot.
  if (!_player && ship) _player = ship;
}

void Environment::Start() { SwitchEnvironment(); }

void Environment::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void Environment::FixedUpdate() {
  const GameObject* player = _player.Get();
  if (!player) return;
  // Only z follows the ship; x and y stay at 0, so sideways movement does not drag the scenery
  // along.
  GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, player->GetTransform().Position().z));
}

void Environment::SwitchEnvironment() {
  if (Environment* self = instance) self->Switch();
}

// Picks a live entry other than the active one by drawing until one fits. For the list A (active),
// empty, B, only B can end the loop. If the active entry is the sole live one it is returned
// again, and with no live entry the result is null.
GameObject* Environment::ChooseEntry() {
  const GameObject* active = _activeEnvironment.Get();
  bool other = false;
  GameObject* fallback = nullptr;
  for (const Ref<GameObject>& e : _sceneEnvironments) {
    if (!e) continue;
    fallback = e.Get();
    other = other || e.Get() != active;
  }
  // Only the active entry (or nothing) to choose from: drawing again would never end.
  if (!other) return fallback;
  const int n = static_cast<int>(_sceneEnvironments.size());
  for (;;) {
    GameObject* e = _sceneEnvironments[static_cast<std::size_t>(Random::Range(0, n))].Get();
    if (e && e != active) return e;
  }
}

void Environment::Switch() {
  if (GameObject* shown = _spawnedEnvironmentEffect.Get()) ObjectPoolManager::Unspawn(shown);
  _spawnedEnvironmentEffect.Reset();
  for (const Ref<GameObject>& e : _sceneEnvironments)
    if (GameObject* go = e.Get()) go->SetActive(false);

  // `_activeEnvironment` still holds the previous choice here, which is how ChooseEntry avoids it.
  GameObject* entry = ChooseEntry();
  // With nothing to show, the active references are cleared and no event is raised.
  if (!entry) {
    _activeEnvironment.Reset();
    _activeEnvironmentScene.Reset();
    return;
  }
  const Transform& et = entry->GetTransform();
  const glm::vec3 placed = et.Position();
  GameObject* copy = ObjectPoolManager::Spawn(entry, placed, et.Rotation());
  Transform& ct = copy->GetTransform();
  ct.SetParent(&GetTransform(), true);
  // The entry's world position is reused as a local one, making it an offset from this object:
  // with an unrotated, unscaled parent at z 300, an entry placed at z 40 appears at z 340.
  ct.SetLocalPosition(placed);
  // A fresh copy of the (just deactivated) entry starts inactive; the shown one must be live.
  copy->SetActive(true);
  _spawnedEnvironmentEffect = copy;

  // Both references are set before the event, so listeners read the new environment.
  _activeEnvironment = entry;
  _activeEnvironmentScene = entry->GetComponent<EnvironmentScene>();
  _EnvironmentChanged.Raise();
}

}  // namespace starvane
