/*
 * Runs the player's ship through its whole life: items are mounted and removed in the hangar, a
 * loadout is taken over at launch, and in play the ship flies, steers, aims and takes hits.
 * FixedUpdate carries the forward motion, the distance award and the barrel aim, while lane
 * changes, rolls and speed-ups are routines that run across frames. Contacts record
 * _lastDamageCause before they deal harm, and Destroy closes the run. The game mode decides which
 * moves apply, the game state when they do. FitLoadout has to come before FitShieldValues, which
 * reads the _shieldObj it sets.
 */
#include "ships/FriendlyEntity.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "flow/Environment.h"
#include "platform/physics/Physics.h"
#include "progress/Accessibility.h"
#include "progress/ScoreManager.h"
#include "progress/UnlockManager.h"
#include "progress/Unlockable.h"
#include "ships/Collectable.h"
#include "ships/EnemyEntity.h"
#include "ships/GameSession.h"
#include "ships/PlayField.h"
#include "ships/Portal.h"
#include "ships/Shield.h"
#include "ships/SpawnedObject.h"
#include "ships/Weapon.h"

namespace starvane {

// Engine steps

void FriendlyEntity::Awake() {
  _entityF = this;
  _entityType = EntityType::Friendly;
  _thisObj = GetGameObject();
  Init();
}

void FriendlyEntity::Start() {
  if (!session::In(GameState::Intro) && !session::In(GameState::Playing) && !session::In(GameState::Tutorial))
    return;  // a showcase ship in the hangar
  // Routines need a live owner, so the speed routine starts here rather than at creation.
  StartRoutine(IncreaseSpeedWhenPlaying());
  SpawnWeapons();
  ConfigureShipSize(GetGameObject());
}

// Each Join here needs its matching Leave in OnDisable. The environment and spawn events are
// static and outlive the ship, so a handler left behind would be called on a ship that is gone.
void FriendlyEntity::OnEnable() {
  Environment::_EnvironmentChanged.Join<&FriendlyEntity::ResetDistanceTravelled>(this);
  PlayField::onEnemySpawnedE.Join<&FriendlyEntity::SetCurrentEnemy>(this);
  onDestroyedE.Join<&FriendlyEntity::ConfirmEnemyShip>(this);
}

void FriendlyEntity::OnDisable() {
  Environment::_EnvironmentChanged.Leave<&FriendlyEntity::ResetDistanceTravelled>(this);
  PlayField::onEnemySpawnedE.Leave<&FriendlyEntity::SetCurrentEnemy>(this);
  onDestroyedE.Leave<&FriendlyEntity::ConfirmEnemyShip>(this);
}

void FriendlyEntity::Update() {
  if (!session::PlayingOrTutorial()) return;
  onInputE.Raise(this);
}

void FriendlyEntity::FixedUpdate() {
  Entity::FixedUpdate();
  Transform& t = GetTransform();
  // Only Highway moves the ship forward by itself; in Invaders its position changes through side
  // steps alone.
  if (session::Highway()) {
    if (session::PlayingOrTutorial()) t.Translate(t.Forward() * (Time::FixedDeltaTime() * GetMovementSpeed()));
    CheckDistanceTravelled();
  }
  // Aiming comes after the forward step, so the barrels turn from where the ship now is. Without a
  // locked target they keep their last direction.
  if (Entity* target = _currentTarget.Get()) {
    const glm::vec3 aim = target->GetTransform().Position();
    for (const Ref<GameObject>& barrel : _barrelObjs)
      if (GameObject* b = barrel.Get()) b->GetTransform().LookAt(aim);
  }
}

// Gives at most one award per physics step and measures the next stretch from the z actually
// reached. With a checkpoint of 1 and _distance 0, reaching z = 1.2 scores once and the next award
// waits for 2.2.
void FriendlyEntity::CheckDistanceTravelled() {
  const float z = GetTransform().Position().z;
  if (z - _distanceTravelledCheckpoint >= _distance) {
    _distance = z;
    ScoreManager::ApplyScore(_distanceTravelledScoreAward);
  }
}

// Speed

Routine FriendlyEntity::IncreaseSpeedWhenPlaying() {
  // An endless run speeds up from the countdown's "GO" on.
  co_await WaitUntil([] { return session::In(GameState::Playing); });
  // IncreaseSpeed quits at once outside Playing, so starting it before the wait is over would
  // leave the run without speed-ups.
  StartRoutine(IncreaseSpeed());
}

// One link of a chain: it takes one step, waits, starts its successor and ends. A link that wakes
// outside Playing ends the chain.
Routine FriendlyEntity::IncreaseSpeed() {
  if (!session::In(GameState::Playing)) co_return;
  float step = GetMovementSpeedIncrease();
  // Past its top speed a ship would outrun every reaction: the steps stop there.
  if (const float top = Stat()._maximumMovementSpeed; top > 0)
    step = std::min(step, std::max(0.0f, top - GetMovementSpeed()));
  // The value passed is an increment, cut to the room left below the top speed: at 19.5 with a top
  // of 20, an increase of 1 becomes 0.5, and at the top it becomes 0. A top of 0 or less means no
  // limit.
  SetMovementSpeed(step);
  co_await WaitForSeconds(GetMovementSpeedIncreaseTime());
  StartRoutine(IncreaseSpeed());
}

// Lanes and side steps

void FriendlyEntity::MoveLeft() { Move(MovementDirection::Left); }

void FriendlyEntity::MoveRight() { Move(MovementDirection::Right); }

void FriendlyEntity::Move(MovementDirection dir) {
  const float sign = dir == MovementDirection::Left ? -1.0f : 1.0f;
  Transform& t = GetTransform();
  const glm::vec3 p = t.Position();
  if (session::Highway()) {
    // Multiplying by the sign lets one test serve both sides: at x = 1 a move right gives 1 and is
    // refused, while a move left gives -1 and goes ahead.
    if (sign * p.x >= 1.0f) return;
    _movementDirection = dir;
    StartRoutine(MoveToPosition(&t, glm::vec3(p.x + sign * GetMoveToSideDistance(), p.y, p.z), _timeToMoveSideways));
    const GameControl* gc = GameControl::_instance;
    const bool fps = gc && gc->fpsEnabled;
    // The roll is only decoration on top of the lane change; it is left out in first-person view
    // and with reduced motion, and the sideways move happens all the same.
    if (_rotateWhenMovingSideways && !fps && !Accessibility::ReducedMotion())
      StartRoutine(RotateSideways(GetMoveToSideRotationSpeed(), _movementDirection));
  } else if (session::Invaders()) {
    // A held side step covers one unit per second, because each call adds the frame time to x.
    if (sign * p.x >= SideStepLimit()) return;
    t.SetPosition(glm::vec3(p.x + sign * Time::DeltaTime(), p.y, p.z));
  }
}

float FriendlyEntity::SideStepLimit() { return session::MovementConstraints(); }

void FriendlyEntity::SideStepToward(float x, float maxStep) {
  // std::clamp needs its lower bound not to exceed the upper one, so a negative maxStep must be
  // turned away before it is used as a range below.
  if (!session::Invaders() || maxStep <= 0) return;
  const float limit = SideStepLimit();
  Transform& t = GetTransform();
  glm::vec3 p = t.Position();
  // The target is limited first and the step second, so a target outside the strip cannot pull the
  // ship over its edge. With a limit of 0.5, a ship at 0.4, x = 2 and maxStep 0.3, the target
  // becomes 0.5 and the ship moves 0.1.
  const float target = std::clamp(x, -limit, limit);
  p.x += std::clamp(target - p.x, -maxStep, maxStep);
  t.SetPosition(p);
}

float FriendlyEntity::RollAngle(float turn) {
  // A full turn that hurries through the two edge-on moments (90 and 270 degrees) and lingers near
  // level and inverted, where the ship shows its shape: the speed at the edges is (1 + k) / (1 - k)
  // times the speed at the flats. Monotonic for k < 1, and exactly 0 and 360 at the ends.
  constexpr float k = 0.75f;
  constexpr float twoTurns = 4.0f * glm::pi<float>();
  const float t = std::clamp(turn, 0.0f, 1.0f);
  // At turn 0.125 the sine is 1, which gives 360 * (0.125 - 0.75 / 12.57), about 23.5 degrees,
  // where an even roll would already be at 45.
  float a = 360.0f * (t - k * std::sin(twoTurns * t) / twoTurns);
  // Never a frame with the wings edge-on: angles near 90 and 270 degrees step over to the band's
  // far side at its middle, a jump too short to see at the speed the roll has there.
  for (const float edge : {90.0f, 270.0f})
    if (std::fabs(a - edge) < kEdgeOnBand) a = a < edge ? edge - kEdgeOnBand : edge + kEdgeOnBand;
  // At turn 0.25 the curve gives 90, which counts as past the edge and becomes 108; an angle of 80
  // would become 72.
  return a;
}

Routine FriendlyEntity::RotateSideways(float duration, MovementDirection _moveDir) {
  // A lane change during a roll still moves the ship but starts no second roll. Otherwise the new
  // roll would take a half-turned pose as its start and leave the ship tilted.
  if (_rotating) co_return;
  _rotating = true;
  Transform& t = GetTransform();
  const glm::quat start = t.LocalRotation();
  // Opposite axes let the same rising angle spin the ship one way for left and the other way for
  // right.
  const glm::vec3 axis = _moveDir == MovementDirection::Left ? glm::vec3(0, 0, 1) : glm::vec3(0, 0, -1);
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += Time::DeltaTime();
    const float turn = duration > 0 ? std::min(elapsed / duration, 1.0f) : 1.0f;
    // Each frame is built from the starting rotation, not from the previous frame, so rounding
    // errors do not pile up.
    t.SetLocalRotation(start * glm::angleAxis(glm::radians(RollAngle(turn)), axis));
    co_await NextFrame();
  }
  // Puts back the exact starting rotation instead of a computed 360 degrees. With a duration of 0
  // the loop is skipped and this is the only rotation written.
  t.SetLocalRotation(start);
  _rotating = false;
}

