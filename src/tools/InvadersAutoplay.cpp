/*
 * Plays the Invaders mode by queuing key and touch events, never by moving the ship itself. At the
 * end of each frame EndFrame checks that the bot should play, refreshes its cached ship, and
 * passes one View through three stages: Scan fills it with ships, shots and blockades, PlanSpot
 * scores candidate positions on it, and Act turns the chosen Plan into held arrows, taps and
 * presses. Danger and ShotMeets are the two predictions behind the scores, and both allow for the
 * delay before a key acts. What persists between frames is the held key, the heading, the cooldown
 * times and the last seen positions.
 */
#include "tools/InvadersAutoplay.h"

#include <algorithm>
#include <cmath>

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "levels/Spawner.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "ships/BonusInvadersEnemy.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/ShootObject.h"
#include "ships/Weapon.h"

namespace starvane {
namespace {

// Shots slow down in this mode (Part of the projectile rule: the distance is divided by 2.5).
constexpr float kInvadersShotSlowdown = 2.5f;
constexpr float kShotRadius = 0.05f;
// A key queued at the end of a frame acts in the frame after next.
constexpr float kKeyLag = 2.0f / 60.0f;
constexpr float kSideSpeed = 1.0f;  // the ship's side step, units per second
constexpr std::int64_t kBotFinger = 0x0b08;

Weapon* WeaponOn(const Ref<GameObject>& obj) {
  GameObject* go = obj.Get();
  return go ? go->GetComponentInChildren<Weapon>() : nullptr;
}

// Leaves both outputs untouched and returns false without a BoxCollider, so callers must test the
// result before using them.
bool Bounds(const GameObject& go, glm::vec3& centre, glm::vec3& half) {
  const Collider* col = go.GetComponent<BoxCollider>();
  if (!col) return false;
  col->WorldBounds(centre, half);
  return true;
}

bool Live(const GameObject* go) { return go && go->IsActiveInHierarchy() && !go->IsDestroying(); }

}  // namespace

InvadersAutoplay* AddInvadersAutoplay(Engine& engine) { return engine.AddSystem(std::make_unique<InvadersAutoplay>()); }

// Queues input under the bots' tag and counts it as the Highway bot counts its own.
template <class F>
void AsBot(F&& queue) {
  Input* in = Input::Current();
  // The tag is set only around the queued call and then put back to 0, so events queued by others
  // afterwards do not carry it.
  if (in) in->SetOrigin(Autoplay::kOrigin);
  queue();
  if (in) in->SetOrigin(0);
}

// Act calls this on every frame it wants to step, so a key already held returns early and counts
// no new step. Changing direction releases the old arrow first, so the bot never holds both.
void InvadersAutoplay::Hold(Key key) {
  if (holding_ && held_ == key) return;
  ReleaseHeld();
  AsBot([key] { ScriptedInput::PressKey(key); });
  Autoplay::Tally(InputEvent::MakeKey(InputEventType::KeyDown, key), tally_);
  held_ = key;
  holding_ = true;
  ++stats_.steps;
}

void InvadersAutoplay::ReleaseHeld() {
  if (!holding_) return;
  AsBot([this] { ScriptedInput::ReleaseKey(held_); });
  holding_ = false;
}

void InvadersAutoplay::Press(Key key) {
  AsBot([key] { ScriptedInput::TapKey(key, 1); });
  Autoplay::Tally(InputEvent::MakeKey(InputEventType::KeyDown, key), tally_);
}

void InvadersAutoplay::Tap() {
  const glm::vec2 at = Input::ScreenSize() * 0.5f;
  AsBot([at] { ScriptedInput::Tap(at, kBotFinger); });
  Autoplay::Tally(InputEvent::MakeTouch(InputEventType::TouchBegin, kBotFinger, at), tally_);
}

void InvadersAutoplay::EndFrame(Engine& engine) {
  const GameControl* gc = GameControl::_instance;
  const bool invaders = gc && gc->_gameType == GameControl::GameType::Invaders;
  // Releasing here keeps an arrow from staying down once the bot stops playing. Forgetting the
  // heading drops the bonus for staying on course when play resumes.
  if (!active || !invaders || GameStateManager::GameState.Value() != GameState::Playing) {
    ReleaseHeld();
    haveHeading_ = false;
    return;
  }
  FriendlyEntity* ship = ship_.Get();
  if (!ship || !Live(ship->GetGameObject())) {
    ship = gc->_inGameShip.Get();
    if (!ship) ship = engine.FindObjectOfType<FriendlyEntity>();
    ship_ = ship;
    // The weapons belonged to the previous ship; cleared references make Scan look them up on the
    // new one.
    primary_.Reset();
    special_.Reset();
    if (!ship || !Live(ship->GetGameObject())) return;
  }
  const Spawner* spawner = Spawner::instance;
  if (!spawner) return;
  Scan(*ship, *spawner, view_);
  Act(view_, PlanSpot(view_), engine.Time());
}

// Scan

void InvadersAutoplay::Scan(const FriendlyEntity& ship, const Spawner& spawner, View& view) {
  const glm::vec3 p = ship.GetTransform().Position();
  view.x = p.x;
  view.z = p.z;
  glm::vec3 c, half;
  // Without a box collider the ship counts as 0.15 to each side.
  view.halfWidth = Bounds(*ship.GetGameObject(), c, half) ? half.x : 0.15f;
  const GameControl* gc = GameControl::_instance;
  view.limit = gc ? gc->_gameInvadersMovementConstraints : 0.5f;
  view.health = ship._currentHealth / std::max(1.0f, ship._defaultHealth);
  view.shieldShare = ship._currentShield / std::max(1.0f, ship._defaultShield);
  if (!primary_) primary_ = WeaponOn(ship._weaponObj);
  if (!special_) special_ = WeaponOn(ship._specialWeaponObj);
  const Weapon* primary = primary_.Get();
  const Weapon* special = special_.Get();
  view.ammo = primary ? primary->GetCurrentAmmo() : 0.0f;
  view.specialAmmo = special ? special->GetCurrentAmmo() : 0.0f;
  const ShootObject* own = primary ? primary->_shootObj.Get() : nullptr;
  // A projectile speed of 10 becomes 4 units per second here. The floor of 0.5 keeps the division
  // by shotSpeed in ShotMeets away from zero.
  view.shotSpeed = std::max(0.5f, (own ? own->_shootSpeed : 10.0f) / kInvadersShotSlowdown);

  view.coverCount = 0;
  if (const GameObject* parent = spawner._spawnedEnvironments.Get()) {
    const Transform& pt = parent->GetTransform();
    // Only live children with both an EnemyEntity and a box collider count as blockades; the loop
    // stops once the array is full.
    for (std::size_t i = 0; i < pt.ChildCount() && view.coverCount < kMaxCover; ++i) {
      const GameObject* go = pt.Child(i)->GetGameObject();
      if (!Live(go) || !go->GetComponent<EnemyEntity>() || !Bounds(*go, c, half)) continue;
      view.cover[view.coverCount++] = Cover{c.x, c.z, half.x, half.z};
    }
  }
  ScanShips(spawner, view);
  // Has to follow the cover list, because shots that a blockade stops are dropped against it.
  ScanShots(view);
}

void InvadersAutoplay::ScanShips(const Spawner& spawner, View& view) {
  view.shipCount = 0;
  // The floor keeps the speed estimate from dividing by zero when a frame took no time.
  const float dt = std::max(1e-4f, Time::DeltaTime());
  for (const Ref<GameObject>& parentRef : {spawner._spawnedEnemies, spawner._spawnedBonusEnemy}) {
    const GameObject* parent = parentRef.Get();
    if (!parent) continue;
    const Transform& pt = parent->GetTransform();
    for (std::size_t i = 0; i < pt.ChildCount() && view.shipCount < kMaxShips; ++i) {
      const GameObject* go = pt.Child(i)->GetGameObject();
      const EnemyEntity* enemy = go->GetComponent<EnemyEntity>();
      glm::vec3 c, half;
      if (!Live(go) || !enemy || !Bounds(*go, c, half)) continue;
      Ship& s = view.ships[view.shipCount++];
      s.x = c.x;
      s.z = c.z;
      s.halfWidth = half.x;
      s.halfDepth = half.z;
      const BonusInvadersEnemy* bonus = go->GetComponent<BonusInvadersEnemy>();
      s.bonus = bonus != nullptr;
      // The sideways speed from the last frame's position (a turn shows for one frame only).
      const ObjectId id = go->GetId();
      // Ids share slots: indices 5 and 133 both map to slot 5. Index and generation must both
      // match, otherwise the speed is 0 for this frame instead of a jump between two different
      // objects.
      const std::size_t slot = id.index % seenId_.size();
      const bool seen = seenId_[slot].index == id.index && seenId_[slot].generation == id.generation;
      // Moving from x 0.10 to 0.12 in 1/60 second gives 1.2 units per second; the clamp limits the
      // effect of a sudden jump.
      s.vx = seen ? std::clamp((c.x - seenX_[slot]) / dt, -3.0f, 3.0f) : 0.0f;
      // An activated bonus ship uses its own speed towards negative x in place of the estimate.
      if (bonus && bonus->_activated) s.vx = -bonus->_movementSpeed;
      seenId_[slot] = id;
      seenX_[slot] = c.x;
    }
  }
}

void InvadersAutoplay::ScanShots(View& view) const {
  view.shotCount = 0;
  const float front = view.z + 0.2f;
  for (GameObject* root : Engine::Get().ActiveScene().Roots()) {
    if (!Live(root) || view.shotCount >= kMaxShots) continue;
    const ShootObject* shot = root->GetComponent<ShootObject>();
    if (!shot || shot->_localisedSpawn || !shot->IsShot()) continue;
    const Entity* owner = shot->Source();
    // A shot whose ship is gone still flies and still hurts.
    if (owner && !owner->IsEnemy()) continue;
    const Transform& st = root->GetTransform();
    const glm::vec3 v = st.Forward() * (shot->_shootSpeed / kInvadersShotSlowdown);
    const glm::vec3 p = st.Position();
    // Keeps only shots flying towards the player, which also makes -v.z a positive divisor below
    // and in Danger. Shots more than 0.3 behind the ship's centre are past it.
    if (v.z >= -0.05f || p.z < view.z - 0.3f) continue;
    // With the ship at z 0 the line is at 0.2, so a shot at z 3.2 flying at 2 units per second
    // arrives in 1.5 seconds, just inside the default horizon of 1.6. A shot already past the line
    // gives a negative time, stored as 0.
    const float arrive = (p.z - front) / -v.z;
    if (arrive > weights.horizon) continue;
    // A shot that meets a blockade first is no threat.
    bool stopped = false;
    for (std::size_t i = 0; i < view.coverCount && !stopped; ++i) {
      const Cover& cv = view.cover[i];
      // A blockade entirely behind the shot, or entirely on the player's side of the line, cannot
      // stop it.
      if (cv.z - cv.halfDepth > p.z || cv.z + cv.halfDepth < front) continue;
      // Time until the shot reaches the blockade's far edge, or 0 when it is already level with
      // it; the sideways test uses the shot's x at that moment.
      const float t = std::max(0.0f, (p.z - (cv.z + cv.halfDepth)) / -v.z);
      stopped = std::abs(p.x + v.x * t - cv.x) < cv.halfWidth;
    }
    if (stopped) continue;
    view.shots[view.shotCount++] = Shot{p.x, p.z, v.x, v.z, std::max(0.0f, arrive), p.x + v.x * std::max(0.0f, arrive)};
  }
}

// Plan

bool InvadersAutoplay::Covered(const View& view, float x, float z) const {
  for (std::size_t i = 0; i < view.coverCount; ++i) {
    const Cover& c = view.cover[i];
    if (c.z > z && std::abs(x - c.x) < c.halfWidth + kShotRadius) return true;
  }
  return false;
}

int InvadersAutoplay::ShotMeets(const View& view, float x) const {
  const float start = view.z + 0.16f;
  if (Covered(view, x, start)) return -1;
  int best = -1;
  float bestZ = 1e9f;
  // The ship must first get to x, so targets move on for that long before the shot leaves: half a
  // unit away costs 0.5 seconds plus the key lag.
  const float travel = std::abs(x - view.x) / kSideSpeed + kKeyLag;
  for (std::size_t i = 0; i < view.shipCount; ++i) {
    const Ship& s = view.ships[i];
    // Flight time to the target's near edge. From z 0.16 to an edge at 4.16, at speed 4, it is 1
    // second; a ship drifting at 0.3 is then met about 0.31 further on when no side step is
    // needed.
    const float t = std::max(0.0f, (s.z - s.halfDepth - start) / view.shotSpeed);
    const float sx = s.x + s.vx * (t + travel);
    // Only the inner 85 percent of the width counts as a hit, and among several candidates the
    // lowest ship wins, being the first in the shot's path.
    if (std::abs(x - sx) < s.halfWidth * 0.85f && s.z < bestZ) {
      best = static_cast<int>(i);
      bestZ = s.z;
    }
  }
  return best;
}

// Adds shotCost once for each shot that would hit on the way to target or after arriving there.
// firstHit is only ever lowered, so the caller must start it at a large value.
float InvadersAutoplay::Danger(const View& view, float target, float& firstHit) const {
  const Weights& w = weights;
  const float dist = target - view.x;
  const float sign = dist > 0 ? 1.0f : -1.0f;
  // Position after t seconds: still during the key lag, then stepping at kSideSpeed until the
  // target. With a target 0.5 to the right, after 0.233 seconds the ship is 0.2 along.
  auto at = [&](float t) { return view.x + sign * std::min(std::max(0.0f, t - kKeyLag) * kSideSpeed, std::abs(dist)); };
  float danger = 0;
  for (std::size_t i = 0; i < view.shotCount; ++i) {
    const Shot& s = view.shots[i];
    // The shot passes the ship's depth over a short while: test its entry, middle and exit.
    const float pass = 0.4f / -s.vz;
    bool hits = false;
    for (float k : {0.0f, 0.5f, 1.0f}) {
      const float t = s.arrive + k * pass;
      const float sx = s.x + s.vx * (s.arrive + k * pass);
      hits = hits || std::abs(at(t) - sx) < view.halfWidth + kShotRadius + w.shotMargin;
    }
    if (!hits) continue;
    danger += w.shotCost;
    firstHit = std::min(firstHit, s.arrive);
  }
  return danger;
}

InvadersAutoplay::Plan InvadersAutoplay::PlanSpot(const View& view) const {
  const Weights& w = weights;
  Plan best;
  float bestScore = -1e30f;
  const float limit = view.limit;
  float hereHit = 1e9f;
  // Passing the current x as target asks what happens when the ship stays put; the answer becomes
  // Plan::dodge.
  const bool hereDangerous = Danger(view, view.x, hereHit) > 0;
  for (std::size_t i = 0; i < kSpots; ++i) {
    // Spreads the spots evenly with both ends included: a limit of 0.5 gives steps of about 0.017,
    // and index 30 is the centre.
    const float x = -limit + 2.0f * limit * static_cast<float>(i) / static_cast<float>(kSpots - 1);
    float firstHit = 1e9f;
    const float danger = Danger(view, x, firstHit);
    float score = -danger - w.travel * std::abs(x - view.x);
    if (haveHeading_ && std::abs(x - heading_) < 0.5f * (2.0f * limit / static_cast<float>(kSpots - 1)))
      score += w.stay;
    if (view.ammo >= 1.0f) {
      if (const int m = ShotMeets(view, x); m >= 0) {
        const Ship& s = view.ships[static_cast<std::size_t>(m)];
        // By default a formation ship 1.5 ahead scores 10 + 6 * 2 = 22 and beats the bonus ship's
        // 18, while one 3.5 or more ahead scores only 10. A single expected hit costs 100.
        score += s.bonus ? w.lineUpBonus : w.lineUp + w.lowerRowUrgency * std::max(0.0f, 3.5f - (s.z - view.z));
      }
    } else if (Covered(view, x, view.z)) {
      score += w.cover;
    }
    if (score > bestScore) {
      bestScore = score;
      best = Plan{x, danger, firstHit, hereDangerous};
    }
  }
  return best;
}

// Act

void InvadersAutoplay::Act(const View& view, const Plan& plan, double now) {
  const Weights& w = weights;
  // Counts a dodge only when the heading really moves, so it must compare before heading_ is
  // overwritten below.
  if (plan.dodge && (!haveHeading_ || std::abs(plan.x - heading_) > 0.05f)) ++stats_.dodges;
  heading_ = plan.x;
  haveHeading_ = true;
  // Inside the dead band, or at the edge of the strip, neither arrow is held, which keeps the ship
  // from jittering around its spot.
  if (plan.x > view.x + w.deadBand && view.x < view.limit)
    Hold(Key::RightArrow);
  else if (plan.x < view.x - w.deadBand && view.x > -view.limit)
    Hold(Key::LeftArrow);
  else
    ReleaseHeld();

  // Tests where the ship is now, not the planned spot, so it can also fire at targets it passes on
  // the way.
  const int target = ShotMeets(view, view.x);
  if (target >= 0 && view.ammo >= 1.0f && now >= nextShot_) {
    Tap();
    ++stats_.shots;
    nextShot_ = now + w.fireInterval;
  }
  if (target >= 0 && special_ && view.specialAmmo >= 1.0f && now >= nextSpecial_) {
    Press(Key::UpArrow);
    ++stats_.specials;
    nextSpecial_ = now + w.specialInterval;
  }
  const FriendlyEntity* ship = ship_.Get();
  // plan.danger is above 0 only if even the best scoring spot still takes a hit, so the shield is
  // kept for shots that stepping aside does not solve.
  if (ship && !ship->_shieldActivated && ship->_shieldUnlocked && view.shieldShare > w.shieldReserve &&
      plan.danger > 0 && plan.firstHit < w.shieldWithin && now >= nextShield_) {
    Press(Key::DownArrow);
    ++stats_.shields;
    nextShield_ = now + w.shieldInterval;
  }
}

}  // namespace starvane
