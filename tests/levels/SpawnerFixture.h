#pragma once
// A small Highway scene for the spawner, enemy-ship and boss tests: the combat world with a player
// ship, the spawner's parents and tiny obstacle, pick-up, portal, enemy and boss templates built here.
#include <functional>
#include <string>
#include <vector>

#include "flow/EnvironmentEnemy.h"
#include "levels/Spawner.h"
#include "ships/CollectableFixture.h"
#include "ships/HighwayBoss.h"

namespace starvane::testing {

/// What the spawner announced and placed, with the game time of each event.
struct SpawnerLog {
  SpawnerLog() {
    Spawner::onEnemySpawningE.Join(warned_);
    Spawner::onEnemySpawnedE.Join(placed_);
  }
  ~SpawnerLog() {
    Spawner::onEnemySpawningE.Leave(warned_);
    Spawner::onEnemySpawnedE.Leave(placed_);
  }
  SpawnerLog(const SpawnerLog&) = delete;
  SpawnerLog& operator=(const SpawnerLog&) = delete;

  std::vector<std::pair<double, std::string>> warnings;
  std::vector<std::pair<double, Ref<EnemyEntity>>> ships;

 private:
  std::function<void(const std::string&)> warned_ = [this](const std::string& s) {
    warnings.emplace_back(Time::Now(), s);
  };
  std::function<void(EnemyEntity*)> placed_ = [this](EnemyEntity* e) { ships.emplace_back(Time::Now(), e); };
};

/// The combat world at game level 1 with a player ship, three parents and a spawner.
class SpawnerWorld {
 public:
  explicit SpawnerWorld(GameState state = GameState::Playing) : world(GameControl::GameType::Highway, state) {
    world.control->gameLevel = 1;
    // Far away, so that flying never wins a run unless a test asks for it.
    world.control->distanceMultiplier = 1e6f;
    world.control->SetDistance();
    enemies = world.engine.CreateObject("Enemies");
    collectables = world.engine.CreateObject("Collectables");
    portals = world.engine.CreateObject("Portals");
    environments = world.engine.CreateObject("Blockades");
  }

  /// The player's ship at the origin, flying forward at `speed`, with a primary weapon when `armed`.
  FriendlyEntity* MakePlayer(float speed = 0, bool armed = true) {
    GameObject* shot = world.ShotTemplate("PlayerShot", 20, 5, 5);
    GameObject* tpl =
        world.ShipTemplate<FriendlyEntity>("Player", 1, armed ? world.WeaponTemplate("Gun", shot) : nullptr);
    auto* f = tpl->GetComponent<FriendlyEntity>();
    EntityStat& st = f->_entityStats[0];
    st._defaultMovementSpeed = st._currentMovementSpeed = speed;
    st._speedIncrease = 0;
    player = world.PlaceAs<FriendlyEntity>(tpl);
    return player;
  }

  /// A spawner over the parents, set up by `configure` before it becomes live.
  Spawner* MakeSpawner(const std::function<void(Spawner&)>& configure = {}) {
    GameObject* go = world.engine.CreateObject("Spawner");
    go->SetActive(false);
    spawner = go->AddComponent<Spawner>();
    spawner->_spawnedEnemies = enemies;
    spawner->_spawnedCollectables = collectables;
    spawner->_spawnedPortal = portals;
    spawner->_spawnedEnvironments = environments;
    if (configure) configure(*spawner);
    go->SetActive(true);
    return spawner;
  }

  /// An obstacle: an environment enemy with a level gate, an environment list and a size flag.
  GameObject* Obstacle(const std::string& name, float minLevel = 1, bool large = false,
                       std::vector<EnvironmentScene*> envs = {}) {
    GameObject* t = world.HazardTemplate(name, SpawnedObject::ObjectType::Enemy, 1);
    t->GetComponent<EnemyEntity>()->_minimumLevelToSpawn = minLevel;
    t->GetComponent<SpawnedObject>()->_largeObj = large;
    if (!envs.empty()) {
      auto* ee = t->AddComponent<EnvironmentEnemy>();
      for (EnvironmentScene* s : envs) ee->_compatibleEnvironments.emplace_back(s);
    }
    return t;
  }
  /// A dark-matter pick-up with a spawn chance.
  GameObject* Pickup(const std::string& name, float chance = 1) {
    GameObject* t = PickupTemplate(world, name, Collectable::CollectableType::Score, 1);
    t->GetComponent<Collectable>()->_chanceOfSpawning = chance;
    return t;
  }
  /// A portal: a ring with a trigger and a Portal.
  GameObject* Gate(const std::string& name) {
    GameObject* t = world.engine.CreateTemplate(name);
    t->AddComponent<Portal>();
    auto* c = t->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = glm::vec3(0.4f, 0.4f, 0.1f);
    return t;
  }
  /// An enemy ship, armed with a gun firing `shotSpeed` shots when `armed`.
  GameObject* Raider(const std::string& name, float minLevel = 1, bool armed = false, float health = 10) {
    GameObject* t = world.EnemyTemplate(name, EnemyEntity::SubClass::Enemy, health);
    auto* e = t->GetComponent<EnemyEntity>();
    e->_minimumLevelToSpawn = minLevel;
    // The template says nothing about its side: the spawner makes the placed ship an enemy.
    e->_entityType = Entity::EntityType::Friendly;
    if (armed) e->_weaponObj = world.WeaponTemplate(name + "Gun", world.ShotTemplate(name + "Shot", 10, 1, 1));
    return t;
  }
  /// A boss of sub-class Boss with a HighwayBoss, armed when `armed`.
  GameObject* Boss(const std::string& name, float health = 30, bool armed = false) {
    GameObject* t = Raider(name, 1, armed, health);
    t->GetComponent<EnemyEntity>()->_subClass = EnemyEntity::SubClass::Boss;
    t->AddComponent<HighwayBoss>();
    return t;
  }
  /// A solid box in the world (something for the overlap test to find).
  GameObject* Blocker(glm::vec3 pos) {
    GameObject* go = world.engine.CreateObject("Blocker");
    go->GetTransform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = glm::vec3(0.2f);
    return go;
  }

  /// Active children of `parent`.
  static std::vector<GameObject*> Placed(GameObject* parent) {
    std::vector<GameObject*> out;
    const Transform& t = parent->GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i)
      if (GameObject* c = t.Child(i)->GetGameObject(); c->IsActiveSelf() && !c->IsDestroying()) out.push_back(c);
    return out;
  }
  /// Routines owned by the spawner, counted by stopping them (ends the spawner's work).
  std::size_t StopAndCountSpawnerRoutines() {
    const std::size_t before = world.engine.Routines().LiveCount();
    spawner->StopAllRoutines();
    return before - world.engine.Routines().LiveCount();
  }

  CombatWorld world;
  GameObject* enemies = nullptr;
  GameObject* collectables = nullptr;
  GameObject* portals = nullptr;
  GameObject* environments = nullptr;
  FriendlyEntity* player = nullptr;
  Spawner* spawner = nullptr;
};

/// A seed under which the first draws of a generator satisfy `wanted` (searched, so a test can
/// force a pattern of coin draws without reaching into the spawner).
inline std::uint64_t SeedWhere(const std::function<bool(RandomGenerator&)>& wanted) {
  for (std::uint64_t s = 1; s < 200000; ++s) {
    RandomGenerator g(s);
    if (wanted(g)) return s;
  }
  return 0;
}

}  // namespace starvane::testing
