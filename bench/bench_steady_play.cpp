// Steady Highway play, headless, with the real spawner: obstacle waves, pick-ups, portals and armed
// enemy ships are placed ahead of a player ship that fires without pause, shoots obstacles and ships
// down (each kill destroys the copy, so the next placement is a fresh copy) and flies on; lane
// objects left behind hand themselves back to the pool. Shots are plain copies that end after a hit
// or a time; sounds go through the audio manager. After a warm-up nothing may allocate: a heap
// allocation fails the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "flow/PerkManager.h"
#include "levels/Spawner.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "progress/ScoreManager.h"
#include "ships/Collectable.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/Portal.h"
#include "ships/SelfDeactivator.h"
#include "ships/ShootObject.h"
#include "ships/SpawnedObject.h"
#include "ships/Weapon.h"

using namespace starvane;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kShotLayer = 8;
constexpr glm::quat kIdentity(1, 0, 0, 0);

// Fires the ship's primary weapon every `interval` frames.
struct AutoFire : Component {
  STARVANE_COMPONENT(AutoFire)
  int interval = 6;
  int count = 0;
  void Update() override {
    if (++count >= interval) {
      count = 0;
      GetComponent<Entity>()->ShootWeapon();
    }
  }
};

// A lane object that the player has passed hands itself back to the pool.
struct LeftBehind : Component {
  STARVANE_COMPONENT(LeftBehind)
  void Update() override {
    const Spawner* spawner = Spawner::instance;
    const GameObject* player = spawner ? spawner->_player.Get() : nullptr;
    if (player && GetTransform().Position().z < player->GetTransform().Position().z - 2.0f)
      ObjectPoolManager::Unspawn(GetGameObject());
  }
};

// Counts enemy ships placed. The spawner announces the next ship only once the last one is gone, so
// the count says how many came and went.
struct ShipTally {
  ShipTally() { Spawner::onEnemySpawnedE.Join(placed_); }
  ~ShipTally() { Spawner::onEnemySpawnedE.Leave(placed_); }
  ShipTally(const ShipTally&) = delete;
  ShipTally& operator=(const ShipTally&) = delete;
  std::uint64_t placed = 0;

 private:
  std::function<void(EnemyEntity*)> placed_ = [this](EnemyEntity*) { ++placed; };
};

const AudioClip* Clip(const char* name, std::size_t samples) {
  const AudioClip* c = AudioLibrary::Shared().Find(name);
  return c ? c : AudioLibrary::Shared().Add(AudioClip(name, std::vector<float>(samples, 0.2f)));
}

// A Highway session at level 1 with a player ship, an audio manager and a spawner over its parents.
struct SteadyHighway {
  Engine engine{EngineConfig{.seed = 5}};
  FriendlyEntity* player = nullptr;
  Spawner* spawner = nullptr;
  GameObject* enemies = nullptr;

