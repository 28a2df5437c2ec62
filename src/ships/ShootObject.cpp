#include "ships/ShootObject.h"

#include <algorithm>

#include "flow/AudioManager.h"
#include "flow/PerkManager.h"
#include "platform/physics/Physics.h"
#include "ships/Collectable.h"
#include "ships/EnemyEntity.h"
#include "ships/Entity.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"

namespace starvane {
namespace {

// The Invaders adjustment compounds the stored range at every hit, so a beam's range grows without
// end; held here it stays far above any ship's health and never becomes infinite (and then, in the
// roll, not a number).
constexpr float kMaxShotDamage = 1e6f;

float Bounded(float damage) { return std::clamp(damage, 0.0f, kMaxShotDamage); }

bool IsSubClass(const Entity* e, EnemyEntity::SubClass s) {
  const auto* enemy = FastCast<const EnemyEntity>(e);
  return enemy && enemy->_subClass == s;
}

}  // namespace

void ShootObject::Awake() {
  if (_shootAudio) AudioManager::PlayClip(_shootAudio, GetTransform().Position());
}

Entity* ShootObject::Source() const { return _srcEntity.Get(); }

// Until this has run, FixedUpdate leaves the shot where it was spawned.
void ShootObject::ShootBullet(Entity* entity) {
  _srcEntity = entity;
  _shot = true;
}

void ShootObject::SetTarget(Transform& _target) {
  target = _target.GetGameObject();
  thisT().SetRotation(_target.Rotation());
}

// Frees the owner's `_shooting` flag, which the weapon set at launch, before the object goes back
// to the pool. The owner may already be gone.
void ShootObject::Remove() {
  if (Entity* owner = _srcEntity.Get()) owner->_shooting = false;
  ObjectPoolManager::Unspawn(GetGameObject());
}

void ShootObject::FixedUpdate() {
  // A shot handed back earlier in this frame waits for its removal without acting again.
  if (!_shot || _localisedSpawn || GetGameObject()->IsDestroying()) return;
  const float dt = Time::FixedDeltaTime();
  float step = _shootSpeed * dt;
  if (session::Invaders()) step /= 2.5f;
  const glm::vec3 carried = _carrierVelocity * dt;
  float height;
  if (!thisT().Parent()) {
    // A free shot's local pose is its world pose: no matrix to rebuild.
    const glm::vec3 p = thisT().LocalPosition() + thisT().LocalRotation() * glm::vec3(0, 0, step) + carried;
    thisT().SetLocalPosition(p);
    height = p.y;
  } else {
    thisT().Translate(thisT().Forward() * step + carried);
    height = thisT().Position().y;
  }
  if (height >= 0.5f) Remove();
}

// Gives the ship behind a collider, or null when the shot should ignore it: no ship there, the
// shot's own owner, or an object that holds a pick-up.
Entity* ShootObject::Passes(Collider& c) const {
  GameObject* go = c.GetGameObject();
  Entity* e = go->GetComponentInParent<Entity>();
  if (!e || _srcEntity == e || go->GetComponentInChildren<Collectable>()) return nullptr;
  return e;
}

void ShootObject::OnTriggerEnter(Collider& other) {
  if (GetGameObject()->IsDestroying()) return;
  Entity* e = Passes(other);
  if (!e) return;
  // Set before HitCheck, which looks the ship up itself only when this is empty.
  _hitEntity = e;
  HitCheck(other);
}

void ShootObject::HitCheck(Collider& c, float share) {
  if (GetGameObject()->IsDestroying()) return;
  if (_localisedSpawn) {
    Entity* e = Passes(c);
    if (!e) return;
    _hitEntity = e;
    Hit(share);
    return;
  }
  if (!_hitEntity) _hitEntity = c.GetGameObject()->GetComponentInParent<Entity>();
  const Entity* owner = _srcEntity.Get();
  const Entity* hit = _hitEntity.Get();
  if (owner && owner->IsEnemy() && hit && hit->IsEnemy() && IsSubClass(hit, EnemyEntity::SubClass::Enemy)) return;
  Hit(share);
}

void ShootObject::OnTriggerStay(Collider& other) {
  // Only beams go on hurting a ship they stay inside; a travelling shot is dealt with on entry.
  if (!_localisedSpawn || GetGameObject()->IsDestroying()) return;
  Entity* e = Passes(other);
  if (!e) return;
  _hitEntity = e;
  Hit();
}

void ShootObject::OnTriggerExit(Collider& other) {
  if (GetGameObject()->IsDestroying()) return;
  Entity* e = other.GetGameObject()->GetComponentInParent<Entity>();
  if (!e || _srcEntity == e) return;
  _hitEntity = e;
  const Entity* owner = _srcEntity.Get();
  if (owner && owner->IsEnemy() && e->IsEnemy() && IsSubClass(e, EnemyEntity::SubClass::Environment))
    GetGameObject()->SetActive(false);
}

void ShootObject::Hit(float share) {
  Entity* hit = _hitEntity.Get();
  if (!hit) return;
  if (session::Invaders()) {
    const Entity* owner = _srcEntity.Get();
    if (owner && owner->IsEnemy()) {
      const float f = _shootModifier * static_cast<float>(session::Level());
      _shootMaxDamage = Bounded(_shootMaxDamage * f);
      _shootMinDamage = Bounded(_shootMinDamage * f);
    } else if (owner && owner->IsFriendly()) {
      if (const PerkManager* perks = PerkManager::instance; perks && perks->_enabled) {
        _shootMaxDamage = Bounded(_shootMaxDamage + perks->GetPerkValue(_shootMaxDamage));
        _shootMinDamage = Bounded(_shootMinDamage + perks->GetPerkValue(_shootMinDamage));
      }
    }
  }
  if (auto* player = FastCast<FriendlyEntity>(hit)) {
    const auto* owner = FastCast<const EnemyEntity>(_srcEntity.Get());
    player->_lastDamageCause =
        owner && owner->_subClass == EnemyEntity::SubClass::Boss ? DamageCause::BossShot : DamageCause::EnemyShot;
  }
  hit->ApplyDamage(Random::Range(_shootMinDamage, _shootMaxDamage) * share);
  if (GameObject* tpl = _hitEffect.Get()) {
    GameObject* fx = ObjectPoolManager::Spawn(tpl, hit->GetTransform().Position(), tpl->GetTransform().Rotation());
    if (fx && session::Invaders()) fx->GetTransform().SetLocalScale(glm::vec3(session::EnemyScale()));
    PlayHitAudio();
  }
  AttackRadius(share);
  if (_localisedSpawn) return;
  if (!_bounceAttack || _timesBounced >= _timesToBounce) {
    Remove();
    return;
  }
  if (_searchDistance <= 0) return;
  const OverlapResults found = Physics::OverlapSphere(thisT().Position(), _searchDistance * FieldScale());
  if (found.empty()) return;
  // The query lists the nearest first, and nearest are the shot itself and the ship it is inside:
  // the bounce looks past both for a further enemy.
  Collider* first = nullptr;
  for (Collider* c : found) {
    GameObject* go = c->GetGameObject();
    if (go->GetComponentInParent<ShootObject>() == this || go->GetComponentInParent<Entity>() == hit) continue;
    first = c;
    break;
  }
  const EnemyEntity* next = first ? first->GetGameObject()->GetComponent<EnemyEntity>() : nullptr;
  if (next && next->_subClass != EnemyEntity::SubClass::Environment) thisT().LookAt(first->GetTransform().Position());
  ++_timesBounced;
}

// Invaders ships stand at the enemy scale, a fraction of a Highway ship apart: blasts and bounce
// searches shrink with them (a little more than the ships, as the formation stands closer than
// the lanes), so a blast takes the ship it hit and the one in front or behind, not the formation.
float ShootObject::FieldScale() { return session::Invaders() ? 0.4f * session::EnemyScale() : 1.0f; }

void ShootObject::PlayHitAudio() {
  if (_hitAudio) AudioManager::PlayClip(_hitAudio, GetTransform().Position());
}

void ShootObject::AttackRadius(float share) {
  if (_aoeRadius <= 0) return;
  // Damage can destroy or create objects, or query again; these results stay valid for this pass.
  const OverlapResults found = Physics::OverlapSphere(thisT().Position(), _aoeRadius * FieldScale());
  const std::size_t n = found.size();
  for (std::size_t i = 0; i < n; ++i) {
    EnemyEntity* e = found[i]->GetGameObject()->GetComponent<EnemyEntity>();
    if (e && e->_subClass != EnemyEntity::SubClass::Environment)
      e->ApplyDamage(Random::Range(_shootMinDamage, _shootMaxDamage) * share);
  }
}

}  // namespace starvane
