/*
 * Runs a ship's life from its first fitting to its removal. A hit enters through ApplyDamage,
 * which lets a raised shield absorb first and calls Dead once health is no longer above zero; Dead
 * announces the death at once and leaves scoring and removal to the _Dead routine. SpawnWeapons
 * mounts copies on the barrels and finds the Weapon components that the shoot methods need.
 * Health, shield and death changes reach other systems through the static events.
 */
#include "ships/Entity.h"

#include <algorithm>
#include <cmath>

#include "flow/AudioManager.h"
#include "flow/PerkManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ease.h"
#include "platform/render/Camera.h"
#include "progress/ScoreManager.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"
#include "ships/PlayField.h"
#include "ships/Weapon.h"

namespace starvane {
namespace {

constexpr glm::quat kIdentity(1, 0, 0, 0);

// The bonus is computed from the value itself; without a PerkManager the value comes back
// unchanged.
float WithPerk(float value) {
  const PerkManager* perks = PerkManager::instance;
  return perks ? value + perks->GetPerkValue(value) : value;
}

// Each level gets the local scale s, so the factors multiply down the tree: with s at 0.5, a
// direct child ends up at 0.25. With activeOnly, an inactive child is skipped together with
// everything below it.
void ScaleTree(GameObject* go, float s, bool activeOnly) {
  go->GetTransform().SetLocalScale(glm::vec3(s));
  const Transform& t = go->GetTransform();
  for (std::size_t i = 0; i < t.ChildCount(); ++i) {
    GameObject* child = t.Child(i)->GetGameObject();
    if (activeOnly && !child->IsActiveSelf()) continue;
    ScaleTree(child, s, activeOnly);
  }
}

}  // namespace

// Side and identity

void Entity::SetEntityType(FriendlyEntity* entity) {
  // Reference and type are set together because both are consulted: Dead picks the side's hook by
  // reference, while IsFriendly and IsEnemy go by the type.
  _entityF = entity;
  _entityType = EntityType::Friendly;
}

void Entity::SetEntityType(EnemyEntity* entity) {
  _entityE = entity;
  _entityType = EntityType::Enemy;
}

FriendlyEntity* Entity::GetFriendlyEntity() const { return _entityF.Get(); }

EnemyEntity* Entity::GetEnemyEntity() const { return _entityE.Get(); }

// Engine steps

void Entity::Awake() { _thisObj = GetGameObject(); }

void Entity::Start() { onShieldActivationE.Raise(this); }

void Entity::FixedUpdate() {
  const float dt = Time::FixedDeltaTime();
  // DamageHealth opens this window by setting it to _healthInterval, and it runs down below, so
  // health returns only for that long after the latest hit. At a rate of 2 without perks and an
  // interval of 3, about 6 health comes back.
  if (_healthRegenRate > 0 && _currentHealthInterval > 0) {
    _currentHealth = std::clamp(_currentHealth + GetHealthRegenRate() * dt, 0.0f, _defaultHealth);
    if (IsFriendly()) onDamagedE.Raise(this);
  }
  _currentHealthInterval -= dt;
  if (_defaultShield > 0 && _shieldRegenRate > 0 && _shieldInterval > 0) {
    _currentShield = std::clamp(_currentShield + GetShieldRegenRate() * dt, 0.0f, _defaultShield);
    if (IsFriendly()) onDamagedE.Raise(this);
  }
  _currentShieldInterval -= dt;
}

// Health, shield and damage

float Entity::GetFullHealth() const { return WithPerk(_defaultHealth); }
float Entity::GetFullShield() const { return WithPerk(_defaultShield); }
float Entity::GetHealthRegenRate() const { return WithPerk(_healthRegenRate); }
float Entity::GetShieldRegenRate() const { return WithPerk(_shieldRegenRate); }

// The raised defaults are also the caps that regeneration and the restore methods clamp to. With a
// bonus of one tenth, a default of 10 becomes 11, and a second call would make it 12.1.
void Entity::Init() {
  _dead = false;
  _defaultHealth = _currentHealth = GetFullHealth();
  _defaultShield = _currentShield = GetFullShield();
  // Zero keeps the health window closed, so regeneration waits for the first hit.
  _currentHealthInterval = 0;
  _currentShieldInterval = 0;
}

// The tutorial's ship cannot be hurt, nor a ship whose level is won: a shot still in flight at the
// win must not turn the run into a death.
bool Entity::PlayerUnhurt() const {
  return IsFriendly() && (session::In(GameState::Tutorial) || session::In(GameState::Won));
}

void Entity::ApplyDamage(float _dmg) {
  if (PlayerUnhurt()) return;
  // A damage that is not a number would make the health one too, and such a ship never dies.
  if (std::isnan(_dmg)) return;
  DamageHealth(_dmg);
  // Exactly zero is death too, and the negated form also catches a health that is not a number,
  // which a test for <= 0 would miss.
  if (!(_currentHealth > 0)) Dead();
}

void Entity::DamageHealth(float _dmg) {
  if (PlayerUnhurt()) return;
  float toHealth = _dmg;
  if (_currentShield > 0 && _shieldActivated) {
    const float s = _currentShield;
    _currentShield = s - _dmg;
    // Only the part the shield cannot cover goes on to health. A shield of 30 hit for 50 passes on
    // 20 and ends at -20, which the <= 0 tests treat as empty; hit for 20, it keeps 10 and health
    // is untouched.
    toHealth = s < _dmg ? _dmg - s : 0.0f;
    onShieldActivationE.Raise(this);
  }
  _currentHealth -= toHealth;
  ApplyDamagedEffect();
  // Only the player's spawned shield is taken down here. Clearing the activated flag as well lets
  // ActivateShield raise a new one once there is charge again.
  if (IsFriendly() && _spawnedShieldObj && _currentShield <= 0) {
    ObjectPoolManager::Unspawn(_spawnedShieldObj.Get());
    // Handed back: a second hit in the same frame must not lower the shield again.
    _spawnedShieldObj.Reset();
    _shieldActivated = false;
    onShieldActivationE.Raise(this);
  }
  onDamagedE.Raise(this);
  // Each hit restarts the window at full length, however much of the last one was left.
  _currentHealthInterval = _healthInterval;
  _currentShieldInterval = _shieldInterval;
}

// Shows the damaged look below half of full health and removes it from half upwards: with 10 as
// full health, 4.9 spawns it and 5 removes it. The flag stops further hits from spawning a second
// copy.
void Entity::ApplyDamagedEffect() {
  if (!_damagedShipObj) return;
  if (_currentHealth >= 0.5f * _defaultHealth) {
    if (_spawnedDamagedShipObj) {
      Engine::Get().Destroy(_spawnedDamagedShipObj.Get());
      _spawnedDamagedShipObj.Reset();
      _damagedShipObjSpawned = false;
    }
  } else if (!_damagedShipObjSpawned) {
    Transform& t = GetTransform();
    _spawnedDamagedShipObj = Engine::Get().Instantiate(_damagedShipObj.Get(), t.Position(), kIdentity, &t);
    _damagedShipObjSpawned = true;
  }
}

void Entity::RestoreHealth(float _value) {
  _currentHealth = std::clamp(_currentHealth + _value, 0.0f, _defaultHealth);
  // Healing has to run this as well, or the damaged look would stay on after health climbs back
  // over half.
  ApplyDamagedEffect();
  onDamagedE.Raise(this);
}

void Entity::RestoreShield(float _value) {
  _currentShield = std::clamp(_currentShield + _value, 0.0f, _defaultShield);
  onDamagedE.Raise(this);
  onShieldActivationE.Raise(this);
}

void Entity::ActivateShield() {
  if (!_shieldObj || !_shieldUnlocked || _currentShield <= 0 || _shieldActivated) return;
  // Set before the call, since SpawnShield refuses to work while the flag is down.
  _shieldActivated = true;
  SpawnShield();
  onShieldActivationE.Raise(this);
}

void Entity::SpawnShield() {
  if (_currentShield <= 0 || !_shieldActivated) return;
  Transform& t = GetTransform();
  GameObject* copy = Engine::Get().Instantiate(_shieldObj.Get(), t.Position(), kIdentity);
  if (!copy) return;
  _spawnedShieldObj = copy;
  copy->GetTransform().SetParent(&t, true);
  if (session::Invaders()) ScaleTree(copy, session::PlayerScale(), false);
}

// Death

void Entity::Dead() {
  // The player's ship dies once: two hits in one physics step must not bank the run and announce
  // its end twice. (An enemy hit again before its removal explodes again, by design.)
  if (_dead && IsFriendly()) return;
  // A camera carried by the ship is detached first; otherwise it would be switched off along with
  // the player's ship at the end of _Dead.
  if (Camera* cam = GetGameObject()->GetComponentInChildren<Camera>()) cam->GetTransform().SetParent(nullptr, true);
  _dead = true;
  if (_deadEffectObj) {
    const Transform& t = GetTransform();
    GameObject* fx = ObjectPoolManager::Spawn(_deadEffectObj.Get(), t.Position(), t.Rotation());
    _deadEffectAudioObj = fx;
    if (fx && session::Invaders()) fx->GetTransform().SetLocalScale(glm::vec3(session::EnemyScale()));
  }
  // The side's own hook runs before the shared event, so subscribers of onDestroyedE find that
  // step already done.
  if (EnemyEntity* e = _entityE.Get()) e->EnemyDestroyed();
  if (FriendlyEntity* f = _entityF.Get()) f->Destroy();
  onDestroyedE.Raise(this);
  // Tested last because the hook or a subscriber may have switched the ship off by now; in that
  // case _Dead is not started.
  if (GetGameObject()->IsActiveInHierarchy()) StartRoutine(_Dead(0));
}

Routine Entity::_Dead(float _delay) {
  co_await WaitForSeconds(_delay);
  if (IsEnemy()) {
    // An enemy can go through Dead again before it is removed. This lets the score, the pick-up
    // draw and onSpeedDestroyedE through once per ship, and then only in Invaders mode.
    if (_scoreFix == 0) {
      _scoreFix = 1;
      if (session::Invaders()) {
        ScoreManager::ApplyScore(_scoreValue);
        if (PlayField* field = PlayField::current) field->SpawnRandomCollectable(GetTransform());
        onSpeedDestroyedE.Raise();
      }
    }
    Engine::Get().Destroy(_thisObj.Get());
  } else {
    if (PerkManager* perks = PerkManager::instance) perks->DeactivatePerks();
    if (GameObject* fx = _deadEffectAudioObj.Get()) {
      const AudioSource* source = fx->GetComponent<AudioSource>();
      // Passes half the length of the explosion's clip, so 1.5 for a clip of 3; without a source
      // or a clip the call is left out.
      if (source && source->Clip()) AudioManager::DeathVolumeControl(0.5f * source->Clip()->Length());
    }
    // Unlike an enemy, the player's ship is only deactivated, so its object outlives the death.
    if (GameObject* self = _thisObj.Get()) self->SetActive(false);
  }
}

// Weapons

void Entity::SpawnWeapons() {
  for (const Ref<GameObject>& barrel : _barrelObjs) {
    GameObject* b = barrel.Get();
    if (!b) continue;
    // Each mount replaces _weaponObj with the new copy, so the next barrel copies that copy, and
    // _weapon ends up as the component found on the last one. ShootWeapon then uses this single
    // Weapon for every primary barrel.
    if (_weaponObj) ConfigureWeaponObj(b);
    if (_weaponMesh) ConfigureWeaponMesh(b);
  }
  for (const Ref<GameObject>& barrel : _specialBarrelObjs) {
    GameObject* b = barrel.Get();
    if (!b) continue;
    if (_specialWeaponObj) ConfigureSpecialWeaponObj(b);
    if (_specialWeaponMesh) ConfigureSpecialWeaponMesh(b);
  }
}

namespace {

// A pool copy of `source` at its own world pose, made a child of `barrel`.
GameObject* MountCopy(GameObject* source, GameObject* barrel, bool snapToBarrel) {
  const Transform& st = source->GetTransform();
  GameObject* copy = ObjectPoolManager::Spawn(source, st.Position(), st.Rotation());
  if (!copy) return nullptr;
  Transform& ct = copy->GetTransform();
  ct.SetParent(&barrel->GetTransform(), true);
  // Meshes take the barrel's own position and rotation, while weapon objects are mounted without
  // this step.
  if (snapToBarrel) {
    ct.SetLocalPosition(glm::vec3(0.0f));
    ct.SetLocalEulerAngles(glm::vec3(0.0f));
  }
  return copy;
}

}  // namespace

void Entity::ConfigureWeaponObj(GameObject* barrel) {
  GameObject* copy = MountCopy(_weaponObj.Get(), barrel, false);
  if (!copy) return;
  _weaponObj = copy;
  _weapon = copy->GetComponentInChildren<Weapon>(true);
}

void Entity::ConfigureWeaponMesh(GameObject* barrel) {
  if (GameObject* copy = MountCopy(_weaponMesh.Get(), barrel, true)) _weaponMesh = copy;
}

void Entity::ConfigureSpecialWeaponObj(GameObject* barrel) {
  GameObject* copy = MountCopy(_specialWeaponObj.Get(), barrel, false);
  if (!copy) return;
  _specialWeaponObj = copy;
  _specialWeapon = copy->GetComponentInChildren<Weapon>(true);
}

void Entity::ConfigureSpecialWeaponMesh(GameObject* barrel) {
  if (GameObject* copy = MountCopy(_specialWeaponMesh.Get(), barrel, true)) _specialWeaponMesh = copy;
}

// The first barrel that still exists gets true and the rest get false. If the first of three
// barrels is gone, the second takes over that role and Shoot runs twice.
void Entity::Fire(const ShipList<Ref<GameObject>>& barrels, Weapon* weapon) {
  bool first = true;
  for (const Ref<GameObject>& barrel : barrels) {
    GameObject* b = barrel.Get();
    if (!b) continue;
    weapon->Shoot(b->GetTransform(), first);
    first = false;
  }
}

void Entity::ShootWeapon() {
  // Both are tested because _weaponObj may still be the unmounted template, while _weapon is
  // filled in when a copy is mounted.
  if (!_weaponObj || !_weapon) return;
  Fire(_barrelObjs, _weapon.Get());
}

void Entity::ShootSpecial() {
  if (!_specialWeaponObj || !_specialWeapon) return;
  Fire(_specialBarrelObjs, _specialWeapon.Get());
}

// Size and movement

bool Entity::RescaleIfListed(GameObject* go, float s) {
  for (const Ref<GameObject>& r : _rescaledObjects)
    if (r.Get() == go) {
      go->GetTransform().SetLocalScale(glm::vec3(s));
      return true;
    }
  return false;
}

// Unlisted objects keep their scale but are still walked through to reach listed parts below them;
// an inactive child hides its whole branch. The scale is set, not multiplied, so repeating the
// call changes nothing further.
void Entity::ConfigureShipSize(GameObject* obj) {
  if (!obj || !session::Invaders()) return;
  const float s = IsEnemy() ? session::EnemyScale() : session::PlayerScale();
  // The object and its active descendants, depth first.
  struct Walk {
    // A local struct cannot use the enclosing function's this or s, so it carries both.
    Entity* self;
    float s;
    void operator()(GameObject* go) const {
      self->RescaleIfListed(go, s);
      const Transform& t = go->GetTransform();
      for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        GameObject* child = t.Child(i)->GetGameObject();
        if (child->IsActiveSelf()) (*this)(child);
      }
    }
  };
  Walk{this, s}(obj);
}

Routine Entity::MoveToPosition(Transform* /*_transform*/, glm::vec3 position, float timeToMove) {
  if (_movingToPos) co_return;
  _movingToPos = true;
  float t = 0;
  while (t < 1) {
    if (const float k = EaseStep(t, Time::DeltaTime(), timeToMove); k > 0) {
      Transform& tr = GetTransform();
      const glm::vec3 p = tr.Position();
      // Only x and y are eased; z is read afresh each frame, so forward flight during the move is
      // not undone.
      tr.SetPosition(glm::vec3(EaseToward(glm::vec2(p), glm::vec2(position), k), p.z));
    }
    co_await NextFrame();
  }
  _movingToPos = false;
}

}  // namespace starvane
