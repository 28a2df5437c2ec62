#include "ships/Weapon.h"

#include <algorithm>

#include "flow/AudioManager.h"
#include "platform/physics/Physics.h"
#include "ships/EnemyEntity.h"
#include "ships/Entity.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"
#include "ships/ShootObject.h"
#include "ships/SpawnedObject.h"

namespace starvane {
namespace {

// Ray casts of the weapons skip the "ignore raycast" layer, like the default layer set.
constexpr std::uint32_t kDefaultRaycastLayers = Physics::kAllLayers & ~(1u << 2);

// Sets rather than multiplies the local scale, and does so at every level, so depth compounds:
// with s = 0.5 a child ends at 0.25 under an unscaled parent. An inactive child is skipped with
// all below it.
void ScaleActiveTree(GameObject* go, float s) {
  go->GetTransform().SetLocalScale(glm::vec3(s));
  const Transform& t = go->GetTransform();
  for (std::size_t i = 0; i < t.ChildCount(); ++i) {
    GameObject* child = t.Child(i)->GetGameObject();
    if (child->IsActiveSelf()) ScaleActiveTree(child, s);
  }
}

// The velocity a shot takes from the ship that fires it. On the Highway everything that fights flies
// forward with the run's ship (the enemy ships and bosses keep their place ahead of it); Invaders
// ships do not fly forward.
glm::vec3 CarrierVelocity(const Entity& owner) {
  if (!session::Highway()) return glm::vec3(0.0f);
  if (owner.IsFriendly()) return glm::vec3(0, 0, owner.GetMovementSpeed());
  const GameControl* gc = GameControl::_instance;
  const FriendlyEntity* player = gc ? gc->_inGameShip.Get() : nullptr;
  return glm::vec3(0, 0, player ? player->GetMovementSpeed() : 0.0f);
}

// Whether shots can bring `e` down: mines and force fields take no damage from them.
bool Destructible(const EnemyEntity& e) {
  if (e._dead) return false;
  const SpawnedObject* so = e.GetGameObject()->GetComponent<SpawnedObject>();
  return !so || (so->_ObjectType != SpawnedObject::ObjectType::InstaDeath &&
                 so->_ObjectType != SpawnedObject::ObjectType::ForceField);
}

}  // namespace

// Outside Highway the capacity doubles, so 10 becomes 20; the refill amount below doubles with it.
float Weapon::GetMaximumAmmo() const { return session::Highway() ? _maximumAmmo : _maximumAmmo * 2; }

float Weapon::GetAmmoRegenValue() const { return session::Highway() ? _ammoRegenValue : _ammoRegenValue * 2; }

Entity* Weapon::Owner() const { return entity.Get(); }

void Weapon::Awake() {
  _instance = this;
  _currentAmmo = GetMaximumAmmo();
}

void Weapon::Start() {
  entity = GetGameObject()->GetComponentInParent<Entity>();
  StartRoutine(AmmoRefresh());
}

void Weapon::OnDestroy() {
  // Another weapon may have registered itself since, and its entry must survive.
  if (_instance.Value() == this) _instance = nullptr;
}

Routine Weapon::AmmoRefresh() {
  _IncreaseAmmo(GetAmmoRegenValue());
  AdvertiseAmmoDetails();
  co_await WaitForSeconds(_ammoRegenInterval);
  StartRoutine(AmmoRefresh());
}

void Weapon::_IncreaseAmmo(float value) {
  // Never leaves the range 0 to the current maximum: at a maximum of 10, 9.5 plus 2 gives 10.
  _currentAmmo = std::clamp(_currentAmmo + value, 0.0f, GetMaximumAmmo());
  AdvertiseAmmoDetails();
}

void Weapon::IncreaseAmmo(float value) {
  // Goes to the weapon that registered last; without one the call does nothing.
  if (Weapon* w = _instance) w->_IncreaseAmmo(value);
}

// Listeners get a fraction, such as 0.25 for 5 of 20, and only from the player's weapons. Before
// Start has found the owner nothing is raised.
void Weapon::AdvertiseAmmoDetails() {
  const Entity* owner = entity.Get();
  if (!owner || !owner->IsFriendly()) return;
  const float fraction = _currentAmmo / GetMaximumAmmo();
  if (_weaponType == WeaponType::Special)
    _SpecialAmmoChanged.Raise(fraction);
  else
    _AmmoChanged.Raise(fraction);
}

void Weapon::Shoot(Transform& _barrel, bool _playAudio) {
  if (_currentAmmo < 1) {
    ClickEmpty(_barrel);
    return;
  }
  if (!session::In(GameState::Tutorial)) _currentAmmo -= 1;
  StartRoutine(ShootLoop(Ref<GameObject>(_barrel.GetGameObject()), _playAudio));
}

// True when the first thing on the barrel's line of fire is a ship of sub-class Enemy. Only
// weapons of enemy owners are checked.
bool Weapon::BlockedByFormation(const Transform& barrel) const {
  const Entity* owner = entity.Get();
  if (!owner || !owner->IsEnemy()) return false;
  // From the barrel the shot leaves, along its line of fire: the weapon object itself keeps the
  // template's pose, far from the ship that fires it.
  RaycastHit hit;
  if (!Physics::Raycast(barrel.Position(), barrel.Forward(), hit, 0, kDefaultRaycastLayers) || !hit.collider)
    return false;
  const EnemyEntity* e = hit.collider->GetGameObject()->GetComponent<EnemyEntity>();
  return e && e->_subClass == EnemyEntity::SubClass::Enemy;
}

void Weapon::Home(GameObject* shot, const glm::vec3& origin) {
  // An enemy ship or boss first, else an obstacle the shot can break; never one it cannot hurt.
  Collider* ship = nullptr;
  Collider* obstacle = nullptr;
  for (Collider* c : Physics::OverlapSphere(origin, _rocketRadius)) {
    EnemyEntity* e = c->GetGameObject()->GetComponent<EnemyEntity>();
    if (!e || _alreadyTargetted == e || !Destructible(*e)) continue;
    if (c->GetTransform().Position().z <= origin.z) continue;
    Collider*& slot = e->_subClass == EnemyEntity::SubClass::Environment ? obstacle : ship;
    if (!slot) slot = c;
    if (ship) break;
  }
  Collider* chosen = ship ? ship : obstacle;
  if (!chosen) return;
  _alreadyTargetted = chosen->GetGameObject()->GetComponent<EnemyEntity>();
  shot->GetTransform().LookAt(chosen->GetTransform().Position());
}

void Weapon::ClickEmpty(const Transform& barrel) {
  const Entity* owner = entity.Get();
  if (!_emptyClip || !owner || !owner->IsFriendly()) return;
  const double now = Time::Now();
  if (now - lastEmptyClick_ < _emptyClickGap) return;
  lastEmptyClick_ = now;
  AudioManager::PlayClip(_emptyClip, barrel.Position());
  onEmptyClickE.Raise(this);
}

Routine Weapon::ShootLoop(Ref<GameObject> _barrel, bool _playAudio) {
  for (int i = 0; i < _bulletsToShoot; ++i) {
    const bool invaders = session::Invaders();
    if (invaders) {
      const GameObject* barrel = _barrel.Get();
      if (!barrel || BlockedByFormation(barrel->GetTransform())) co_return;
    }
    AdvertiseAmmoDetails();
    Entity* owner = entity.Get();
    const float s = owner && owner->IsFriendly() ? session::PlayerScale() : session::EnemyScale();
    if (_shootBuildUp) {
      GameObject* barrel = _barrel.Get();
      GameObject* tpl = _shootBuildUpObj.Get();
      if (barrel && tpl) {
        GameObject* fx =
            ObjectPoolManager::Spawn(tpl, barrel->GetTransform().Position(), tpl->GetTransform().Rotation());
        fx->GetTransform().SetParent(&GetTransform(), true);
        if (invaders) {
          const ShootObject* so = fx->GetComponent<ShootObject>();
          if (so && so->_scale) ScaleActiveTree(fx, s);
        }
      }
      co_await WaitForSeconds(_shootBuildUpDelay);
    }
    // The barrel (and with it the ship) may be gone after the build-up.
    GameObject* barrel = _barrel.Get();
    if (!barrel) co_return;
    const Transform& bt = barrel->GetTransform();
    if (_playAudio) AudioManager::PlayClip(_shootClip, bt.Position());
    if (GameObject* tpl = _fireWeaponEffect.Get()) {
      GameObject* fx = ObjectPoolManager::Spawn(tpl, bt.Position(), tpl->GetTransform().Rotation());
      if (invaders) ScaleActiveTree(fx, s);
    }
    owner = entity.Get();
    const ShootObject* tpl = _shootObj.Get();
    if (owner && tpl) {
      GameObject* shotObj = Engine::Get().Instantiate(tpl->GetGameObject(), bt.Position(), bt.Rotation());
      ShootObject* shot = shotObj->GetComponent<ShootObject>();
      if (invaders && shot->_scale) ScaleActiveTree(shotObj, s);
      if (shot->_localisedSpawn) shotObj->GetTransform().SetParent(&owner->GetTransform(), true);
      owner->_shooting = true;
      shot->ShootBullet(owner);
      if (!shot->_localisedSpawn) shot->SetCarrierVelocity(CarrierVelocity(*owner));
      if (_homingMissile && !invaders) Home(shotObj, bt.Position());
    }
    co_await WaitForSeconds(_delayFire);
  }
}

}  // namespace starvane
