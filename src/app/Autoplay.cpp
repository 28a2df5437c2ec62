#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "levels/Spawner.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "ships/Collectable.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/Portal.h"
#include "ships/ShootObject.h"
#include "ships/SpawnedObject.h"
#include "ships/Weapon.h"

namespace starvane {
namespace {

constexpr std::array<float, 5> kLanes{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
constexpr float kShipHalfWidth = 0.15f;
constexpr float kShipHalfLength = 0.21f;
constexpr float kMargin = 0.05f;
constexpr std::int64_t kBotFinger = 0x0b07;
constexpr float kNever = std::numeric_limits<float>::max();

int NearestLane(float x) {
  int best = 0;
  for (int i = 1; i < 5; ++i)
    if (std::abs(kLanes[static_cast<std::size_t>(i)] - x) < std::abs(kLanes[static_cast<std::size_t>(best)] - x))
      best = i;
  return best;
}

// Something in the lanes ahead: which lanes it covers and from when to when (seconds from now).
struct Obstruction {
  std::array<bool, 5> lanes{};
  float from = 0, to = 0;
  float cost = 0;  // > 0 a hit, < 0 a gain
};

// When the ship, heading from lane `c` to lane `j` one change at a time, touches lane `k`
// (seconds from now). A change takes `step`; the ship eases out fast, so it reaches into the next
// lane soon after its key acts and clears the lane it leaves only near the end of the move.
void Window(int c, int j, int k, float step, float& from, float& to) {
  // For a move from lane 0 to 2 with a step of 0.25 s, lane 0 is occupied from 0 to 0.13, lane 1
  // from 0.03 to 0.38, and lane 2 from 0.28 on.
  constexpr float kEnter = 0.03f, kLeave = 0.13f;
  const int n = std::abs(j - c);
  const int m = std::abs(k - c);
  const bool onPath = (j >= c) ? (k >= c && k <= j) : (k <= c && k >= j);
  if (!onPath) {
    // An inverted span: its start lies after the end of a finite obstruction, so PlanLane's
    // overlap test skips the lane.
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

glm::vec3 HalfExtents(const Collider* col) {
  if (!col) return glm::vec3(0.2f);
  glm::vec3 centre, half;
  col->WorldBounds(centre, half);
  return half;
}

}  // namespace

const Autoplay::Parts& Autoplay::PartsOf(const GameObject& go) {
  const ObjectId id = go.GetId();
  // A direct-mapped cache: indices 5 and 1029 share slot 5, and the later lookup overwrites the
  // earlier, so use the returned reference before the next call. The generation check catches an
  // index that now belongs to another object.
  Parts& p = parts_[id.index % parts_.size()];
  if (p.id.index == id.index && p.id.generation == id.generation) return p;
  p = Parts{};
  p.id = id;
  for (Component* c : go.Components()) {
    if (!p.collider) p.collider = dynamic_cast<const Collider*>(c);
    if (!p.spawned) p.spawned = dynamic_cast<const SpawnedObject*>(c);
    if (!p.enemy) p.enemy = dynamic_cast<const EnemyEntity*>(c);
    if (!p.collectable) p.collectable = dynamic_cast<const Collectable*>(c);
    if (!p.shot) p.shot = dynamic_cast<const ShootObject*>(c);
    p.portal = p.portal || dynamic_cast<const Portal*>(c);
  }
  return p;
}

Autoplay* AddAutoplay(Engine& engine) { return engine.AddSystem(std::make_unique<Autoplay>()); }

void Autoplay::Tap() {
  const glm::vec2 screen = Input::ScreenSize();
  ScriptedInput::Tap(screen * 0.5f, kBotFinger);
  ++stats_.shots;
}

void Autoplay::Press(Key key) {
  ScriptedInput::TapKey(key, 1);
  if (key == Key::LeftArrow || key == Key::RightArrow) ++stats_.laneChanges;
  if (key == Key::UpArrow) ++stats_.specials;
  if (key == Key::DownArrow) ++stats_.shields;
}

void Autoplay::EndFrame(Engine& engine) {
  const GameState state = GameStateManager::GameState.Value();
  if (!active || (state != GameState::Playing && state != GameState::Tutorial)) return;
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
  if (now < nextDecision_) return;
  nextDecision_ = now + decisionInterval;
  Decide(*ship, *spawner, now);
}

void Autoplay::Decide(FriendlyEntity& ship, const Spawner& spawner, double now) {
  const glm::vec3 pos = ship.GetTransform().Position();
  const float v = std::max(ship.GetMovementSpeed(), 0.5f);
  const float horizon = v * horizonSeconds;
  const bool playing = GameStateManager::GameState.Value() == GameState::Playing;
  const int current = moving_ ? NearestLane(moveTarget_) : NearestLane(pos.x);
  // One lane change: the frames the key takes to act, the move, and the frame its routine ends in.
  const float step = ship._timeToMoveSideways + 4.0f / 60.0f;

  const float health = ship._currentHealth / std::max(1.0f, ship._defaultHealth);
  // The fitted weapons stay for the ship's life: looked up once.
  if (!primary_) primary_ = WeaponOn(ship._weaponObj);
  if (!special_) special_ = WeaponOn(ship._specialWeaponObj);
  Weapon* primary = primary_.Get();
  Weapon* special = special_.Get();
  const float primaryAmmo = primary ? primary->GetCurrentAmmo() : 0.0f;
  const float primaryFraction = primary ? primaryAmmo / std::max(1.0f, primary->GetMaximumAmmo()) : 1.0f;
  const float specialAmmo = special ? special->GetCurrentAmmo() : 0.0f;
  const float specialFraction = special ? specialAmmo / std::max(1.0f, special->GetMaximumAmmo()) : 1.0f;

  std::array<Obstruction, 48> found;
  std::size_t count = 0;
  auto add = [&](float x, float halfWidth, float from, float to, float cost) {
    if (count == found.size()) return;
    Obstruction& o = found[count++];
    for (std::size_t i = 0; i < 5; ++i) o.lanes[i] = std::abs(kLanes[i] - x) < halfWidth + kShipHalfWidth + kMargin;
    o.from = from;
    o.to = to;
    o.cost = cost;
  };

  // The nearest enemy ship or boss ahead, to shoot at.
  const GameObject* target = nullptr;
  float targetHalfWidth = 0, targetDz = kNever;
  // The nearest breakable obstacle ahead in each lane, to shoot when it cannot be avoided.
  std::array<float, 5> blockerInLane;
  blockerInLane.fill(kNever);

  for (const Ref<GameObject>& parentRef :
       {spawner._spawnedEnemies, spawner._spawnedCollectables, spawner._spawnedPortal}) {
    const GameObject* parent = parentRef.Get();
    if (!parent) continue;
    const Transform& pt = parent->GetTransform();
    for (std::size_t i = 0; i < pt.ChildCount(); ++i) {
      const GameObject* go = pt.Child(i)->GetGameObject();
      if (!go->IsActiveSelf()) continue;
      const Parts& parts = PartsOf(*go);
      const glm::vec3 p = go->GetTransform().Position();
      const float dz = p.z - pos.z;
      const EnemyEntity* enemy = parts.enemy;
      if (!enemy && dz > horizon + 1.0f) continue;
      const glm::vec3 half = HalfExtents(parts.collider);
      if (enemy && enemy->_subClass != EnemyEntity::SubClass::Environment) {
        if (dz > 0.3f && dz < targetDz) {
          target = go;
          targetDz = dz;
          targetHalfWidth = half.x;
        }
        continue;
      }
      if (dz + half.z < -kShipHalfLength || dz - half.z > horizon) continue;
      const float from = std::max(0.0f, (dz - half.z - kShipHalfLength) / v);
      const float to = (dz + half.z + kShipHalfLength) / v;
      const SpawnedObject* so = parts.spawned;
      const float x = (so && playing) ? p.x - so->_movementSpeed * from : p.x;
      if (const Collectable* c = parts.collectable) {
        float gain = 0;
        switch (c->_collectableType) {
          case Collectable::CollectableType::Score:
            gain = 6.0f + 1.5f * static_cast<float>(c->_value);
            break;
          case Collectable::CollectableType::Health:
            gain = health < 1.0f ? 4.0f + 14.0f * (1.0f - health) : 0.5f;
            break;
          case Collectable::CollectableType::StandardAmmo:
            gain = primary ? 2.0f + 8.0f * (1.0f - primaryFraction) : 0.0f;
            break;
          case Collectable::CollectableType::SpecialAmmo:
            gain = special ? 2.0f + 6.0f * (1.0f - specialFraction) : 0.0f;
            break;
          case Collectable::CollectableType::Shield:
            gain = ship._currentShield < ship._defaultShield
                       ? 3.0f + 6.0f * (1.0f - ship._currentShield / std::max(1.0f, ship._defaultShield))
                       : 0.5f;
            break;
        }
        add(x, half.x, from, to, -gain);
        continue;
      }
      if (parts.portal) {
        add(x, half.x, from, to, -4.0f);
        continue;
      }
      if (!so || !enemy) continue;
      float cost = 0;
      switch (so->_ObjectType) {
        case SpawnedObject::ObjectType::InstaDeath:
          cost = 10000.0f;
          break;
        case SpawnedObject::ObjectType::Enemy:
        case SpawnedObject::ObjectType::ForceField: {
          // Health lost matters more the less of it is left.
          const float frac = so->_damageCaused / std::max(1.0f, ship._currentHealth);
          cost = 60.0f + 400.0f * frac;
          if (so->_ObjectType == SpawnedObject::ObjectType::Enemy && enemy->_currentHealth < 40 && dz > 1.2f) {
            for (std::size_t l = 0; l < 5; ++l)
              if (std::abs(kLanes[l] - x) < half.x + kShipHalfWidth + kMargin)
                blockerInLane[l] = std::min(blockerInLane[l], dz);
          }
          break;
        }
        default:
          continue;
      }
      add(x, half.x, from, to, cost);
    }
  }

  // Enemy fire on its way: scan the loose shots only while something can shoot.
  float incomingInLane = kNever;  // seconds until an enemy shot reaches the ship's own lane
  if (target || spawner._bossBattle) {
    for (GameObject* root : Engine::Get().ActiveScene().Roots()) {
      if (!root->IsActiveSelf()) continue;
      const ShootObject* shot = PartsOf(*root).shot;
      if (!shot || shot->_localisedSpawn || !shot->IsShot()) continue;
      const Entity* owner = shot->Source();
      if (owner && !owner->IsEnemy()) continue;
      const Transform& st = root->GetTransform();
      const glm::vec3 dir = st.Forward() * shot->_shootSpeed;
      const float closing = v - dir.z;
      const float dz = st.Position().z - pos.z;
      if (closing <= 0.1f || dz < -kShipHalfLength) continue;
      const float t = std::max(0.0f, dz / closing);
      if (t > 1.5f) continue;
      const float x = st.Position().x + dir.x * t;
      add(x, 0.06f, std::max(0.0f, t - 0.06f), t + 0.06f, 45.0f + 100.0f * (1.0f - health));
      if (std::abs(x - pos.x) < 0.06f + kShipHalfWidth + kMargin) incomingInLane = std::min(incomingInLane, t);
    }
  }

  // The plan: the lane whose path costs least and gains most.
  int best = current;
  float bestScore = -kNever, bestCost = 0, bestFirstHit = kNever;
  for (int j = 0; j < 5; ++j) {
    float cost = 0, gain = 0, firstHit = kNever;
    for (std::size_t o = 0; o < count; ++o) {
      const Obstruction& ob = found[o];
      for (int k = 0; k < 5; ++k) {
        if (!ob.lanes[static_cast<std::size_t>(k)]) continue;
        float from, to;
        Window(current, j, k, step, from, to);
        if (ob.to < from || ob.from > to) continue;
        if (ob.cost > 0) {
          cost += ob.cost;
          firstHit = std::min(firstHit, ob.from);
        } else if (k == j) {
          gain -= ob.cost;
        }
        break;  // one obstruction counts once per plan
      }
    }
    float score = gain - cost - 0.6f * static_cast<float>(std::abs(j - current));
    if (target) {
      const float tx = target->GetTransform().Position().x;
      if (std::abs(kLanes[static_cast<std::size_t>(j)] - tx) < targetHalfWidth + 0.05f) score += 8.0f;
    }
    if (j == 0 || j == 4) score -= 0.3f;  // outer lanes leave one way out
    if (score > bestScore + 1e-4f || (std::abs(score - bestScore) <= 1e-4f && j == current)) {
      bestScore = score;
      best = j;
      bestCost = cost;
      bestFirstHit = firstHit;
    }
  }

  if (best != current && !moving_) {
    const int next = current + (best > current ? 1 : -1);
    Press(best > current ? Key::RightArrow : Key::LeftArrow);
    moving_ = true;
    moveTarget_ = kLanes[static_cast<std::size_t>(next)];
    moveUntil_ = now + static_cast<double>(ship._timeToMoveSideways) + 5.0 / 60.0;
  }

  // Primary fire: at the enemy ahead when lined up with it, else at a breakable obstacle that the
  // plan runs into.
  if (primary && primaryAmmo >= 1.0f && now >= nextShot_) {
    bool fire = false;
    if (target && targetDz < 16.0f) {
      const float tx = target->GetTransform().Position().x;
      fire = std::abs(tx - pos.x) < targetHalfWidth + 0.08f || primary->_homingMissile;
    }
    const float blocker = blockerInLane[static_cast<std::size_t>(best)];
    if (!fire && bestCost > 0 && blocker < 9.0f && best == current) fire = true;
    if (fire) {
      Tap();
      nextShot_ = now + 0.2;
    }
  }

  // Secondary fire at enemy ships and bosses.
  if (special && specialAmmo >= 1.0f && target && targetDz < 14.0f && now >= nextSpecial_) {
    const float tx = target->GetTransform().Position().x;
    if (std::abs(tx - pos.x) < targetHalfWidth + 0.05f) {
      Press(Key::UpArrow);
      nextSpecial_ = now + 1.8;
    }
  }

  // Shield: when a hit is coming that the plan cannot steer clear of (an instant-death object is
  // never taken on purpose, and no shield would help against it).
  if (!ship._shieldActivated && ship._shieldUnlocked && ship._currentShield > 0.2f * ship._defaultShield &&
      now >= nextShield_) {
    const bool hitComing = (bestCost > 0 && bestCost < 10000.0f && bestFirstHit < 0.5f) || incomingInLane < 0.45f;
    if (hitComing) {
      Press(Key::DownArrow);
      nextShield_ = now + 0.6;
    }
  }
}

}  // namespace starvane