// Targeting

void FriendlyEntity::TargetEnemyShip() {
  _targettingEnemyShip = true;
  _currentTarget = _target;
}

// Only remembers the candidate. The barrels follow _currentTarget, which takes it over when
// TargetEnemyShip is called.
void FriendlyEntity::SetCurrentEnemy(EnemyEntity* entity) { _target = entity; }

void FriendlyEntity::ConfirmEnemyShip(Entity* entity) {
  if (entity && entity->_entityType == EntityType::Enemy) ResetEnemyShipTarget();
}

void FriendlyEntity::ResetEnemyShipTarget() {
  _targettingEnemyShip = false;
  _currentTarget.Reset();
}

// Contacts

void FriendlyEntity::OnTriggerEnter(Collider& other) {
  GameObject* c = other.GetGameObject();
  if (Collectable* col = c->GetComponentInChildren<Collectable>()) ObtainCollectable(col);
  if (Portal* portal = c->GetComponentInChildren<Portal>()) portal->Transition(GetTransform());
  EnemyEntity* enemy = c->GetComponentInChildren<EnemyEntity>();
  SpawnedObject* spawned = c->GetComponentInChildren<SpawnedObject>();
  // Pick-ups and portals are handled above for any collider; harm needs both an EnemyEntity and a
  // SpawnedObject on it.
  if (!enemy || !spawned) return;
  switch (spawned->_ObjectType) {
    case SpawnedObject::ObjectType::InstaDeath:
      // The cause is stored before the call that may kill the ship, so that it is already known
      // when the death is handled. The same order holds in the cases below and in
      // OnCollisionEnter.
      _lastDamageCause = DamageCause::Mine;
      Dead();
      break;
    case SpawnedObject::ObjectType::Enemy:
      _lastDamageCause = DamageCause::Obstacle;
      ApplyDamage(spawned->_damageCaused);
      spawned->InstantiateEffect();
      break;
    case SpawnedObject::ObjectType::ForceField:
      _lastDamageCause = DamageCause::ForceField;
      ApplyDamage(spawned->_damageCaused);
      spawned->InstantiateForcefieldEffect();
      break;
    default:
      break;
  }
}

