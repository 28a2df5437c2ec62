/*
 * Steps an index along the list of showcase ships and eases the camera to the ship at that index.
 * Each arrival is passed to GameControl as the new selection, and then `_CameraMoved` is raised.
 * The same list is searched by unlock key to add or remove lock markers.
 */
#include "flow/CameraMenu.h"

#include <algorithm>

#include "flow/GameControl.h"
#include "flow/LockVisuals.h"
#include "progress/PlayerShip.h"
#include "progress/Unlockable.h"

namespace starvane {
namespace {

// Both sides need an Unlockable: an empty position or one without the component never matches,
// whatever the item's key.
bool SameKey(const GameObject* position, const Unlockable* item) {
  const Unlockable* own = position ? position->GetComponent<Unlockable>() : nullptr;
  return own && item && own->_unlockKey == item->_unlockKey;
}

}  // namespace

void CameraMenu::Awake() {
  instance = this;
  LockMarkers::current = this;
  shipSelected = 0;
  if (!_cameraShipPositions.empty()) target = _cameraShipPositions.front();
}

void CameraMenu::Start() {
  if (!target && !_cameraShipPositions.empty()) target = _cameraShipPositions.front();
  // Measured once against the starting ship and reused for the others, so each ship is framed from
  // the same relative place.
  if (const GameObject* t = target.Get()) offset = GetTransform().Position() - t->GetTransform().Position();
  SelectTarget();
  _CameraMoved.Raise();
}

void CameraMenu::FixedUpdate() {
  const GameObject* t = target.Get();
  if (!t) return;
  Transform& tr = GetTransform();
  const glm::vec3 goal = t->GetTransform().Position() + offset;
  const glm::vec3 p = tr.Position();
  // Covers a fraction of the remaining way per step: smoothing 5 with a 0.02 s step gives 0.1. The
  // cap at 1 stops a large step from overshooting the goal.
  tr.SetPosition(p + (goal - p) * std::clamp(smoothing * Time::FixedDeltaTime(), 0.0f, 1.0f));
}

void CameraMenu::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
  if (LockMarkers::current.Value() == this) LockMarkers::current = nullptr;
}

void CameraMenu::SelectTarget() {
  GameControl* gc = GameControl::_instance;
  const GameObject* t = target.Get();
  if (!gc || !t) return;
  // A target without a PlayerShip leaves the earlier selection in place.
  if (PlayerShip* ship = t->GetComponent<PlayerShip>()) gc->SetSelectedShip(ship);
}

void CameraMenu::MoveCamera(Direction direction) {
  const int count = static_cast<int>(_cameraShipPositions.size());
  const int next = shipSelected + (direction == Direction::Right ? 1 : -1);
  // With three ships and index 2, a step right gives 3 and is refused, leaving index and target
  // unchanged.
  if (next < 0 || next >= count) {
    _CameraMoved.Raise();
    return;
  }
  // Index, target and selection are all updated before the event, so its listeners read the new
  // position.
  shipSelected = next;
  target = _cameraShipPositions[static_cast<std::size_t>(next)];
  SelectTarget();
  _CameraMoved.Raise();
}

void CameraMenu::ActivateVisualsAtShipPositions(const Unlockable* unlockable) {
  if (!unlockable || !unlockable->_lockedVisuals) return;
  Engine& e = Engine::Get();
  for (const Ref<GameObject>& ref : _cameraShipPositions) {
    GameObject* position = ref.Get();
    // The marker test keeps repeated calls from stacking markers on one position.
    if (!SameKey(position, unlockable) || position->GetComponentInChildren<LockVisuals>()) continue;
    Transform& pt = position->GetTransform();
    // The position's local coordinates serve as the world position: the showcase ships stand at
    // the top of the hangar, so the two agree there.
    e.Instantiate(unlockable->_lockedVisuals.Get(), pt.LocalPosition(), pt.Rotation(), &pt);
  }
}

void CameraMenu::DeactivateVisualsAtShipPositions(const Unlockable* unlockable) {
  if (!unlockable) return;
  for (const Ref<GameObject>& ref : _cameraShipPositions) {
    GameObject* position = ref.Get();
    if (!SameKey(position, unlockable)) continue;
    if (LockVisuals* marker = position->GetComponentInChildren<LockVisuals>()) {
      // Destruction waits for the end of the frame; hidden now, a second call finds no marker left.
      GameObject* go = marker->GetGameObject();
      go->SetActive(false);
      Engine::Get().Destroy(go);
    }
  }
}

}  // namespace starvane