  SteadyHighway() {
    if (!engine.GetSystem<Input>()) engine.AddSystem(std::make_unique<Input>());
    if (!engine.GetSystem<AudioSystem>()) engine.AddSystem(CreateHeadlessAudioSystem());
    if (!engine.GetSystem<PhysicsWorld>()) engine.AddSystem(std::make_unique<PhysicsWorld>());
    Physics::IgnoreLayerCollision(kShotLayer, kShotLayer);

    auto* control = engine.CreateObject("GameControl")->AddComponent<GameControl>();
    control->_gameType = GameControl::GameType::Highway;
    control->gameLevel = 1;
    control->distanceMultiplier = 1e9f;  // the run is never won
    control->SetDistance();
    GameStateManager::GameState = GameState::Playing;
    engine.CreateObject("Score")->AddComponent<ScoreManager>();
    engine.CreateObject("Perks")->AddComponent<PerkManager>();

    // Sound objects end themselves once their clip has played, as the game's do.
    GameObject* soundTpl = engine.CreateTemplate("Sound");
    soundTpl->AddComponent<AudioSource>()->SetDestroyWhenFinished(true);
    GameObject* audio = engine.CreateObject("Audio");
    audio->SetActive(false);
    audio->AddComponent<AudioManager>()->_audioObj = soundTpl;
    audio->AddComponent<AudioSource>();
    audio->SetActive(true);

    const AudioClip* zap = Clip("steady-zap", 2205);
    const AudioClip* hitClip = Clip("steady-hit", 4410);
    const AudioClip* chime = Clip("steady-chime", 8820);

    GameObject* spark = engine.CreateTemplate("Spark");
    spark->AddComponent<SelfDeactivator>()->duration = 0.3f;
    GameObject* explosion = engine.CreateTemplate("Explosion");
    explosion->AddComponent<SelfDeactivator>()->duration = 1.0f;
    GameObject* smoke = engine.CreateTemplate("Smoke");  // plain copy under a damaged ship
    engine.CreateTemplate("Puff", &smoke->GetTransform());

    GameObject* playerGun = Gun("PlayerGun", Shot("PlayerShot", 14, 4, 6, spark, hitClip), zap);
    GameObject* playerTpl = Ship<FriendlyEntity>("Player", 2, playerGun, 1e9f);
    auto* f = playerTpl->GetComponent<FriendlyEntity>();
    f->_entityStats[0]._defaultMovementSpeed = f->_entityStats[0]._currentMovementSpeed = 4;
    f->_entityStats[0]._speedIncrease = 0;
    playerTpl->AddComponent<AutoFire>();
    player = engine.Instantiate(playerTpl, glm::vec3(0.0f), kIdentity)->GetComponent<FriendlyEntity>();

    enemies = engine.CreateObject("Enemies");
    GameObject* collectables = engine.CreateObject("Collectables");
    GameObject* portals = engine.CreateObject("Portals");

    GameObject* go = engine.CreateObject("Spawner");
    go->SetActive(false);
    spawner = go->AddComponent<Spawner>();
    spawner->_spawnedEnemies = enemies;
    spawner->_spawnedCollectables = collectables;
    spawner->_spawnedPortal = portals;
    spawner->EnemyObjects = {Obstacle("Rock", 6, explosion), Obstacle("Shard", 3, explosion)};
    spawner->CollectableObjects = {Pickup("DarkMatter", chime, 0.8f), Pickup("Ammo", chime, 0.5f)};
    spawner->PortalObjects = {Gate("Gate", chime)};
    spawner->EnemyShipObjects = {Raider("Dart", 1, explosion, smoke, zap, spark, hitClip),
                                 Raider("Lancer", 2, explosion, smoke, zap, spark, hitClip)};
    spawner->portalTimeMin = 6;
    spawner->portalTimeMax = 9;
    spawner->enemyShipTimeMin = 0.5f;
    spawner->enemyShipTimeMax = 1.0f;
    go->SetActive(true);
  }

  GameObject* Shot(const std::string& name, float speed, float minDmg, float maxDmg, GameObject* hitFx,
                   const AudioClip* hitClip) {
    GameObject* t = engine.CreateTemplate(name);
    t->SetLayer(kShotLayer);
    auto* s = t->AddComponent<ShootObject>();
    s->_shootSpeed = speed;
    s->_shootMinDamage = minDmg;
    s->_shootMaxDamage = maxDmg;
    s->_aoeRadius = 0;
    s->_hitEffect = hitFx;
    s->_hitAudio = hitClip;
    auto* c = t->AddComponent<SphereCollider>();
    c->isTrigger = true;
    c->radius = 0.05f;
    // Shots that miss end on their own, as the game's templates arrange.
    auto* end = t->AddComponent<SelfDeactivator>();
    end->useObjectPool = false;
    end->duration = 2.0f;
    return t;
  }

  GameObject* Gun(const std::string& name, GameObject* shot, const AudioClip* clip) {
    GameObject* t = engine.CreateTemplate(name);
    auto* w = t->AddComponent<Weapon>();
    w->_shootObj = shot->GetComponent<ShootObject>();
    w->_maximumAmmo = w->_currentAmmo = 1e9f;
    w->_shootClip = clip;
    return t;
  }

  template <class T>
  GameObject* Ship(const std::string& name, int barrels, GameObject* gun, float health) {
    GameObject* t = engine.CreateTemplate(name);
    T* ship = t->AddComponent<T>();
    ship->_defaultHealth = ship->_currentHealth = health;
    ship->_defaultShield = ship->_currentShield = 0;
    ship->_entityStats.push_back(EntityStat{});
    ship->_weaponObj = gun;
    GameObject* model = engine.CreateTemplate("Model", &t->GetTransform());
    ship->_rescaledObjects.emplace_back(model);
    for (int i = 0; i < barrels; ++i) {
      GameObject* b = engine.CreateTemplate("Barrel", &t->GetTransform());
      b->GetTransform().SetLocalPosition(glm::vec3(0.1f * static_cast<float>(2 * i - barrels + 1), 0, 0.3f));
      ship->_barrelObjs.emplace_back(b);
    }
    ship->_barrelObj = ship->_barrelObjs.front();
    auto* c = t->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = glm::vec3(0.3f, 0.2f, 0.3f);
    return t;
  }