void FriendlyEntity::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->GetComponentInChildren<EnemyEntity>()) {
    _lastDamageCause = DamageCause::Collision;
    // A solid hit on an enemy costs as much damage as the ship's full default health, whatever
    // health is left.
    ApplyDamage(_defaultHealth);
  }
}

void FriendlyEntity::ObtainCollectable(Collectable* col) {
  if (!col) return;
  // An object without a Weapon component yields null, which is passed on to Collect;
  // InvalidCollect is kept for a slot with no weapon object at all.
  auto weaponOf = [](const Ref<GameObject>& obj) { return obj ? obj->GetComponent<Weapon>() : nullptr; };
  switch (col->_collectableType) {
    case Collectable::CollectableType::StandardAmmo:
      if (_weaponObj)
        col->Collect(this, weaponOf(_weaponObj));
      else
        col->InvalidCollect();
      break;
    case Collectable::CollectableType::SpecialAmmo:
      if (_specialWeaponObj)
        col->Collect(this, weaponOf(_specialWeaponObj));
      else
        col->InvalidCollect();
      break;
    default:
      col->Collect(this, nullptr);
      break;
  }
}

// End of the ship

void FriendlyEntity::Destroy() {
  // A run ends once: a shot still in flight when the level was won does not turn it into a death,
  // and a second fatal hit in the same step neither announces nor banks the run again.
  if (session::In(GameState::Won) || session::In(GameState::Dead)) return;
  // Coins and high score are settled before the state changes, so whatever reacts to Dead finds
  // the final values. Setting Dead is also what makes a second call return at the guard above.
  ScoreManager::SetFinalCoinTotal();
  ScoreManager::SetHighScore();
  GameStateManager::GameState = GameState::Dead;
  GameControl::GameStatusChanged();
}

