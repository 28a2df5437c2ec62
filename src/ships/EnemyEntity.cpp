#include "ships/EnemyEntity.h"

#include "ships/FriendlyEntity.h"

namespace starvane {

void EnemyEntity::Awake() {
  _thisObj = GetGameObject();
  _player = Engine::Get().FindObjectOfType<FriendlyEntity>();
  moveDir = glm::vec3(1, 0, 0);
}

float EnemyEntity::EnemyDestroyed() {
  if (_subClass == SubClass::Enemy) onShipDestroyedE.Raise();
  return 0;
}

}  // namespace starvane
