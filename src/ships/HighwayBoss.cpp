/*
 * Flies a boss through one encounter on the highway: it closes in, sweeps and fires for a set
 * time, then pulls away and is removed. Its place is kept as _gap, the distance beyond a station
 * that travels ahead of the player, so each physics step rebuilds z from the player's position.
 * OnEnable resets the encounter, and time counts only while a Highway run is in Playing.
 */
#include "ships/HighwayBoss.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Ease.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"
#include "ships/PlayField.h"

namespace starvane {

void HighwayBoss::Awake() {
  if (const PlayField* field = PlayField::current; field && field->PlayerObject())
    _player = field->PlayerObject();
  else if (FriendlyEntity* f = Engine::Get().FindObjectOfType<FriendlyEntity>())
    _player = f->GetGameObject();
}

void HighwayBoss::OnEnable() {
  // A pooled copy that comes back starts a fresh encounter.
  _phase = BossPhase::Approaching;
  // A negative gap means not yet measured. FixedUpdate measures it on its first active step, and
  // from then on it stays at 0 or above.
  _gap = -1;
  _sweepPhase = 0;
  _fireTimer = 0;
  _battleTimer = 0;
}

void HighwayBoss::FixedUpdate() {
  const GameObject* player = _player.Get();
  if (!player || !session::In(GameState::Playing) || !session::Highway()) return;
  const float dt = Time::FixedDeltaTime();
  Transform& t = GetTransform();
  glm::vec3 p = t.Position();
  const glm::vec3 pp = player->GetTransform().Position();
  const float station = pp.z + _stationDistance;
  if (_gap < 0) _gap = std::max(0.0f, p.z - station);

  switch (_phase) {
    case BossPhase::Approaching:
      // The speed is relative to the player: a gap of 20 at speed 10 closes in two seconds however
      // fast the player flies.
      _gap = std::max(0.0f, _gap - _approachSpeed * dt);
      // Centre on the middle lane on the way in, so the sweep starts from x = 0.
      p.x = EaseToward(p.x, 0.0f, 0.05f);
      if (_gap <= 0) _phase = BossPhase::Fighting;
      break;
    case BossPhase::Fighting: {
      _sweepPhase += _sweepSpeed * dt;
      // The phase starts at 0, and so does its sine, so the sweep leaves from the middle and
      // swings _sweepWidth to either side.
      p.x = _sweepWidth * std::sin(_sweepPhase);
      _fireTimer += dt;
      if (_fireTimer >= _fireInterval) {
        _fireTimer = 0;
        if (EnemyEntity* ship = GetGameObject()->GetComponentInChildren<EnemyEntity>()) AimAndFire(ship, pp);
      }
      _battleTimer += dt;
      if (_battleTimer >= _battleDuration) _phase = BossPhase::Leaving;
      break;
    }
    case BossPhase::Leaving:
      // The sweep has stopped, so x stays where the fight ended while the gap grows.
      _gap += _leaveSpeed * dt;
      if (_gap >= _leaveDistance) {
        // Flown off: gone without a death, so no explosion and no reward.
        Engine::Get().Destroy(GetGameObject());
        // Returning here skips the position update for an object already given up.
        return;
      }
      break;
  }
  p.z = station + _gap;
  t.SetPosition(p);
}

// Aims at the player's position in this step, without leading the shot; the barrels must turn
// before the weapon fires.
void HighwayBoss::AimAndFire(EnemyEntity* ship, const glm::vec3& target) {
  for (const Ref<GameObject>& barrel : ship->_barrelObjs)
    if (GameObject* b = barrel.Get()) b->GetTransform().LookAt(target);
  ship->ShootWeapon();
}

}  // namespace starvane