// Launch

void FriendlyEntity::FitLoadout(const ActivatedObjects::Loadout& loadout) {
  if (const Unlockable* defence = loadout.defence.Get()) _shieldObj = defence->GetGameObject();
  if (const Unlockable* primary = loadout.primary.Get()) {
    _weaponMesh = primary->GetGameObject();
    // An item without a linked weapon changes the mesh only; _weaponObj then keeps its earlier
    // value.
    if (const Weapon* w = primary->_linkedWeaponObj.Get()) _weaponObj = w->GetGameObject();
  }
  if (const Unlockable* secondary = loadout.secondary.Get()) {
    _specialWeaponMesh = secondary->GetGameObject();
    if (const Weapon* w = secondary->_linkedWeaponObj.Get()) _specialWeaponObj = w->GetGameObject();
  }
}

void FriendlyEntity::FitShieldValues() {
  const GameObject* shieldObj = _shieldObj.Get();
  const Shield* shield = shieldObj ? shieldObj->GetComponent<Shield>() : nullptr;
  if (!shield) return;
  _defaultShield = shield->_defaultShield;
  // Filling both the default and the current value starts the run with a full shield.
  _currentShield = shield->_defaultShield;
  const bool regenerates = Shield::Regenerates(shield->_shieldType);
  // For a type that does not regenerate, the zeros overwrite any rate and interval the ship
  // brought along.
  _shieldRegenRate = regenerates ? shield->_shieldRegenRate : 0.0f;
  _shieldInterval = regenerates ? shield->_shieldRegenInterval : 0.0f;
}

void FriendlyEntity::Warp() {
  if (GameObject* fx = _warpEffect.Get())
    ObjectPoolManager::Spawn(fx, GetTransform().Position(), fx->GetTransform().Rotation());
}

// Mounted items

namespace {

// Mounted copies are destroyed at the end of the frame; hidden now, so that a mount filled again
// in the same frame is read with its new item only.
void Unmount(GameObject* go) {
  go->SetActive(false);
  Engine::Get().Destroy(go);
}

template <class T>
void UnmountAll(const GameObject* mount) {
  if (!mount) return;
  std::vector<T*> found;
  // The whole list is gathered before anything is hidden, so unmounting cannot disturb the search.
  // Objects without a parent are not attached to a mount and stay.
  mount->GetComponentsInChildren<T>(found);
  for (T* c : found)
    if (c->GetTransform().Parent()) Unmount(c->GetGameObject());
}

// Copies the item as a child of the mount, at the mount's position and with the identity rotation
// (glm::quat takes w first).
GameObject* MountItem(const Unlockable* item, GameObject* mount) {
  Transform& mt = mount->GetTransform();
  return Engine::Get().Instantiate(item->GetGameObject(), mt.Position(), glm::quat(1, 0, 0, 0), &mt);
}

}  // namespace

void FriendlyEntity::ActivatePrimaryWeapon(const Unlockable* unlockable) {
  // Clearing first makes a null item mean plain removal, and it leaves _weaponObj null when the
  // new item has no linked weapon. The secondary weapon follows the same pattern.
  DeactivatePrimaryWeapon();
  if (!unlockable) return;
  // Primary copies are turned to local zero and so line up with their mount; secondary and shield
  // copies keep the rotation MountItem gives them.
  for (const Ref<GameObject>& mount : _primaryWeaponTransforms)
    if (GameObject* m = mount.Get())
      if (GameObject* copy = MountItem(unlockable, m)) copy->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f));
  if (const Weapon* w = unlockable->_linkedWeaponObj.Get()) _weaponObj = w->GetGameObject();
}

