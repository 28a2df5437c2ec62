/*
 * Fills the play field with copies of templates from the object pool. On the Highway, obstacles,
 * collectables, portals, enemy ships and bosses each have a routine that ends by starting a fresh
 * instance of itself, and they keep out of each other's way through shared flags such as
 * _enemySpawned and _bossBattle. In Invaders, the blockades and the formation are laid out once
 * during the intro, while bonus ships keep coming. Destruction events clear the flags, and the
 * routines also check whether a ship or boss has gone without dying. Awake must publish the static
 * pointers before other code can reach the spawner through them.
 */
#include "levels/Spawner.h"

#include <algorithm>
#include <array>

#include "flow/Environment.h"
#include "flow/EnvironmentEnemy.h"
#include "levels/EnemyInvadersControl.h"
#include "levels/Lanes.h"
#include "platform/physics/Physics.h"
#include "progress/ScoreManager.h"
#include "ships/BonusInvadersEnemy.h"
#include "ships/Collectable.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"
#include "ships/HighwayBoss.h"
#include "ships/SpawnedObject.h"

namespace starvane {
namespace {

// Templates are dormant, so their components are looked up including inactive ones.
template <class T>
T* OnTemplate(const GameObject* tpl) {
  return tpl ? tpl->GetComponentInChildren<T>(true) : nullptr;
}

// Climbs from the candidate towards its root, so the cost depends on its depth and not on the size
// of the tree below `root`. Neither a null candidate nor a missing hit at the top is an error in
// the same way: the candidate must exist, while running out of parents just gives false.
bool IsDescendantOrSelf(const GameObject* candidate, const GameObject* root) {
  for (const Transform* t = &candidate->GetTransform(); t; t = t->Parent())
    if (t->GetGameObject() == root) return true;
  return false;
}

}  // namespace

// Engine steps and subscriptions

void Spawner::Awake() {
  Engine::Get().SetTargetFrameRate(60);
  // The same object serves under three roles, and OnDestroy takes each of them back.
  instance = this;
  PlayField::current = this;
  GameControl::_winHold = this;
  if (session::Highway())
    if (FriendlyEntity* f = Engine::Get().FindObjectOfType<FriendlyEntity>()) _player = f->GetGameObject();
}

void Spawner::OnEnable() {
  // Each Join here has its Leave in OnDisable; a new subscription needs both, or events would
  // still reach a disabled spawner.
  EnemyEntity::onShipDestroyedE.Join<&Spawner::SetBattleStatus>(this);
  GameControl::onShipSpawned.Join<&Spawner::SetPlayer>(this);
  Entity::onDestroyedE.Join<&Spawner::BossDestroyed>(this);
}

void Spawner::OnDisable() {
  EnemyEntity::onShipDestroyedE.Leave<&Spawner::SetBattleStatus>(this);
  GameControl::onShipSpawned.Leave<&Spawner::SetPlayer>(this);
  Entity::onDestroyedE.Leave<&Spawner::BossDestroyed>(this);
}

void Spawner::Start() {
  // Other game types start no routines from here.
  switch (session::Type()) {
    case GameControl::GameType::Highway:
      if (FriendlyEntity* f = Engine::Get().FindObjectOfType<FriendlyEntity>()) _player = f->GetGameObject();
      ConfigureLaneSpawns();
      break;
    case GameControl::GameType::Invaders:
      if (FriendlyEntity* f = Engine::Get().FindObjectOfType<FriendlyEntity>()) _player = f->GetGameObject();
      ConfigureInvadersSpawns();
      break;
    default:
      break;
  }
}

void Spawner::Update() {
  if (!InPlay()) return;
  const double dt = Time::DeltaTime();
  RunCounters& c = _counters;
  c.playSeconds += dt;
  if (_bossBattle) c.bossBattleSeconds += dt;
  c.sinceObstacle += dt;
  // Updated every frame and not just when an obstacle arrives, so a gap that is still open counts
  // too. Obstacles at 2 s and 9 s of play give at least 7.
  c.longestWithoutObstacle = std::max(c.longestWithoutObstacle, c.sinceObstacle);
}

// Clearing the flag lets a waiting SpawnEnemy begin its next countdown and a waiting SpawnBoss
// begin its battle.
void Spawner::SetBattleStatus() {
  // A wreck hit again before it is removed dies again: counted once.
  if (_enemySpawned) ++_counters.enemyShipsDestroyed;
  _enemySpawned = false;
}

// Called for each object placed; the callers count the wave itself separately, once.
void Spawner::ObstaclePlaced() {
  ++_counters.obstacles;
  _counters.sinceObstacle = 0;
}

void Spawner::OnDestroy() {
  // The scene ends with its spawner; the controller outlives both and must not reach a dead one.
  if (instance.Value() == this) instance = nullptr;
  // The comparison with `this` matters when another spawner has registered itself in the meantime:
  // its pointer must survive the end of this one.
  if (PlayField::current.Value() == this) PlayField::current = nullptr;
  if (GameControl::_winHold.Value() == this) GameControl::_winHold = nullptr;
}

void Spawner::SetPlayer(FriendlyEntity* entity) {
  // The first ship stays the player; a later one is taken only when the reference is empty.
  if (!_player && entity) _player = entity->GetGameObject();
}

// Clearing the lanes

void Spawner::DestroyAllObjects() {
  Spawner* s = instance;
  if (!s) return;
  // Obstacles, enemy ships and bosses share this parent, so ships and bosses that carry a
  // SpawnedObject go as well. The flags are not touched here: EnemyShipLeftPlay and BossBattleOver
  // notice the inactive objects and release the lanes.
  IterateAndDestroyObjects(s->_spawnedEnemies.Get());
  IterateAndDestroyObjects(s->_spawnedCollectables.Get());
  IterateAndDestroyObjects(s->_spawnedPortal.Get());
}

void Spawner::IterateAndDestroyObjects(GameObject* parent) {
  if (!parent) return;
  // Collected first: handing a copy back changes the active set being walked.
  static std::vector<SpawnedObject*> found;
  // The buffer is static and shared by all calls, so nothing reached from Unspawn may call this
  // function again while the loop runs.
  found.clear();
  parent->GetComponentsInChildren<SpawnedObject>(found);
  for (SpawnedObject* o : found) ObjectPoolManager::Unspawn(o->GetGameObject());
  found.clear();
}

// Choices

float Spawner::GetNewPercentageValue(float value) const {
  // Both cuts are percentages of `value`, and the smaller one applies. With 2 percent a level and
  // a threshold of 50, a value of 4 becomes 4 - min(0.4, 2) = 3.6 at level 5, and from level 25 on
  // it stays at 2.
  const float a = percentageIncreaseInSpawn * static_cast<float>(session::Level()) * value / 100.0f;
  const float b = percentageIncreaseInSpawnMaximumThreshold * value / 100.0f;
  return value - std::min(a, b);
}

GameObject* Spawner::GetObjectForLevel(const std::vector<Ref<GameObject>>& objs) const {
  const float level = static_cast<float>(session::Level());
  auto fits = [level](const GameObject* tpl) {
    const EnemyEntity* e = tpl ? tpl->GetComponent<EnemyEntity>() : nullptr;
    return e && e->_minimumLevelToSpawn <= level;
  };
  // Drawing until a template fits would never end when none does.
  if (std::none_of(objs.begin(), objs.end(), [&](const Ref<GameObject>& r) { return fits(r.Get()); })) return nullptr;
  const int n = static_cast<int>(objs.size());
  // Redrawing gives every fitting entry the same chance, and a template listed twice gets double.
  // The test above guarantees that the loop can end.
  for (;;) {
    GameObject* tpl = objs[static_cast<std::size_t>(Random::Range(0, n))].Get();
    if (fits(tpl)) return tpl;
  }
}

GameObject* Spawner::RandomCollectable(const std::vector<Ref<GameObject>>& objs) const {
  if (objs.empty()) return nullptr;
  // One draw is compared with all the chances, so it sets the bar for the whole list. With chances
  // 0.9, 0.5 and 0.2, a draw of 0.4 leaves the first two, and each is then picked half the time.
  const float r = Random::Range(0.0f, 1.0f);
  // At most a handful of templates: count first, then pick the k-th candidate, without a list.
  int count = 0;
  for (const Ref<GameObject>& o : objs) {
    const Collectable* c = OnTemplate<Collectable>(o.Get());
    if (c && c->_chanceOfSpawning > r) ++count;
  }
  // The draw can lie above every chance; the first entry is then the fallback, which makes the
  // order of the list matter.
  if (count == 0) return objs.front().Get();
  int k = Random::Range(0, count);
  // Has to repeat the first pass's test with the same `r`, or `k` would no longer match the count.
  for (const Ref<GameObject>& o : objs) {
    const Collectable* c = OnTemplate<Collectable>(o.Get());
    if (c && c->_chanceOfSpawning > r && k-- == 0) return o.Get();
  }
  return objs.front().Get();
}

bool Spawner::CompatibleWithEnvironment(const GameObject* tpl) const {
  const Environment* env = Environment::instance;
  const EnvironmentScene* active = env ? env->_activeEnvironmentScene.Get() : nullptr;
  // Without an environment shown there is nothing to be compatible with; a hazard that lists no
  // environments is not restricted to any.
  if (!active) return true;
  const EnvironmentEnemy* ee = tpl ? tpl->GetComponent<EnvironmentEnemy>() : nullptr;
  if (!ee) return true;
  for (const Ref<EnvironmentScene>& s : ee->_compatibleEnvironments)
    if (s.Get() == active) return true;
  return false;
}

// SpawnDifferences asks this before it redraws within the same frame; without a fitting entry
// those redraws would never stop.
bool Spawner::AnyObstacleFits(const std::vector<Ref<GameObject>>& objs) const {
  const float level = static_cast<float>(session::Level());
  for (const Ref<GameObject>& r : objs) {
    const GameObject* tpl = r.Get();
    const EnemyEntity* e = tpl ? tpl->GetComponent<EnemyEntity>() : nullptr;
    if (e && e->_minimumLevelToSpawn <= level && CompatibleWithEnvironment(tpl)) return true;
  }
  return false;
}

GameObject* Spawner::GetBossTemplate() const {
  const EnvironmentScene* scene = Engine::Get().FindObjectOfType<EnvironmentScene>();
  if (!scene) return nullptr;
  const float level = static_cast<float>(session::Level());
  auto allowed = [level](const Ref<GameObject>& r) {
    const EnemyEntity* e = OnTemplate<EnemyEntity>(r.Get());
    return e && e->_minimumLevelToSpawn <= level;
  };
  const int variants =
      static_cast<int>(std::count_if(scene->_bossVariants.begin(), scene->_bossVariants.end(), allowed));
  // The level limit applies to the variants only; the environment's own boss is returned without
  // that test.
  if (variants == 0) return scene->_boss.Get();
  // The environment's own boss stays one of the draws.
  int k = Random::Range(0, variants + (scene->_boss ? 1 : 0));
  // The index moves only past allowed variants. With two of them and an own boss, k is 0, 1 or 2:
  // the first two values pick a variant, while 2 runs through the loop and falls to the own boss.
  for (const Ref<GameObject>& v : scene->_bossVariants)
    if (allowed(v) && k-- == 0) return v.Get();
  return scene->_boss.Get();
}

bool Spawner::FitsFight(const GameObject* tpl) const {
  // Small hazards that a hit hurts, never a lane-wide block or an instant death: the fight is the
  // danger, the obstacle keeps the player moving.
  const EnemyEntity* e = tpl ? tpl->GetComponent<EnemyEntity>() : nullptr;
  const SpawnedObject* so = tpl ? tpl->GetComponent<SpawnedObject>() : nullptr;
  return e && so && !so->_largeObj && e->_minimumLevelToSpawn <= static_cast<float>(session::Level()) &&
         (so->_ObjectType == SpawnedObject::ObjectType::Enemy ||
          so->_ObjectType == SpawnedObject::ObjectType::ForceField) &&
         CompatibleWithEnvironment(tpl);
}

GameObject* Spawner::FightObstacle(const std::vector<Ref<GameObject>>& objs) const {
  int count = 0;
  // A bool adds 0 or 1, so this counts the fitting templates; the second loop then walks to the
  // k-th of them without building a list.
  for (const Ref<GameObject>& o : objs) count += FitsFight(o.Get());
  if (count == 0) return nullptr;
  int k = Random::Range(0, count);
  for (const Ref<GameObject>& o : objs)
    if (FitsFight(o.Get()) && k-- == 0) return o.Get();
  return nullptr;
}

GameObject* Spawner::SupplyCollectable(const std::vector<Ref<GameObject>>& objs) const {
  // By the spawn chances, as every wave, but among what keeps a fighter going.
  auto supply = [](const GameObject* tpl) {
    const Collectable* c = OnTemplate<Collectable>(tpl);
    return c && c->_collectableType != Collectable::CollectableType::Score;
  };
  const float r = Random::Range(0.0f, 1.0f);
  int count = 0, supplies = 0;
  for (const Ref<GameObject>& o : objs) {
    if (!supply(o.Get())) continue;
    ++supplies;
    count += OnTemplate<Collectable>(o.Get())->_chanceOfSpawning > r;
  }
  if (supplies == 0) return nullptr;
  // When the draw beats every chance, all supplies become candidates. With chances 0.6 and 0.3, a
  // draw of 0.4 leaves only the first, while 0.7 leaves none and so picks either one evenly.
  const bool byChance = count > 0;
  int k = Random::Range(0, byChance ? count : supplies);
  for (const Ref<GameObject>& o : objs) {
    if (!supply(o.Get())) continue;
    if (byChance && !(OnTemplate<Collectable>(o.Get())->_chanceOfSpawning > r)) continue;
    if (k-- == 0) return o.Get();
  }
  return nullptr;
}

// Placement

bool Spawner::InPlay() const { return session::PlayingOrTutorial(); }

// Gives 0 without a player, which looks like a real position; the Highway routines therefore test
// _player before they place anything.
float Spawner::PlayerZ() const {
  const GameObject* p = _player.Get();
  return p ? p->GetTransform().Position().z : 0.0f;
}

// Null means that nothing was placed, and callers count only what comes back. The copy keeps the
// template's rotation.
GameObject* Spawner::Place(const GameObject* tpl, const glm::vec3& position, GameObject* parent) {
  if (!tpl) return nullptr;
  GameObject* copy = ObjectPoolManager::Spawn(tpl, position, tpl->GetTransform().Rotation());
  if (copy && parent) copy->GetTransform().SetParent(&parent->GetTransform(), true);
  return copy;
}

GameObject* Spawner::PlaceShip(const GameObject* tpl, const glm::vec3& position, GameObject* parent) {
  GameObject* copy = tpl ? ObjectPoolManager::Spawn(tpl, position, tpl->GetTransform().Rotation()) : nullptr;
  if (!copy) return nullptr;
  // The first EnemyEntity found in the copy is given the one on the copy's root, which is null
  // when the root has none. Done for every copy, straight after it leaves the pool.
  if (EnemyEntity* body = copy->GetComponentInChildren<EnemyEntity>())
    body->SetEntityType(copy->GetComponent<EnemyEntity>());
  if (parent) copy->GetTransform().SetParent(&parent->GetTransform(), true);
  return copy;
}

// `wave` lists the objects placed earlier in the same wave and `waveCount` how many of its entries
// are filled. Entries may be null, and a null `obj` is ignored, so callers can pass on the result
// of Place untested.
void Spawner::CheckDistance(GameObject* obj, GameObject* const* wave, int waveCount) {
  if (!obj) return;
  Transform& t = obj->GetTransform();
  const glm::vec3 p = t.Position();
  const OverlapResults overlaps = Physics::OverlapSphere(p, _aoeRadius);
  // The placed object's own colliders always overlap it, and the other pick-ups of its wave sit
  // in the lanes beside it by design: only something else is a reason to move.
  auto ours = [&](const GameObject* go) {
    if (IsDescendantOrSelf(go, obj)) return true;
    for (int i = 0; i < waveCount; ++i)
      if (wave[i] && IsDescendantOrSelf(go, wave[i])) return true;
    return false;
  };
  const bool crowded =
      std::any_of(overlaps.begin(), overlaps.end(), [&](const Collider* c) { return !ours(c->GetGameObject()); });
  // One step of 2 units further ahead; the new spot is not tested again.
  if (crowded) t.SetPosition(glm::vec3(p.x, 0.0f, p.z + 2.0f));
}

// Highway routines

void Spawner::ConfigureLaneSpawns() {
  // The routines keep a pointer to the list, which works because the list is a member and outlives
  // them. An empty list starts no routine, as a draw from it would have no valid index. Of the
  // intervals, only this one is shortened by the level, once, when the routine starts.
  if (!EnemyObjects.empty())
    StartRoutine(SpawnDifferences(nullptr, &EnemyObjects, _spawnedEnemies, GetNewPercentageValue(enemyTimeMin),
                                  GetNewPercentageValue(enemyTimeMax), SpawnIdentifier::Enemy));
  if (!CollectableObjects.empty())
    StartRoutine(SpawnCollectable(nullptr, &CollectableObjects, _spawnedCollectables, collectableTimeMin,
                                  collectableTimeMax, SpawnIdentifier::Collectable));
  if (!PortalObjects.empty())
    StartRoutine(
        SpawnPortal(nullptr, &PortalObjects, _spawnedPortal, portalTimeMin, portalTimeMax, SpawnIdentifier::Portal));
  if (!EnemyShipObjects.empty())
    StartRoutine(SpawnEnemy(nullptr, &EnemyShipObjects, _spawnedEnemies, enemyShipTimeMin, enemyShipTimeMax,
                            SpawnIdentifier::Enemy));
  // Bosses belong to real runs, not to the lanes tutorial.
  if (!session::In(GameState::Tutorial))
    StartRoutine(SpawnBoss(_bossFirstSpawnTime > 0 ? _bossFirstSpawnTime : _bossSpawnTime));
}

const Spawner::WavePattern* Spawner::DrawPattern() {
  const float level = static_cast<float>(session::Level());
  bool any = false;
  for (const WavePattern& p : _wavePatterns) any = any || p.minimumLevel <= level;
  // Without a pattern for the level no draw is made: the coin layout's draws stay as they are.
  if (!any) return nullptr;
  // The draw is held against a running sum of the chances, so what they leave short of 1 is the
  // chance of the coin layout. With 0.2 and 0.3, a draw of 0.35 takes the second pattern and 0.6
  // takes none.
  const float r = Random::Range(0.0f, 1.0f);
  float sum = 0;
  for (const WavePattern& p : _wavePatterns) {
    if (p.minimumLevel > level) continue;
    // With a chance of 0.1, 0.05 more per level, a maximum of 0.3 and minimum level 2, the pattern
    // weighs 0.2 at level 4 and 0.3 from level 6 on.
    sum += std::min(p.maximumChance, p.chance + p.chancePerLevel * (level - p.minimumLevel));
    if (r < sum) return &p;
  }
  return nullptr;
}

void Spawner::PlacePattern(const WavePattern& pattern, const GameObject* tpl, GameObject* parent) {
  const int shift = pattern.rotate ? Random::Range(0, Lanes::count) : 0;
  const bool mirror = Random::Range(0, 2) == 1;
  const float z = PlayerZ() + 10.0f;
  bool placed = false;
  // A row without any bit set ends the pattern, so an empty row cannot be used as a gap between
  // two others.
  for (std::size_t row = 0; row < pattern.rows.size() && pattern.rows[row]; ++row)
    for (int lane = 0; lane < Lanes::count; ++lane) {
      // Rotation chooses which bit is read, and mirroring then chooses where it lands. With a
      // shift of 2, lane 4 reads bit 1; mirrored, its obstacle stands in lane 0, at x = -1.
      const int bit = (lane + shift) % Lanes::count;
      if (!(pattern.rows[row] & (1u << bit))) continue;
      const int at = mirror ? Lanes::count - 1 - lane : lane;
      if (Place(tpl, glm::vec3(Lanes::X(at), 0.0f, z + pattern.rowGap * static_cast<float>(row)), parent)) {
        ObstaclePlaced();
        placed = true;
      }
    }
  // Adds 1 when at least one obstacle was really placed, whatever the number of rows.
  _counters.obstacleWaves += placed;
}

// `tpl` must not be null; SpawnDifferences tests it before the call.
void Spawner::PlaceObstacleWave(const GameObject* tpl, GameObject* parent) {
  const bool large = [&] {
    const SpawnedObject* so = tpl->GetComponent<SpawnedObject>();
    return so && so->_largeObj;
  }();
  // A large object does not use patterns and goes straight to the coin layout, which places it at
  // most once.
  if (!large)
    if (const WavePattern* pattern = DrawPattern()) {
      PlacePattern(*pattern, tpl, parent);
      return;
    }
  const float z = PlayerZ() + 10.0f;
  bool laneLeftEmpty = false, placed = false;
  for (int i = 0; i < Lanes::count; ++i) {
    const int coin = Random::Range(0, 2);
    // Keeps a way through: when lanes 0 to 3 are all filled, the wave ends before lane 4, whatever
    // its coin. Coins 1, 1, 0, 1, 1 leave lane 2 open, so there the last lane may be filled.
    if (i == Lanes::count - 1 && !laneLeftEmpty) break;
    if (coin == 0 || _spawnedBigObj) {
      laneLeftEmpty = true;
      continue;
    }
    if (Place(tpl, glm::vec3(Lanes::X(i), 0.0f, z), parent)) {
      ObstaclePlaced();
      placed = true;
    }
    // Makes the remaining lanes of this wave count as empty. The flag stays up until
    // SpawnDifferences clears it after its wait.
    if (large) _spawnedBigObj = true;
  }
  _counters.obstacleWaves += placed;
}

void Spawner::PlaceFightObstacle(const std::vector<Ref<GameObject>>& objs, GameObject* parent) {
  // Nothing is placed when no template suits a fight; otherwise one lane is taken and the other
  // four stay open.
  const GameObject* tpl = FightObstacle(objs);
  if (!tpl) return;
  const int lane = Random::Range(0, Lanes::count);
  if (Place(tpl, glm::vec3(Lanes::X(lane), 0.0f, PlayerZ() + 10.0f), parent)) {
    ObstaclePlaced();
    ++_counters.obstacleWaves;
  }
}

// The references are taken by value, since the routine lives on after the call that started it has
// returned.
Routine Spawner::SpawnDifferences(Ref<GameObject> _obj, const std::vector<Ref<GameObject>>* _objs,
                                  Ref<GameObject> _parent, float _min, float _max, SpawnIdentifier _id) {
  if (InPlay()) {
    _obj = GetObjectForLevel(*_objs);
    GameObject* tpl = _obj.Get();
    if (tpl && !CompatibleWithEnvironment(tpl) && AnyObstacleFits(*_objs)) {
      // Drawn again in this same frame by a fresh instance.
      StartRoutine(SpawnDifferences(_obj, _objs, _parent, _min, _max, _id));
      // The fresh instance carries on the cycle, so this one must end here; going on to the wait
      // would leave two loops running.
      co_return;
    }
    if (_player && FightHoldsLanes()) {
      // With _fightWaves off the lanes stay clear during a fight, but the cycle keeps its rhythm
      // and resumes afterwards.
      if (_fightWaves) PlaceFightObstacle(*_objs, _parent.Get());
    } else if (tpl && CompatibleWithEnvironment(tpl) && _player) {
      PlaceObstacleWave(tpl, _parent.Get());
    }
  }
  co_await WaitForSeconds(Random::Range(_min, _max));
  // Cleared after the wait and before the next instance, or a large object would block every later
  // coin wave.
  _spawnedBigObj = false;
  StartRoutine(SpawnDifferences(_obj, _objs, _parent, _min, _max, _id));
}

void Spawner::CollectablePlaced(const GameObject* copy) {
  if (!copy) return;
  ++_counters.collectables;
  // A negative time means that none has been placed yet, so only the first one is recorded.
  if (_counters.firstCollectableAt < 0) _counters.firstCollectableAt = _counters.playSeconds;
}

void Spawner::PlaceCollectableWave(const GameObject* tpl, GameObject* parent) {
  const float z = PlayerZ() + 10.0f;
  std::array<GameObject*, 2> wave{};
  int placed = 0;
  // Stops after two, going from the left. If the coins of lanes 0 and 1 both come up 1, the other
  // lanes are never drawn.
  for (int i = 0; i < Lanes::count && placed < 2; ++i) {
    if (Random::Range(0, 2) != 1) continue;
    GameObject* copy = Place(tpl, glm::vec3(Lanes::X(i), 0.0f, z), parent);
    // The copy is checked before it enters `wave`, so `placed` counts exactly its predecessors: 0
    // for the first, 1 for the second.
    CheckDistance(copy, wave.data(), placed);
    // A copy that could not be placed still uses up one of the two places; CheckDistance skips its
    // null entry.
    wave[static_cast<std::size_t>(placed++)] = copy;
    CollectablePlaced(copy);
  }
}

void Spawner::PlaceSupply(const std::vector<Ref<GameObject>>& objs, GameObject* parent) {
  const GameObject* tpl = SupplyCollectable(objs);
  if (!tpl) return;
  const int lane = Random::Range(0, Lanes::count);
  GameObject* copy = Place(tpl, glm::vec3(Lanes::X(lane), 0.0f, PlayerZ() + 10.0f), parent);
  CheckDistance(copy);
  CollectablePlaced(copy);
}

Routine Spawner::SpawnCollectable(Ref<GameObject> _obj, const std::vector<Ref<GameObject>>* _objs,
                                  Ref<GameObject> _parent, float _min, float _max, SpawnIdentifier _id) {
  if (InPlay()) {
    _obj = RandomCollectable(*_objs);
    if (_player && FightHoldsLanes()) {
      // The supply is drawn afresh from the list; the template chosen above is used only outside a
      // fight.
      if (_fightWaves) PlaceSupply(*_objs, _parent.Get());
    } else if (GameObject* tpl = _obj.Get(); tpl && _player) {
      PlaceCollectableWave(tpl, _parent.Get());
    }
  }
  co_await WaitForSeconds(Random::Range(_min, _max));
  StartRoutine(SpawnCollectable(_obj, _objs, _parent, _min, _max, _id));
}

Routine Spawner::SpawnPortal(Ref<GameObject> _obj, const std::vector<Ref<GameObject>>* _objs, Ref<GameObject> _parent,
                             float _min, float _max, SpawnIdentifier _id) {
  // Waits first, unlike obstacles and collectables, so no portal appears at the very start.
  co_await WaitForSeconds(Random::Range(_min, _max));
  if (InPlay()) {
    _obj = (*_objs)[static_cast<std::size_t>(Random::Range(0, static_cast<int>(_objs->size())))];
    // The flags are tested again once the wait is over: a battle or an announcement that began
    // during the 1.5 s still keeps the portal back.
    do {
      while (FightHoldsLanes()) co_await NextFrame();
      co_await WaitForSeconds(1.5f);
    } while (FightHoldsLanes());
    const int lane = Random::Range(0, Lanes::count);
    // The player and the state are tested again because the waits above may have outlasted the
    // run.
    if (_player && InPlay() && Place(_obj.Get(), glm::vec3(Lanes::X(lane), 0.0f, PlayerZ() + 7.5f), _parent.Get()))
      ++_counters.portals;
  }
  StartRoutine(SpawnPortal(_obj, _objs, _parent, _min, _max, _id));
}

bool Spawner::EnemyShipLeftPlay() const {
  // Set at placement: a ship handed back to the pool or destroyed without dying must not hold
  // the lanes (and the win) for the rest of the run.
  if (!_spawnedEnemyShip.RawId().generation) return false;
  // A dead reference means the ship was destroyed, an inactive one that it went back to the pool.
  // During the warning the reference has no generation yet and the ship counts as still in play.
  const EnemyEntity* ship = _spawnedEnemyShip.Get();
  return !ship || !ship->GetGameObject()->IsActiveInHierarchy();
}

Routine Spawner::SpawnEnemy(Ref<GameObject> _obj, const std::vector<Ref<GameObject>>* _objs, Ref<GameObject> _parent,
                            float _min, float _max, SpawnIdentifier _id) {
  // Ends in one of two ways: SetBattleStatus clears the flag when the ship is destroyed, or the
  // check below finds that it has left. The next countdown starts only then.
  while (_enemySpawned) {
    if (EnemyShipLeftPlay()) {
      _enemySpawned = false;
      ++_counters.enemyShipsLeft;
      break;
    }
    co_await WaitForSeconds(Time::DeltaTime());
  }
  co_await WaitForSeconds(Random::Range(_min, _max));
  // A boss battle is its own fight: the next ship is announced once it is over.
  while (_bossBattle) co_await NextFrame();
  if (InPlay()) {
    // Raised before the warning and not at placement, so that SpawnBoss already holds back during
    // the three seconds of the announcement.
    _enemySpawned = true;
    // Forgets the previous ship, which would otherwise make EnemyShipLeftPlay report the new one
    // as gone before it is placed.
    _spawnedEnemyShip.Reset();
    ++_counters.enemyShipsAnnounced;
    onEnemySpawningE.Raise(kEnemyWarning);
    co_await WaitForSeconds(3.0f);
    // The tutorial draws from all templates; elsewhere the level limits the choice, and the result
    // may be null.
    if (session::Is(GameControl::GameType::Tutorial))
      _obj = (*_objs)[static_cast<std::size_t>(Random::Range(0, static_cast<int>(_objs->size())))];
    else
      _obj = GetObjectForLevel(*_objs);
    // Tested again right before placing: the warning does not hold the run's state.
    GameObject* ship = _player && !_bossBattle && InPlay()
                           ? PlaceShip(_obj.Get(), glm::vec3(0.0f, 1.0f, PlayerZ() + 12.5f), _parent.Get())
                           : nullptr;
    EnemyEntity* body = ship ? ship->GetComponentInChildren<EnemyEntity>() : nullptr;
    if (body) {
      _spawnedEnemyShip = body;
      ++_counters.enemyShipsPlaced;
      if (_counters.firstEnemyShipAt < 0) _counters.firstEnemyShipAt = _counters.playSeconds;
      onEnemySpawnedE.Raise(body);
      CheckDistance(ship);
    } else {
      // Nothing could be placed (no player, no template for this level, the run is over): the
      // warning was empty.
      _enemySpawned = false;
    }
  }
  // Reached whether or not a ship was placed; the next instance first waits for a placed ship to
  // go.
  StartRoutine(SpawnEnemy(_obj, _objs, _parent, _min, _max, _id));
}

// Invaders layout

namespace {

float Constraints() {
  const GameControl* gc = GameControl::_instance;
  return gc ? gc->_gameInvadersMovementConstraints : 0.5f;
}

// The list must not be empty. The reference points into the list itself, so it lasts only as long
// as the list stays unchanged.
template <class T>
const T& Pick(const std::vector<T>& from) {
  return from[static_cast<std::size_t>(Random::Range(0, static_cast<int>(from.size())))];
}

}  // namespace

// These tests are what lets the routines call Pick on their lists without checking them again.
void Spawner::ConfigureInvadersSpawns() {
  if (!BlockadeObjects.empty()) StartRoutine(SpawnInvadersEnvironment());
  if (!EnemyShipObjects.empty()) StartRoutine(SpawnInvadersEnemies());
  if (!BonusEnemyShipObjects.empty()) StartRoutine(SpawnBonusEnemy());
}

Routine Spawner::SpawnInvadersEnvironment() {
  if (session::In(GameState::Intro)) {
    // The blockades stand one unit apart from the negative to the positive half-width: 2 gives
    // five, at -2, -1, 0, 1 and 2. They take the player's scale.
    const float p = session::PlayerScale();
    // The half-width is read again before every step.
    for (float x = -Constraints(); x <= Constraints(); x += 1.0f) {
      GameObject* copy =
          Place(Pick(BlockadeObjects).Get(), glm::vec3(x, 0.0f, _blockadeInvaderDistance), _spawnedEnvironments.Get());
      if (copy) copy->GetTransform().SetLocalScale(glm::vec3(p));
    }
  }
  co_await NextFrame();
}

Routine Spawner::SpawnInvadersEnemies() {
  if (session::In(GameState::Intro) && _minEnemyInvaderDistance <= _maxEnemyInvaderDistance) {
    int counter = 0;
    // The lower bound keeps the row loop finite: with a step of zero or less, z would never pass
    // the far limit.
    const float rowStep = std::max(0.05f, _invaderRowSpacing);
    // Centres the formation on x = 0. Five columns 0.5 apart run from -1 to 1.
    const float left = -0.5f * static_cast<float>(_invaderColumns - 1) * _invaderColumnSpacing;
    // Rows and columns by index, so float steps never drop the last one.
    for (int row = 0;; ++row) {
      const float z = _minEnemyInvaderDistance + static_cast<float>(row) * rowStep;
      // The small tolerance keeps a last row that rounding pushes just past the limit. From 2 to 4
      // in steps of 0.5 there are five rows.
      if (z > _maxEnemyInvaderDistance + 1e-4f) break;
      // Drawn once per row, so all the ships in a row are of one kind.
      const GameObject* tpl = Pick(EnemyShipObjects).Get();
      for (int col = 0; col < _invaderColumns; ++col) {
        const float x = left + static_cast<float>(col) * _invaderColumnSpacing;
        // The ship appears when the draw is above the value, so a higher value means fewer ships:
        // 0.2 fills about 80 percent of the places.
        if (!(Random::Range(0.0f, 1.0f) > _enemyInvaderSpawnChance)) continue;
        GameObject* copy = Place(tpl, glm::vec3(x, 0.0f, z), _spawnedEnemies.Get());
        EnemyEntity* root = copy ? copy->GetComponent<EnemyEntity>() : nullptr;
        if (!root) continue;
        root->ConfigureShipSize(copy);
        if (BoxCollider* box = copy->GetComponent<BoxCollider>()) box->size = glm::vec3(box->size.x, 1.0f, 1.0f);
        if (EnemyEntity* body = copy->GetComponentInChildren<EnemyEntity>()) body->SetEntityType(root);
        // Numbers follow the ships placed and not the grid, so they have no holes where a place
        // stayed empty.
        root->SetSpawnNumber(counter);
        // Hands the ship to the formation, which scales its health to the level; without a
        // controller in the scene this step is left out.
        if (EnemyInvadersControl* formation = EnemyInvadersControl::instance) formation->AddEnemyToSpawn(root);
        ++counter;
      }
    }
  }
  co_await NextFrame();
}

Routine Spawner::SpawnBonusEnemy() {
  co_await WaitForSeconds(Random::Range(bonusEnemyShipTimeMin, bonusEnemyShipTimeMax));
  if (session::In(GameState::Playing)) {
    const float c = Constraints();
    // Just behind the furthest row the layout allows, so the bonus ship does not cross the
    // formation's own rows. It starts beyond the right edge and the portal beyond the left.
    const float z = _maxEnemyInvaderDistance + 0.25f;
    GameObject* bonus =
        Place(Pick(BonusEnemyShipObjects).Get(), glm::vec3(c + 0.25f, 0.0f, z), _spawnedBonusEnemy.Get());
    if (BonusInvadersEnemy* b = bonus ? bonus->GetComponent<BonusInvadersEnemy>() : nullptr) b->_activated = true;
    if (!PortalObjects.empty())
      if (GameObject* portal =
              Place(Pick(PortalObjects).Get(), glm::vec3(-0.5f - c, 0.0f, z), _spawnedBonusEnemy.Get()))
        portal->GetTransform().SetLocalScale(glm::vec3(session::PlayerScale()));
  }
  // Starts again even when the game was not in play at that moment, so one missed turn does not
  // end the bonus ships.
  StartRoutine(SpawnBonusEnemy());
}

void Spawner::SpawnRandomCollectable(const Transform& _transform) {
  const GameObject* tpl = RandomCollectable(CollectableObjects);
  if (!tpl) return;
  // Half of the calls give nothing, whatever the collectable's own chance was.
  if (Random::Range(0, 2) == 0) return;
  GameObject* copy = ObjectPoolManager::Spawn(tpl, _transform.Position(), tpl->GetTransform().Rotation());
  Collectable* col = copy ? copy->GetComponentInChildren<Collectable>() : nullptr;
  const GameObject* player = _player.Get();
  FriendlyEntity* ship = player ? player->GetComponent<FriendlyEntity>() : nullptr;
  // Given to the player's ship at once, so it does not have to be flown into.
  if (col && ship) ship->ObtainCollectable(col);
}

// Boss encounter

Routine Spawner::SpawnBoss(float _time) {
  co_await WaitForSeconds(_time);
  // A battle begins in play, with the player known and no enemy ship announced or alive.
  co_await WaitUntil([this] { return InPlay() && _player && !_enemySpawned; });
  // Nothing suspends between here and setting _bossBattle, so SpawnEnemy cannot announce a ship in
  // between. Without a template the routine tries again after the normal interval.
  if (GameObject* tpl = GetBossTemplate()) {
    GameObject* copy = PlaceShip(tpl, glm::vec3(0.0f, 0.0f, PlayerZ() + 300.0f), _spawnedEnemies.Get());
    if (EnemyEntity* boss = copy ? copy->GetComponentInChildren<EnemyEntity>() : nullptr) {
      _bossBattle = true;
      // Must be set before the wait below, because BossBattleOver takes an empty reference as the
      // end of the battle.
      _spawnedBoss = boss;
      ++_counters.bossBattles;
      onEnemySpawningE.Raise(kBossWarning);
      onEnemySpawnedE.Raise(boss);
      co_await WaitUntil([this] { return BossBattleOver(); });
      // Needed for a boss that leaves or is removed without dying; after a kill BossDestroyed has
      // already done the same.
      _bossBattle = false;
      _spawnedBoss.Reset();
    }
  }
  // The interval runs from the end of the battle, so a long fight does not bring the next boss
  // closer.
  StartRoutine(SpawnBoss(_bossSpawnTime));
}

bool Spawner::BossBattleOver() const {
  const EnemyEntity* b = _spawnedBoss.Get();
  if (!_bossBattle || !b || !b->GetGameObject()->IsActiveInHierarchy()) return true;
  // A boss that gives up and flies off no longer fights: the lanes are free while it leaves.
  const HighwayBoss* hb = b->GetGameObject()->GetComponentInParent<HighwayBoss>();
  // Looked up through the parents, as the entity may sit below the object that carries the
  // HighwayBoss. Without one, the battle lasts until the entity is gone or BossDestroyed ends it.
  return hb && hb->GetPhase() == HighwayBoss::BossPhase::Leaving;
}

// Null outside a battle, and also as soon as BossDestroyed has handled the boss.
EnemyEntity* Spawner::GetActiveBoss() const { return _spawnedBoss.Get(); }

void Spawner::BossDestroyed(Entity* entity) {
  EnemyEntity* boss = _spawnedBoss.Get();
  // The event reports destroyed entities of other kinds too, so everything but the current boss is
  // turned away here.
  if (!boss || entity != boss) return;
  // Frees the lanes at once, before SpawnBoss wakes from its wait. The count below includes a boss
  // that blew itself up.
  _bossBattle = false;
  ++_counters.bossesDestroyed;
  // A wreck hit again before it is removed dies again: it pays once.
  _spawnedBoss.Reset();
  // Only a boss shot down pays; one that blew itself up gives nothing.
  if (boss->_currentHealth <= 0)
    if (const HighwayBoss* hb = boss->GetGameObject()->GetComponentInParent<HighwayBoss>())
      ScoreManager::ApplyCoins(hb->GetReward());
}

}  // namespace starvane
