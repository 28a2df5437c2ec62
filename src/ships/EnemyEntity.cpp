#include "ships/EnemyEntity.h"

#include <algorithm>

#include "platform/core/Ease.h"
#include "ships/BonusInvadersEnemy.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"
#include "ships/InvadersDiver.h"
#include "ships/PlayField.h"

namespace starvane {

// Engine steps

void EnemyEntity::Awake() {
  _thisObj = GetGameObject();
  _player = Engine::Get().FindObjectOfType<FriendlyEntity>();
  moveDir = glm::vec3(1, 0, 0);
}

void EnemyEntity::OnEnable() {
  // A pooled copy that comes back starts a fresh chase.
  _chaseTimer = 0;
  _breakingOff = false;
}

void EnemyEntity::Start() {
  SpawnWeapons();
  ConfigureShipSize(GetGameObject());
  if (RandomiseRotation) GetTransform().SetRotation(Random::Rotation());
  const FriendlyEntity* player = _player.Get();
  if (session::Highway() && _weaponObj && player && !player->_weaponObj) StartRoutine(SelfDestructSequence());
}

void EnemyEntity::Update() {
  if (!session::In(GameState::Playing) || !session::Invaders() || _subClass == SubClass::Environment) return;
  if (const BonusInvadersEnemy* bonus = GetComponent<BonusInvadersEnemy>(); bonus && bonus->_activated) return;
  if (const InvadersDiver* diver = GetComponent<InvadersDiver>(); diver && diver->_activated) return;
  const FormationPace* formation = FormationPace::current;
  if (!formation) return;
  // The formation turns as one: every ship follows the formation's turn, whichever ship reached
  // the edge, so the block keeps its shape.
  Transform& t = GetTransform();
  if (const int turns = formation->FormationTurns(); turns != formationTurns_) {
    formationTurns_ = turns;
    moveDir.x = formation->FormationDirection();
    StartRoutine(MoveToPosition(t.Position().z - formation->ForwardStep()));
  }
  t.SetPosition(t.Position() + moveDir * (formation->SidewaysSpeed() * Time::DeltaTime()));
}

void EnemyEntity::FixedUpdate() {
  // Replaces the base step: enemy ships never regenerate. The lanes tutorial flies its enemy ships
  // like a run does, so they come down to the player's shots and can be beaten.
  FriendlyEntity* player = _player.Get();
  if (!player || _subClass != SubClass::Enemy || !session::PlayingOrTutorial() || !session::Highway()) return;
  const glm::vec3 aim = player->GetTransform().Position();
  if (_targetPlayer && !_breakingOff) {
    for (const Ref<GameObject>& barrel : _barrelObjs)
      if (GameObject* b = barrel.Get()) b->GetTransform().LookAt(aim);
    _currentTarget = player;
    if (GameObject* b = _barrelObj.Get()) b->GetTransform().LookAt(aim);
  }
  const float dt = Time::FixedDeltaTime();
  Transform& t = GetTransform();
  const glm::vec3 local = t.LocalPosition();
  const glm::vec3 pl = player->GetTransform().LocalPosition();
  // Fallen behind (pushed back, or the player warped past it): it can no longer be fought, so it
  // leaves play and frees the lanes instead of holding them and the win for the rest of the run.
  if (local.z < pl.z - 1.0f) {
    LeavePlay();
    return;
  }
  // It flies with the player and eases towards its place 5 units ahead: the ease alone would
  // trail further behind the faster the player flies, until it sat behind the ship.
  glm::vec3 next = local + glm::vec3(0.0f, 0.0f, player->GetMovementSpeed() * dt);
  _chaseTimer += dt;
  if (_chaseDuration > 0 && _chaseTimer >= _chaseDuration) _breakingOff = true;
  if (_breakingOff) {
    // Out of time: it stops firing and pulls away ahead, out of the lanes.
    next.z += _breakOffSpeed * dt;
    t.SetLocalPosition(next);
    if (next.z - pl.z >= _breakOffDistance) LeavePlay();
    return;
  }
  _timer += dt;
  t.SetLocalPosition(EaseToward(next, glm::vec3(pl.x, 0.0f, pl.z + 5.0f), 0.05f));
  // Half a step of slack: fifty float steps of 0.02 s sum to just under 1 s, which would stretch
  // every cycle by a step.
  if (_timer + 0.5f * dt >= _duration) {
    _timer = 0;
    StartRoutine(IShootWeapon());
  }
}

void EnemyEntity::LeavePlay() {
  // Gone without a death: no explosion, no kill award, no destroyed-ship event.
  Engine::Get().Destroy(GetGameObject());
}

// Invaders forward step

Routine EnemyEntity::MoveToPosition(float z) {
  float t = 0;
  while (t < 1) {
    if (const float k = EaseStep(t, Time::DeltaTime(), timeToMove); k > 0) {
      Transform& tr = GetTransform();
      glm::vec3 p = tr.Position();
      p.z = EaseToward(p.z, z, k);
      tr.SetPosition(p);
    }
    co_await NextFrame();
  }
  CheckEnemyDistance();
}

void EnemyEntity::CheckEnemyDistance() {
  FriendlyEntity* player = _player.Get();
  if (!player || _subClass == SubClass::Environment) return;
  if (GetTransform().Position().z <= player->GetTransform().Position().z) {
    player->_lastDamageCause = DamageCause::Formation;
    player->Dead();
  }
}

// Firing and self-destruction

Routine EnemyEntity::SelfDestructSequence() {
  co_await WaitForSeconds(3);
  Dead();
}

Routine EnemyEntity::IShootWeapon() {
  co_await WaitForSeconds(_chargeTime);
  ShootWeapon();
}

float EnemyEntity::EnemyDestroyed() {
  if (_subClass == SubClass::Enemy) onShipDestroyedE.Raise();
  return 0;
}

}  // namespace starvane
