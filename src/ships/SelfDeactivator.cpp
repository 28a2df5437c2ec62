/*
 * Starts a wait at each enabling and, when it ends, unspawns or destroys its own object.
 */
#include "ships/SelfDeactivator.h"

namespace starvane {

void SelfDeactivator::OnEnable() { StartRoutine(DeactivateRoutine()); }

Routine SelfDeactivator::DeactivateRoutine() {
  co_await WaitForSeconds(duration);
  if (useObjectPool)
    ObjectPoolManager::Unspawn(GetGameObject());
  else
    Engine::Get().Destroy(GetGameObject());
}

}  // namespace starvane
