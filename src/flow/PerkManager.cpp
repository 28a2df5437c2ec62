/*
 * Keeps the first bonus manager alive across scene loads, destroys later duplicates and clears the
 * instance when its holder goes.
 */
#include "flow/PerkManager.h"

namespace starvane {

void PerkManager::Awake() {
  if (instance.Value() == nullptr) {
    instance = this;
    Engine::Get().KeepAlive(GetGameObject());
  } else if (instance.Value() != this) {
    Engine::Get().Destroy(GetGameObject());
  }
}

void PerkManager::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

}  // namespace starvane
