#include "ships/InvadersDiver.h"

#include <cmath>

#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"

namespace starvane {

void InvadersDiver::OnEnable() {
  // A pooled copy that comes back dives afresh.
  aimed_ = false;
  diving_ = true;
}

void InvadersDiver::Update() {
  if (!_activated || !session::In(GameState::Playing) || !session::Invaders()) return;
  if (!aimed_) {
    // It commits to where the player is when it sets off: a dodge sideways beats it.
    FriendlyEntity* player = Engine::Get().FindObjectOfType<FriendlyEntity>();
    const float x = player ? player->GetTransform().Position().x : 0.0f;
    target_ = glm::vec3(x, 0.0f, _bottomZ);
    aimed_ = true;
  }
  Steer(target_);
  if (diving_ && GetTransform().Position().z <= _bottomZ + 1e-3f) TurnBack();
  if (!diving_ && GetTransform().Position().z >= _exitZ) Engine::Get().Destroy(GetGameObject());
}

void InvadersDiver::Steer(const glm::vec3& target) {
  Transform& t = GetTransform();
  const glm::vec3 p = t.Position();
  const glm::vec3 to = target - p;
  const float dist = glm::length(to);
  const float step = _speed * Time::DeltaTime();
  if (dist <= step || dist <= 1e-5f) {
    t.SetPosition(target);
    return;
  }
  const glm::vec3 dir = to / dist;
  t.SetPosition(p + dir * step);
  // Nose along the path; the ship's model faces its local +z.
  t.LookAt(p + dir * step + dir);
}

void InvadersDiver::TurnBack() {
  diving_ = false;
  if (EnemyEntity* ship = GetComponent<EnemyEntity>())
    for (int i = 0; i < _shots; ++i) ship->ShootWeapon();
  // Away to the side it came from, out beyond the formation.
  const glm::vec3 p = GetTransform().Position();
  const float side = p.x >= 0 ? -1.0f : 1.0f;
  target_ = glm::vec3(p.x + side * 1.2f, 0.0f, _exitZ + 0.5f);
}

}  // namespace starvane
