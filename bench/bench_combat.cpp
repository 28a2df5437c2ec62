#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "content/Scenes.h"
#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "flow/PerkManager.h"
#include "levels/EnemyInvadersControl.h"
#include "levels/Spawner.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "progress/ScoreManager.h"
#include "ships/EnemyEntity.h"
#include "ships/Entity.h"
#include "ships/FriendlyEntity.h"
#include "ships/ShootObject.h"
#include "ships/Weapon.h"
#include "tools/Host.h"

using namespace starvane;

namespace {

constexpr int kShotLayer = 8;
constexpr double kFrame = 1.0 / 60;

// Fires the ship's primary weapon every `interval` frames.
struct AutoFire : Component {
  STARVANE_COMPONENT(AutoFire)
  int interval = 1;
  int count = 0;
  void Update() override {
    if (++count >= interval) {
      count = 0;
      GetComponent<Entity>()->ShootWeapon();
    }
  }
};

// Hands a pooled effect back a short while after each use.
struct Expire : Component {
  STARVANE_COMPONENT(Expire)
  float after = 0.2f;
  void OnEnable() override { StartRoutine(Later()); }
  Routine Later() {
    co_await WaitForSeconds(after);
    ObjectPoolManager::Unspawn(GetGameObject());
  }
};

GameObject* Box(GameObject* tpl, glm::vec3 size, bool trigger) {
  auto* c = tpl->AddComponent<BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  return tpl;
}

// Four ships with three barrels each fire at a target ship ahead of them every `interval` frames,
// the targets as far away as keeps some 200 shots in flight. Shots are plain copies that hit, spark (a pooled
// effect), play their sound through the audio manager and are destroyed.
void CombatFrame(benchmark::State& state, int interval) {
  // Flight time so that 12 shots every `interval` frames keep about 200 in the air.
  const float range = 10.0f * 200.0f / (12.0f * 60.0f / static_cast<float>(interval));
  Engine engine(EngineConfig{.seed = 3});
  if (!engine.GetSystem<Input>()) engine.AddSystem(std::make_unique<Input>());
  if (!engine.GetSystem<AudioSystem>()) engine.AddSystem(CreateHeadlessAudioSystem());
  if (!engine.GetSystem<PhysicsWorld>()) engine.AddSystem(std::make_unique<PhysicsWorld>());
  Physics::IgnoreLayerCollision(kShotLayer, kShotLayer);

  auto* control = engine.CreateObject("GameControl")->AddComponent<GameControl>();
  control->gameLevel = 1000000;
  control->SetDistance();
  GameStateManager::GameState = GameState::Playing;
  engine.CreateObject("Score")->AddComponent<ScoreManager>();
  engine.CreateObject("Perks")->AddComponent<PerkManager>();

  const AudioClip* zap = AudioLibrary::Shared().Find("bench-zap");
  if (!zap) zap = AudioLibrary::Shared().Add(AudioClip("bench-zap", std::vector<float>(2205, 0.2f)));
  GameObject* soundTpl = engine.CreateTemplate("Sound");
  soundTpl->AddComponent<AudioSource>()->SetDestroyWhenFinished(true);
  GameObject* audioObj = engine.CreateObject("Audio");
  audioObj->SetActive(false);
  audioObj->AddComponent<AudioManager>()->_audioObj = soundTpl;
  audioObj->AddComponent<AudioSource>();
  audioObj->SetActive(true);

  GameObject* spark = engine.CreateTemplate("Spark");
  spark->AddComponent<Expire>();
  GameObject* bolt = engine.CreateTemplate("Bolt");
  bolt->SetLayer(kShotLayer);
  auto* so = bolt->AddComponent<ShootObject>();
  so->_shootMinDamage = 1;
  so->_shootMaxDamage = 2;
  so->_aoeRadius = 0;
  so->_hitEffect = spark;
  auto* sc = bolt->AddComponent<SphereCollider>();
  sc->isTrigger = true;
  sc->radius = 0.05f;
  GameObject* gun = engine.CreateTemplate("Gun");
  auto* w = gun->AddComponent<Weapon>();
  w->_shootObj = so;
  w->_maximumAmmo = 1e7f;
  w->_shootClip = zap;

  for (int s = 0; s < 4; ++s) {
    const float x = static_cast<float>(s) * 4.0f;
    GameObject* shipTpl = engine.CreateTemplate("Ship");
    auto* e = shipTpl->AddComponent<Entity>();
    e->_entityStats.push_back(EntityStat{});
    e->_weaponObj = gun;
    for (int b = 0; b < 3; ++b) {
      GameObject* barrel = engine.CreateTemplate("Barrel", &shipTpl->GetTransform());
      barrel->GetTransform().SetLocalPosition(glm::vec3(0.1f * static_cast<float>(b - 1), 0, 0.3f));
      e->_barrelObjs.push_back(barrel);
    }
    Box(shipTpl, glm::vec3(0.3f), true);
    shipTpl->AddComponent<AutoFire>()->interval = interval;
    GameObject* ship = engine.Instantiate(shipTpl, glm::vec3(x, 0, 0), glm::quat(1, 0, 0, 0));
    ship->GetComponent<Entity>()->SpawnWeapons();

    GameObject* targetTpl = engine.CreateTemplate("Target");
    auto* t = targetTpl->AddComponent<Entity>();
    t->_entityType = Entity::EntityType::Enemy;
    t->_defaultHealth = t->_currentHealth = 1e12f;
    t->_entityStats.push_back(EntityStat{});
    Box(targetTpl, glm::vec3(1.0f), true);
    engine.Instantiate(targetTpl, glm::vec3(x, 0, 0.3f + range + 0.5f), glm::quat(1, 0, 0, 0));
  }

  for (int i = 0; i < 1200; ++i) engine.RunFrame(kFrame);  // warm-up: pools, lists and scratch reach their peak
  std::vector<ShootObject*> shots;
  shots.reserve(1024);
  engine.FindObjectsOfType(shots);
  const std::size_t inFlight = shots.size();

  const std::uint64_t allocs0 = bench::AllocCount();
  std::uint64_t frames = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine.RunFrame(kFrame);
    ++frames;
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  const std::uint64_t allocs = bench::AllocCount() - allocs0;
  state.counters["combat_us_per_frame"] = us / static_cast<double>(frames);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["shots_in_flight"] = static_cast<double>(inFlight);
  if (const PhysicsWorld* world = engine.GetSystem<PhysicsWorld>())
    state.counters["broadphase_pairs"] = static_cast<double>(world->LastStepStats().broadphasePairs);
}
// Each barrel fires 20 shots a second.
void BM_CombatFrame(benchmark::State& state) { CombatFrame(state, 3); }
BENCHMARK(BM_CombatFrame)->Name("combat_frame")->Unit(benchmark::kMicrosecond);

// The same 200 shots at three times the rate (every barrel every frame, shorter flights): bound by
// the broad phase's pair bookkeeping for the shots made and destroyed each frame.
void BM_CombatFrameDense(benchmark::State& state) { CombatFrame(state, 1); }
BENCHMARK(BM_CombatFrameDense)->Name("combat_frame_dense")->Unit(benchmark::kMicrosecond);

// The Invaders scene from the game's content at level 20: a full formation of 25 ships (four
// templates, their guns and effects), four blockades, the HUD and the player's ship. Full firing:
// the formation's cycles run back to back with a shoot chance past 1, so every ship fires in every
// cycle (its own-formation ray decides whether a shot leaves), and the player fires back every
// `interval` frames. Nobody dies and the formation holds still, so the frame stays the same for as
// long as it is measured.
void InvadersCombatFrame(benchmark::State& state, int interval) {
  Engine engine(EngineConfig{.seed = 5});
  AddRunSystems(engine, /*autoplay=*/false, /*headless=*/true);
  content::RegisterScenes(engine);
  content::RunRequest run;
  run.level = 20;
  content::RequestRun(run);
  engine.LoadScene("Game-Invaders");
  engine.RunFrame(kFrame);  // the scene is live; its layout comes before the next frame
  Spawner* spawner = Spawner::instance;
  spawner->_enemyInvaderSpawnChance = -1;
  // The bonus saucer is not part of the formation's combat (and its crossings, at random times,
  // keep raising the peak of copies alive for many minutes).
  spawner->bonusEnemyShipTimeMin = spawner->bonusEnemyShipTimeMax = 1e9f;
  while (GameStateManager::GameState.Value() != GameState::Playing) engine.RunFrame(kFrame);

  constexpr float kForever = 1e30f;
  std::vector<Entity*> ships;
  engine.FindObjectsOfType(ships);
  int formation = 0;
  for (Entity* e : ships) {
    e->_defaultHealth = e->_currentHealth = kForever;
    if (e->IsFriendly()) e->GetGameObject()->AddComponent<AutoFire>()->interval = interval;
    const auto* enemy = dynamic_cast<const EnemyEntity*>(e);
    if (enemy && enemy->_subClass == EnemyEntity::SubClass::Enemy) ++formation;
  }
  std::vector<Weapon*> weapons;
  engine.FindObjectsOfType(weapons);
  for (Weapon* w : weapons) w->_maximumAmmo = w->_currentAmmo = kForever;
  EnemyInvadersControl* control = EnemyInvadersControl::instance;
  control->_movementSpeed = 0;
  control->_movementSpeedIncreaseIncrement = 0;
  control->_shootChance = 2;
  control->_enemyShootInterval = 0;

  for (int i = 0; i < 60 * 60; ++i) engine.RunFrame(kFrame);  // warm-up: pools, lists and scratch reach their peak
  std::vector<ShootObject*> shots;
  shots.reserve(1024);
  engine.FindObjectsOfType(shots);
  const std::size_t inFlight = shots.size();

  const std::uint64_t allocs0 = bench::AllocCount();
  std::uint64_t frames = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine.RunFrame(kFrame);
    ++frames;
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  const std::uint64_t allocs = bench::AllocCount() - allocs0;
  state.counters["combat_us_per_frame"] = us / static_cast<double>(frames);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["shots_in_flight"] = static_cast<double>(inFlight);
  state.counters["formation_ships"] = static_cast<double>(formation);
  if (GameStateManager::GameState.Value() != GameState::Playing) state.SkipWithError("the run ended");
}
// The player fires 10 times a second.
void BM_CombatFrameInvaders(benchmark::State& state) { InvadersCombatFrame(state, 6); }
BENCHMARK(BM_CombatFrameInvaders)->Name("combat_frame_invaders")->Unit(benchmark::kMicrosecond);

}  // namespace