  GameObject* Raider(const std::string& name, int barrels, GameObject* explosion, GameObject* smoke,
                     const AudioClip* zap, GameObject* spark, const AudioClip* hitClip) {
    GameObject* gun = Gun(name + "Gun", Shot(name + "Shot", 8, 1, 1, spark, hitClip), zap);
    GameObject* t = Ship<EnemyEntity>(name, barrels, gun, 14);
    t->GetTransform().SetLocalEulerAngles({0, 180, 0});
    auto* e = t->GetComponent<EnemyEntity>();
    e->_subClass = EnemyEntity::SubClass::Enemy;
    e->_targetPlayer = true;
    e->_chargeTime = 0.2f;
    e->_deadEffectObj = explosion;
    e->_damagedShipObj = smoke;
    return t;
  }

  GameObject* Obstacle(const std::string& name, float health, GameObject* explosion) {
    GameObject* t = engine.CreateTemplate(name);
    auto* e = t->AddComponent<EnemyEntity>();
    e->_entityType = Entity::EntityType::Enemy;
    e->_subClass = EnemyEntity::SubClass::Environment;
    e->_defaultHealth = e->_currentHealth = health;
    e->_defaultShield = e->_currentShield = 0;
    e->_entityStats.push_back(EntityStat{});
    e->_deadEffectObj = explosion;
    auto* s = t->AddComponent<SpawnedObject>();
    s->_ObjectType = SpawnedObject::ObjectType::Enemy;
    s->_damageCaused = 1;
    auto* c = t->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = glm::vec3(0.3f);
    t->AddComponent<LeftBehind>();
    return t;
  }

  GameObject* Pickup(const std::string& name, const AudioClip* clip, float chance) {
    GameObject* t = engine.CreateTemplate(name);
    auto* c = t->AddComponent<Collectable>();
    c->_collectableType = Collectable::CollectableType::Score;
    c->_collectedClip = clip;
    c->_chanceOfSpawning = chance;
    t->AddComponent<SpawnedObject>()->_ObjectType = SpawnedObject::ObjectType::Collectable;
    auto* col = t->AddComponent<SphereCollider>();
    col->isTrigger = true;
    col->radius = 0.1f;
    t->AddComponent<LeftBehind>();
    return t;
  }

  GameObject* Gate(const std::string& name, const AudioClip* clip) {
    GameObject* t = engine.CreateTemplate(name);
    t->AddComponent<Portal>()->_portalClip = clip;
    auto* c = t->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = glm::vec3(0.4f, 0.4f, 0.1f);
    t->AddComponent<LeftBehind>();
    return t;
  }
};

// Frames of 1/60 s after a minute of warm-up; allocations are reported per minute of game time.
void BM_SteadyHighwayPlay(benchmark::State& state) {
  SteadyHighway h;
  ShipTally ships;
  h.engine.RunFrame(kFrame);
  // Warm-up: pools, free lists, scratch lists and the broad phase reach their working size.
  for (int i = 0; i < 60 * 60; ++i) h.engine.RunFrame(kFrame);

  const std::uint64_t placed0 = ships.placed;
  const std::uint64_t sounds0 = h.engine.GetSystem<AudioSystem>()->PlayRequestCount();
  const std::uint64_t allocs0 = bench::AllocCount();
  const double time0 = h.engine.Time();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) h.engine.RunFrame(kFrame);
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  const std::uint64_t allocs = bench::AllocCount() - allocs0;
  const double minutes = (h.engine.Time() - time0) / 60.0;

  state.counters["allocs_per_minute"] = static_cast<double>(allocs) / minutes;
  state.counters["us_per_frame"] = us / static_cast<double>(state.iterations());
  state.counters["ships_placed"] = static_cast<double>(ships.placed - placed0);
  state.counters["sounds_per_minute"] =
      static_cast<double>(h.engine.GetSystem<AudioSystem>()->PlayRequestCount() - sounds0) / minutes;
  if (GameStateManager::GameState.Value() != GameState::Playing)
    state.SkipWithError("the run ended: the stretch was not steady play");
  else if (ships.placed - placed0 < 10)
    state.SkipWithError("too few enemy ships came and went");
  else if (allocs > 0)
    state.SkipWithError(("steady play allocated " + std::to_string(allocs) + " times, " +
                         std::to_string(static_cast<double>(allocs) / minutes) + " a minute")
                            .c_str());
}
// Three minutes of play.
BENCHMARK(BM_SteadyHighwayPlay)->Name("steady_play")->Iterations(3 * 60 * 60)->Unit(benchmark::kMicrosecond);

}  // namespace
