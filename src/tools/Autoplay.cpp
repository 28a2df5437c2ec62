/*
 * Turns the state of the lanes at the end of a frame into queued keys and taps, by pricing every
 * lane the ship could head for. EndFrame gates and paces the work: Scan fills the one View with
 * time windows and costs, PlanLane scores the lanes from it, and Act sends at most one sideways
 * key plus fire and shield input. The order matters, because planning reads only what the scan has
 * just written. What was recognised about each object, and since when, lives in a cache that
 * outlasts the scans, so reaction time can build up across them.
 */
#include "tools/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "levels/Lanes.h"
#include "levels/Spawner.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "ships/Collectable.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/Portal.h"
#include "ships/ShootObject.h"
#include "ships/SpawnedObject.h"
#include "ships/Weapon.h"

namespace starvane {
namespace {

constexpr float kShipHalfWidth = 0.15f;
constexpr float kShipHalfLength = 0.21f;
constexpr float kMargin = 0.05f;
constexpr std::int64_t kBotFinger = 0x0b07;
// Stands for "no such time or distance". As a start it lies beyond every real window, and as a
// nearest distance any real value replaces it through std::min.
constexpr float kNever = std::numeric_limits<float>::max();

// When the ship, heading from lane `c` to lane `j` one change at a time, touches lane `k`
// (seconds from now). A change takes `step`; the ship eases out fast, so it reaches into the next
// lane soon after its key acts and clears the lane it leaves only near the end of the move.
void Window(int c, int j, int k, float step, float& from, float& to) {
  // Example with c = 1, j = 3, step = 0.3: lane 1 is occupied from 0 to 0.13 s, lane 2 from 0.03
  // to 0.43 s, and lane 3 from 0.33 s on without end. Neighbouring windows overlap because the
  // ship straddles two lanes during a change.
  constexpr float kEnter = 0.03f, kLeave = 0.13f;
  const int n = std::abs(j - c);
  const int m = std::abs(k - c);
  const bool onPath = (j >= c) ? (k >= c && k <= j) : (k <= c && k >= j);
  // The inverted window overlaps nothing, so PlanLane's overlap test skips lanes the path does not
  // cross.
  if (!onPath) {
    from = kNever;
    to = -kNever;
    return;
  }
  from = m == 0 ? 0.0f : static_cast<float>(m - 1) * step + kEnter;
  to = m == n ? kNever : static_cast<float>(m) * step + kLeave;
}

Weapon* WeaponOn(const Ref<GameObject>& obj) {
  GameObject* go = obj.Get();
  return go ? go->GetComponentInChildren<Weapon>() : nullptr;
}

// An object without a collider still gets a modest size, so it takes up room in the plan. The
// bounds' centre is dropped: the scan measures from the transform's position instead.
glm::vec3 HalfExtents(const Collider* col) {
  if (!col) return glm::vec3(0.2f);
  glm::vec3 centre, half;
  col->WorldBounds(centre, half);
  return half;
}

}  // namespace

// A direct-mapped cache: the slot is the id's index modulo the table size, and the full id with
// its generation must match. On a mismatch the whole entry is replaced, sighting history included,
// so the object counts as never seen. The reference stays valid for that object only until another
// one claims the slot.
Autoplay::Parts& Autoplay::PartsOf(const GameObject& go) {
  const ObjectId id = go.GetId();
  Parts& p = parts_[id.index % parts_.size()];
  if (p.id.index == id.index && p.id.generation == id.generation) return p;
  p = Parts{};
  p.id = id;
  // The first component of each kind wins. Components added after this lookup are not picked up
  // while the entry lasts.
  for (Component* c : go.Components()) {
    if (!p.collider) p.collider = FastCast<const Collider>(c);
    if (!p.spawned) p.spawned = FastCast<const SpawnedObject>(c);
    if (!p.enemy) p.enemy = FastCast<const EnemyEntity>(c);
    if (!p.collectable) p.collectable = FastCast<const Collectable>(c);
    if (!p.shot) p.shot = FastCast<const ShootObject>(c);
    p.portal = p.portal || FastCast<const Portal>(c);
  }
  return p;
}

Autoplay* AddAutoplay(Engine& engine, const BotProfile& profile) {
  Autoplay* bot = engine.AddSystem(std::make_unique<Autoplay>());
  bot->profile = profile;
  bot->Reseed(engine.Config().seed);
  return bot;
}

// The same seed gives the same misreads. The XOR keeps different seeds different while setting
// this sequence apart from one started with the plain seed.
void Autoplay::Reseed(std::uint64_t seed) { random_.Seed(seed ^ 0x0b07'0b07ull); }

// Counts the beginning of a touch and the pressing of a key, not their ends, so one tap or key
// press adds one.
void Autoplay::Tally(const InputEvent& e, Stats& stats) {
  if (e.type == InputEventType::TouchBegin) ++stats.shots;
  if (e.type != InputEventType::KeyDown) return;
  if (e.key == Key::LeftArrow || e.key == Key::RightArrow) ++stats.laneChanges;
  if (e.key == Key::UpArrow) ++stats.specials;
  if (e.key == Key::DownArrow) ++stats.shields;
}

// The origin must be set before the tap is queued and put back to 0 afterwards, or later input
// from elsewhere would carry the bot's tag. Tally gets an equivalent event built here, since the
// queued ones are not handed back.
void Autoplay::Tap() {
  const glm::vec2 screen = Input::ScreenSize();
  Input* in = Input::Current();
  if (in) in->SetOrigin(kOrigin);
  ScriptedInput::Tap(screen * 0.5f, kBotFinger);
  if (in) in->SetOrigin(0);
  Tally(InputEvent::MakeTouch(InputEventType::TouchBegin, kBotFinger, screen * 0.5f), stats_);
}

void Autoplay::Press(Key key) {
  Input* in = Input::Current();
  if (in) in->SetOrigin(kOrigin);
  ScriptedInput::TapKey(key, 1);
  if (in) in->SetOrigin(0);
  Tally(InputEvent::MakeKey(InputEventType::KeyDown, key), stats_);
}

void Autoplay::EndFrame(Engine& engine) {
  const GameState state = GameStateManager::GameState.Value();
  if (!active || (state != GameState::Playing && state != GameState::Tutorial)) return;
  // The Invaders field has its own bot.
  if (const GameControl* gc = GameControl::_instance; gc && gc->_gameType == GameControl::GameType::Invaders) return;
  // The ship is cached until it is gone or inactive; then the game's own reference is tried before
  // a search of the scene. The weapon references are cleared with it, because Scan looks them up
  // only when empty and would otherwise go on reading the old ship's ammunition.
  FriendlyEntity* ship = ship_.Get();
  if (!ship || !ship->GetGameObject()->IsActiveInHierarchy()) {
    const GameControl* gc = GameControl::_instance;
    ship = gc ? gc->_inGameShip.Get() : nullptr;
    if (!ship) ship = engine.FindObjectOfType<FriendlyEntity>();
    ship_ = ship;
    primary_.Reset();
    special_.Reset();
    if (!ship || !ship->GetGameObject()->IsActiveInHierarchy()) return;
  }
  const Spawner* spawner = Spawner::instance;
  if (!spawner) return;
  const double now = engine.Time();
  // The ship eases into its lane and its move ends a frame after arriving: a key pressed before
  // then would be dropped.
  if (moving_ && now >= moveUntil_) moving_ = false;
  // The next decision is counted from now, not from the missed deadline, so a long frame is
  // followed by one decision and not a burst of them.
  if (now < nextDecision_) return;
  nextDecision_ = now + decisionInterval;
  Scan(*ship, *spawner, view_);
  Act(*ship, view_, PlanLane(view_), now);
}

// True once the object has been in view for the reaction time. Leaving early when off screen keeps
// seenScan old, which restarts the clock on return: last seen at scan 7, an object continues at
// scan 8 but counts as new at scan 9.
bool Autoplay::Notices(Parts& parts, const glm::vec3& pos, bool hazard) {
  const BotProfile& pr = profile;
  if (pr.onScreenOnly) {
    const Camera* cam = camera_;
    const glm::vec3 v = cam ? cam->WorldToViewportPoint(pos, aspect_) : glm::vec3(0.5f, 0.5f, 1.0f);
    if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return false;
  }
  // Out of sight at the last scan (or never seen): it comes into view now.
  if (parts.seenScan + 1 < scan_ || parts.seenScan == 0) {
    parts.seenSince = now_;
    parts.misread = 0;
    // The misread is drawn once per sighting, so the object stays in the same wrong lane from scan
    // to scan. A shift that would land outside the outermost lane is turned inwards.
    if (hazard && pr.misreadChance > 0 && random_.Value() < pr.misreadChance) {
      const float side = random_.Value() < 0.5f ? -1.0f : 1.0f;
      const float dx = side * Lanes::spacing;
      parts.misread = std::abs(pos.x + dx) > Lanes::X(Lanes::count - 1) + 0.01f ? -dx : dx;
    }
  }
  parts.seenScan = scan_;
  // The small tolerance lets a wait that falls short by rounding alone count as complete. With a
  // reaction time of 0 the object is noticed on its first scan.
  return now_ - parts.seenSince >= static_cast<double>(pr.reactionSeconds) - 1e-6;
}

float Autoplay::SeenX(const Parts& parts, float x, float from) const {
  return from < profile.misreadSeenWithin ? x : x + parts.misread;
}

void Autoplay::Add(View& view, float x, float halfWidth, float from, float to, float cost) const {
  if (view.count == view.found.size()) return;
  Obstruction& o = view.found[view.count++];
  for (int i = 0; i < Lanes::count; ++i)
    o.lanes[static_cast<std::size_t>(i)] = std::abs(Lanes::X(i) - x) < halfWidth + kShipHalfWidth + kMargin;
  o.from = from;
  o.to = to;
  o.cost = cost;
}

void Autoplay::Scan(FriendlyEntity& ship, const Spawner& spawner, View& view) {
  view.pos = ship.GetTransform().Position();
  // The floor keeps the divisions by speed finite when the ship is standing still.
  view.speed = std::max(ship.GetMovementSpeed(), 0.5f);
  // During a change the ship is between lanes, so plans start from the lane it is heading to.
  view.current = moving_ ? Lanes::Nearest(moveTarget_) : Lanes::Nearest(view.pos.x);
  // One lane change: the frames the key takes to act, the move, the frame its routine ends in, and
  // on average half a decision before the next key.
  view.step = ship._timeToMoveSideways + 5.0f / 60.0f + 0.5f * decisionInterval;
  view.health = ship._currentHealth / std::max(1.0f, ship._defaultHealth);
  // The fitted weapons stay for the ship's life: looked up once.
  if (!primary_) primary_ = WeaponOn(ship._weaponObj);
  if (!special_) special_ = WeaponOn(ship._specialWeaponObj);
  const Weapon* primary = primary_.Get();
  const Weapon* special = special_.Get();
  view.primaryAmmo = primary ? primary->GetCurrentAmmo() : 0.0f;
  // A missing weapon reads as fully loaded, and the lower bound of 1 guards the division.
  view.primaryFraction = primary ? view.primaryAmmo / std::max(1.0f, primary->GetMaximumAmmo()) : 1.0f;
  view.specialAmmo = special ? special->GetCurrentAmmo() : 0.0f;
  view.specialFraction = special ? view.specialAmmo / std::max(1.0f, special->GetMaximumAmmo()) : 1.0f;
  // Raised before any sighting is tested, so the first scan is number 1 and 0 stays free for
  // "never seen". The time, camera and aspect ratio below must also be set before the objects are
  // scanned, since Notices reads them.
  ++scan_;
  now_ = Engine::Get().Time();
  camera_ = Camera::Main();
  const glm::vec2 screen = Input::ScreenSize();
  aspect_ = screen.y > 0 ? screen.x / screen.y : 1.0f;
  // Only the count is reset; old entries behind it are never read. The nearest distances go back
  // to kNever so that this scan's minimums start afresh.
  view.count = 0;
  view.target = nullptr;
  view.targetHalfWidth = 0;
  view.targetDz = kNever;
  view.blockerInLane.fill(kNever);
  view.incomingInLane = kNever;
  ScanLaneObjects(ship, spawner, view);
  // Loose shots are looked at only while something can shoot.
  if (view.target || spawner._bossBattle) ScanEnemyFire(view);
}

// Returns a gain of zero or more under the default weights, which the caller negates to mark it as
// a pick-up. With a quarter of the primary ammunition left, a pack is worth 2 + 8 * 0.75 = 8; a
// pack for a weapon the ship lacks is worth nothing.
float Autoplay::PickupGain(const FriendlyEntity& ship, const Collectable& c, const View& view) const {
  const Weights& w = weights;
  switch (c._collectableType) {
    case Collectable::CollectableType::Score:
      return w.score + w.scorePerValue * static_cast<float>(c._value);
    case Collectable::CollectableType::Health:
      return view.health < 1.0f ? w.healthBase + w.healthNeed * (1.0f - view.health) : w.healthFull;
    case Collectable::CollectableType::StandardAmmo:
      return primary_ ? w.ammoBase + w.ammoNeed * (1.0f - view.primaryFraction) : 0.0f;
    case Collectable::CollectableType::SpecialAmmo:
      return special_ ? w.specialAmmoBase + w.specialAmmoNeed * (1.0f - view.specialFraction) : 0.0f;
    case Collectable::CollectableType::Shield:
      return ship._currentShield < ship._defaultShield
                 ? w.shieldBase + w.shieldNeed * (1.0f - ship._currentShield / std::max(1.0f, ship._defaultShield))
                 : w.shieldFull;
  }
  return 0;
}

void Autoplay::ScanLaneObjects(const FriendlyEntity& ship, const Spawner& spawner, View& view) {
  const Weights& w = weights;
  const float v = view.speed;
  const float horizon = v * horizonSeconds;
  const bool playing = GameStateManager::GameState.Value() == GameState::Playing;
  for (const Ref<GameObject>& parentRef :
       {spawner._spawnedEnemies, spawner._spawnedCollectables, spawner._spawnedPortal}) {
    const GameObject* parent = parentRef.Get();
    if (!parent) continue;
    const Transform& pt = parent->GetTransform();
    for (std::size_t i = 0; i < pt.ChildCount(); ++i) {
      const GameObject* go = pt.Child(i)->GetGameObject();
      if (!go->IsActiveSelf()) continue;
      Parts& parts = PartsOf(*go);
      const glm::vec3 p = go->GetTransform().Position();
      const float dz = p.z - view.pos.z;
      const EnemyEntity* enemy = parts.enemy;
      // A coarse cut before the sighting test; the extra unit leaves room for the object's own
      // length. Enemies pass it because ships beyond the horizon can still become the target.
      if (!enemy && dz > horizon + 1.0f) continue;
      // A mine's lane is marked by its warning stripe: it is not misread.
      const bool misreadable = !parts.collectable && !parts.portal &&
                               !(parts.spawned && parts.spawned->_ObjectType == SpawnedObject::ObjectType::InstaDeath);
      if (!Notices(parts, p, misreadable)) continue;
      const glm::vec3 half = HalfExtents(parts.collider);
      // Ships and bosses are something to aim at, not to steer around: the nearest one ahead
      // becomes the target and none enters the obstruction table.
      if (enemy && enemy->_subClass != EnemyEntity::SubClass::Environment) {
        if (dz > 0.3f && dz < view.targetDz) {
          view.target = go;
          view.targetDz = dz;
          view.targetHalfWidth = half.x;
        }
        continue;
      }
      if (dz + half.z < -kShipHalfLength || dz - half.z > horizon) continue;
      // At dz = 5, half.z = 0.5 and v = 10 the hulls overlap from (5 - 0.5 - 0.21) / 10 = 0.429 s
      // to 0.571 s. An object already alongside starts at 0.
      const float from = std::max(0.0f, (dz - half.z - kShipHalfLength) / v);
      const float to = (dz + half.z + kShipHalfLength) / v;
      const SpawnedObject* so = parts.spawned;
      // Sideways drift is projected to the moment of contact: at x = 2 with speed 0.5 and contact
      // in 1 s, the object is placed at 1.5.
      const float x = SeenX(parts, (so && playing) ? p.x - so->_movementSpeed * from : p.x, from);
      if (const Collectable* c = parts.collectable) {
        Add(view, x, half.x, from, to, -PickupGain(ship, *c, view));
        continue;
      }
      if (parts.portal) {
        Add(view, x, half.x, from, to, -w.portal);
        continue;
      }
      if (!so || !enemy) continue;
      float cost = 0;
      switch (so->_ObjectType) {
        case SpawnedObject::ObjectType::InstaDeath: {
          // Given a wide berth while there is time: a plan that slips past one by a hair meets it
          // when a key is late. Close up only the true timing counts, or every way out looks shut.
          const float margin = std::clamp((from - 0.2f) * 0.5f, 0.0f, w.instantDeathMargin);
          // With the default cap, contact in 0.4 s gives a margin of 0.1 s, 0.5 s or more gives
          // 0.15 s, and 0.2 s or less gives none.
          Add(view, x, half.x, std::max(0.0f, from - margin), to + margin, w.instantDeath);
          continue;
        }
        case SpawnedObject::ObjectType::Enemy:
        case SpawnedObject::ObjectType::ForceField: {
          // Health lost matters more the less of it is left.
          const float frac = so->_damageCaused / std::max(1.0f, ship._currentHealth);
          // Damage of 20 against 80 health left costs 60 + 400 * 0.25 = 160.
          cost = w.hitBase + w.hitPerHealth * frac;
          if (so->_ObjectType == SpawnedObject::ObjectType::Enemy && enemy->_currentHealth < w.breakableHealth &&
              dz > w.breakableFrom) {
            for (int l = 0; l < Lanes::count; ++l)
              if (std::abs(Lanes::X(l) - x) < half.x + kShipHalfWidth + kMargin) {
                // Keeps the nearest breakable obstacle for each lane it covers, by the same
                // overlap rule as Add. Act compares this distance with its firing range.
                float& nearest = view.blockerInLane[static_cast<std::size_t>(l)];
                nearest = std::min(nearest, dz);
              }
          }
          break;
        }
        default:
          continue;
      }
      Add(view, x, half.x, from, to, cost);
    }
  }
}

void Autoplay::ScanEnemyFire(View& view) {
  const Weights& w = weights;
  const float v = view.speed;
  for (GameObject* root : Engine::Get().ActiveScene().Roots()) {
    if (!root->IsActiveSelf()) continue;
    Parts& parts = PartsOf(*root);
    const ShootObject* shot = parts.shot;
    if (!shot || shot->_localisedSpawn || !shot->IsShot()) continue;
    const Entity* owner = shot->Source();
    // A shot without a source is treated as hostile.
    if (owner && !owner->IsEnemy()) continue;
    const Transform& st = root->GetTransform();
    if (!Notices(parts, st.Position(), true)) continue;
    const glm::vec3 dir = st.Forward() * shot->_shootSpeed + shot->CarrierVelocity();
    // The ship flies towards +z, so a shot coming at it has a negative dir.z: v = 10 against -10
    // closes at 20, and a gap of 10 is met in 0.5 s. Shots that barely close, or pull away, are
    // skipped, which also keeps the division sound.
    const float closing = v - dir.z;
    const float dz = st.Position().z - view.pos.z;
    if (closing <= 0.1f || dz < -kShipHalfLength) continue;
    const float t = std::max(0.0f, dz / closing);
    if (t > w.shotHorizon) continue;
    const float x = SeenX(parts, st.Position().x + dir.x * t, t);
    Add(view, x, 0.06f, std::max(0.0f, t - 0.06f), t + 0.06f, w.shotBase + w.shotWhenHurt * (1.0f - view.health));
    // Measured from the ship's actual position, not its planned lane, because this value decides
    // whether to raise the shield now.
    if (std::abs(x - view.pos.x) < 0.06f + kShipHalfWidth + kMargin)
      view.incomingInLane = std::min(view.incomingInLane, t);
  }
}

Autoplay::Plan Autoplay::PlanLane(const View& view) const {
  const Weights& w = weights;
  // The lane whose path costs least and gains most.
  Plan best{view.current, 0, kNever};
  float bestScore = -kNever;
  for (int j = 0; j < Lanes::count; ++j) {
    float cost = 0, gain = 0, firstHit = kNever;
    for (std::size_t o = 0; o < view.count; ++o) {
      const Obstruction& ob = view.found[o];
      for (int k = 0; k < Lanes::count; ++k) {
        if (!ob.lanes[static_cast<std::size_t>(k)]) continue;
        float from, to;
        Window(view.current, j, k, view.step, from, to);
        // Lane and time must both coincide: an obstruction that is gone before the ship enters the
        // lane, or arrives after it has left, costs nothing.
        if (ob.to < from || ob.from > to) continue;
        // Hits count in every lane the path crosses, while a gain counts only when matched in the
        // destination lane. The earliest hit is kept for the shield decision.
        if (ob.cost > 0) {
          cost += ob.cost;
          firstHit = std::min(firstHit, ob.from);
        } else if (k == j) {
          gain -= ob.cost;
        }
        break;  // one obstruction counts once per plan
      }
    }
    float score = gain - cost - w.laneChange * static_cast<float>(std::abs(j - view.current));
    if (view.target) {
      const float tx = view.target->GetTransform().Position().x;
      if (std::abs(Lanes::X(j) - tx) < view.targetHalfWidth + 0.05f) score += w.lineUp;
    }
    if (j == 0 || j == Lanes::count - 1) score -= w.outerLane;
    // On a near tie the current lane wins, which stops the ship from swinging between equal lanes;
    // between two other equal lanes the lower index stays.
    if (score > bestScore + 1e-4f || (std::abs(score - bestScore) <= 1e-4f && j == view.current)) {
      bestScore = score;
      best = Plan{j, cost, firstHit};
    }
  }
  return best;
}

void Autoplay::Act(FriendlyEntity& ship, const View& view, const Plan& plan, double now) {
  const Weights& w = weights;
  // A plan several lanes away is taken one key at a time: from lane 1 to lane 3 the first key goes
  // to lane 2, and the rest is planned afresh once the move is over.
  if (plan.lane != view.current && !moving_) {
    const int next = view.current + (plan.lane > view.current ? 1 : -1);
    Press(plan.lane > view.current ? Key::RightArrow : Key::LeftArrow);
    moving_ = true;
    moveTarget_ = Lanes::X(next);
    moveUntil_ = now + static_cast<double>(ship._timeToMoveSideways) + 5.0 / 60.0;
  }

  // Primary fire: at the enemy ahead when lined up with it, else at a breakable obstacle that the
  // plan runs into.
  const Weapon* primary = primary_.Get();
  const float tx = view.target ? view.target->GetTransform().Position().x : 0.0f;
  if (primary && view.primaryAmmo >= 1.0f && now >= nextShot_) {
    bool fire = false;
    // A homing weapon may fire without being lined up; any other needs the target's width plus a
    // small allowance.
    if (view.target && view.targetDz < w.targetRange)
      fire = std::abs(tx - view.pos.x) < view.targetHalfWidth + 0.08f || primary->_homingMissile;
    const float blocker = view.blockerInLane[static_cast<std::size_t>(plan.lane)];
    // An obstacle is shot only if the best plan stays in this lane and still runs into something.
    // A lane with no breakable obstacle holds kNever and fails the range test.
    if (!fire && plan.cost > 0 && blocker < w.breakableRange && plan.lane == view.current) fire = true;
    if (fire) {
      Tap();
      nextShot_ = now + w.shotInterval;
    }
  }

  // Secondary fire at enemy ships and bosses.
  if (special_ && view.specialAmmo >= 1.0f && view.target && view.targetDz < w.specialRange && now >= nextSpecial_ &&
      std::abs(tx - view.pos.x) < view.targetHalfWidth + 0.05f) {
    Press(Key::UpArrow);
    nextSpecial_ = now + w.specialInterval;
  }

  // Shield: when a hit is coming that the plan cannot steer clear of (an instant-death object is
  // never taken on purpose, and no shield would help against it).
  if (!ship._shieldActivated && ship._shieldUnlocked && ship._currentShield > w.shieldReserve * ship._defaultShield &&
      now >= nextShield_) {
    // The cost is a sum over the path, so a plan that touches an instant-death object reaches the
    // limit and rules out this first reason. An incoming shot is enough by itself, whatever the
    // plan costs.
    const bool hitComing = (plan.cost > 0 && plan.cost < w.instantDeath && plan.firstHit < w.shieldHitWithin) ||
                           view.incomingInLane < w.shieldShotWithin;
    if (hitComing) {
      Press(Key::DownArrow);
      nextShield_ = now + w.shieldInterval;
    }
  }
}

}  // namespace starvane
