#include "ships/Portal.h"

#include "flow/AudioManager.h"
#include "flow/Environment.h"
#include "ships/PlayField.h"

namespace starvane {

void Portal::Transition(Transform& _transform) {
  // Entered once: a portal already handed back (a second collider of the ship in the same physics
  // step) must not clear the lanes and switch the environment again.
  GameObject* self = GetGameObject();
  if (!self->IsActiveInHierarchy() || self->IsDestroying()) return;
  _playerTransform = _transform.GetGameObject();
  AudioManager::PlayClip(_portalClip);
  RemovePortal();
  if (PlayField* field = PlayField::current) field->ClearLanes();
  Environment::SwitchEnvironment();
}

void Portal::RemovePortal() {
  if (const GameObject* fx = _portalEnteredEffect.Get()) {
    GameObject* copy = ObjectPoolManager::Spawn(fx, GetTransform().Position(), fx->GetTransform().Rotation());
    if (GameObject* ship = _playerTransform.Get()) copy->GetTransform().SetParent(&ship->GetTransform(), true);
  }
  ObjectPoolManager::Unspawn(GetGameObject());
}

}  // namespace starvane