void FriendlyEntity::ActivateSecondaryWeapon(const Unlockable* unlockable) {
  DeactivateSecondaryWeapon();
  if (!unlockable) return;
  for (const Ref<GameObject>& mount : _secondaryWeaponTransforms)
    if (GameObject* m = mount.Get()) MountItem(unlockable, m);
  if (const Weapon* w = unlockable->_linkedWeaponObj.Get()) _specialWeaponObj = w->GetGameObject();
}

void FriendlyEntity::ActivateShield(const Unlockable* unlockable) {
  DeactivateShield();
  if (!unlockable) return;
  if (GameObject* m = _shieldTransform.Get()) MountItem(unlockable, m);
  // The shield object is the item's own template, not the mounted copy.
  _shieldObj = unlockable->GetGameObject();
}

void FriendlyEntity::DeactivatePrimaryWeapon() {
  for (const Ref<GameObject>& mount : _primaryWeaponTransforms) UnmountAll<Unlockable>(mount.Get());
  _weaponObj = nullptr;
}

void FriendlyEntity::DeactivateSecondaryWeapon() {
  for (const Ref<GameObject>& mount : _secondaryWeaponTransforms) UnmountAll<Unlockable>(mount.Get());
  _specialWeaponObj = nullptr;
}

void FriendlyEntity::DeactivateShield() {
  UnmountAll<Shield>(_shieldTransform.Get());
  _shieldObj = nullptr;
}

bool FriendlyEntity::GetPrimaryWeaponStatus() {
  // The first mount speaks for all of them, since activation fills every mount with the same item.
  // Asking has a side effect: an empty mount raises the event.
  const GameObject* first = _primaryWeaponTransforms.empty() ? nullptr : _primaryWeaponTransforms[0].Get();
  if (first && first->GetComponentInChildren<Unlockable>()) return true;
  _AmmoEmpty.Raise(0.0f);
  return false;
}

bool FriendlyEntity::GetSecondaryWeaponStatus() {
  const GameObject* first = _secondaryWeaponTransforms.empty() ? nullptr : _secondaryWeaponTransforms[0].Get();
  if (first && first->GetComponentInChildren<Unlockable>()) return true;
  _SpecialAmmoEmpty.Raise(0.0f);
  return false;
}

bool FriendlyEntity::GetShieldStatus() const {
  const GameObject* mount = _shieldTransform.Get();
  return mount && mount->GetComponentInChildren<Unlockable>();
}

Unlockable* FriendlyEntity::GetPrimaryWeaponUnlockable() const {
  return FindUnlockable(_primaryWeaponTransforms.empty() ? nullptr : _primaryWeaponTransforms[0].Get());
}

Unlockable* FriendlyEntity::GetSecondaryWeaponUnlockable() const {
  return FindUnlockable(_secondaryWeaponTransforms.empty() ? nullptr : _secondaryWeaponTransforms[0].Get());
}

Unlockable* FriendlyEntity::GetShieldUnlockable() const { return FindUnlockable(_shieldTransform.Get()); }

// Leads from a mounted copy back to its record in the UnlockManager. The key alone is not enough:
// the record must also suit the selected ship, and the first that passes both tests wins. Without
// a mounted item, a manager or a selected ship the result is null.
Unlockable* FriendlyEntity::FindUnlockable(const GameObject* tr) const {
  const Unlockable* mounted = tr ? tr->GetComponentInChildren<Unlockable>() : nullptr;
  const UnlockManager* unlocks = UnlockManager::instance;
  const GameControl* gc = GameControl::_instance;
  const FriendlyEntity* selected = gc ? gc->_selectedShip.Get() : nullptr;
  if (!mounted || !unlocks || !selected) return nullptr;
  for (const Ref<Unlockable>& ref : unlocks->_unlockables)
    if (Unlockable* item = ref.Get();
        item && item->_unlockKey == mounted->_unlockKey && item->CompatibleWith(selected->_entityName))
      return item;
  return nullptr;
}

}  // namespace starvane
