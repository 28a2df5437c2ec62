// The Highway content: what the spawner relies on (a template for every environment and level), the
// families the game needs, and that a scene load prepares the templates once, with real progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/Scenes.h"
#include "content/Templates.h"
#include "e2e/LaneRun.h"
#include "flow/EnvironmentEnemy.h"
#include "flow/EnvironmentScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "ships/Collectable.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/HighwayBoss.h"
#include "ships/Portal.h"
#include "ships/Shield.h"
#include "ships/ShootObject.h"
#include "ships/SpawnedObject.h"
#include "ships/Weapon.h"

using namespace starvane;
using namespace starvane::content;

namespace {

// The level gate of the spawner: an EnemyEntity on the template's root that allows the level.
bool PassesLevel(const GameObject& tpl, int level) {
  const EnemyEntity* e = tpl.GetComponent<EnemyEntity>();
  return e && e->_minimumLevelToSpawn <= static_cast<float>(level);
}

bool FitsEnvironment(const GameObject& tpl, const EnvironmentScene* env) {
  const EnvironmentEnemy* tag = tpl.GetComponent<EnvironmentEnemy>();
  if (!tag) return false;
  return std::any_of(tag->_compatibleEnvironments.begin(), tag->_compatibleEnvironments.end(),
                     [env](const Ref<EnvironmentScene>& r) { return r.Get() == env; });
}

// Something the player sees: a mesh, a line or particles on the object or below it.
bool HasLook(const GameObject& go) {
  return go.GetComponentInChildren<MeshRenderer>(true) || go.GetComponentInChildren<LineRenderer>(true) ||
         go.GetComponentInChildren<ParticleSystem>(true);
}

TEST(ContentTest, EveryEnvironmentAndLevelHasAnObstacleAndAnEnemyShipThatPassTheGates) {
  Engine engine;
  const Library& lib = Templates();
  ASSERT_GE(lib.environments.size(), 3u);
  for (const Ref<GameObject>& envRef : lib.environments) {
    const EnvironmentScene* env = envRef->GetComponent<EnvironmentScene>();
    ASSERT_NE(env, nullptr) << envRef->Name();
    for (int level = 1; level <= 100; ++level) {
      const bool obstacle = std::any_of(lib.obstacles.begin(), lib.obstacles.end(), [&](const Ref<GameObject>& t) {
        return PassesLevel(*t, level) && FitsEnvironment(*t, env);
      });
      const bool ship = std::any_of(lib.enemyShips.begin(), lib.enemyShips.end(),
                                    [&](const Ref<GameObject>& t) { return PassesLevel(*t, level); });
      EXPECT_TRUE(obstacle) << envRef->Name() << " level " << level;
      EXPECT_TRUE(ship) << "level " << level;
    }
  }
  // Harder templates keep coming in with the levels, up to level 30: a seed meets other obstacles,
  // ships and bosses at 10, 15, 20 and 30.
  const auto passing = [&](const std::vector<Ref<GameObject>>& family, int level) {
    return std::count_if(family.begin(), family.end(),
                         [&](const Ref<GameObject>& t) { return PassesLevel(*t, level); });
  };
  EXPECT_LT(passing(lib.obstacles, 1), passing(lib.obstacles, 10));
  EXPECT_LT(passing(lib.enemyShips, 1), passing(lib.enemyShips, 10));
  for (const auto* family : {&lib.obstacles, &lib.enemyShips, &lib.bosses}) {
    EXPECT_LT(passing(*family, 10), passing(*family, 30));
    EXPECT_EQ(passing(*family, 30), static_cast<long>(family->size()));
  }
  EXPECT_LT(passing(lib.obstacles, 10), passing(lib.obstacles, 15));
  EXPECT_LT(passing(lib.obstacles, 15), passing(lib.obstacles, 20));
  EXPECT_LT(passing(lib.enemyShips, 15), passing(lib.enemyShips, 20));
  EXPECT_LT(passing(lib.enemyShips, 20), passing(lib.enemyShips, 30));
  // Every environment's variants are its own bosses.
  for (const Ref<GameObject>& envRef : lib.environments)
    for (const Ref<GameObject>& v : envRef->GetComponent<EnvironmentScene>()->_bossVariants) {
      ASSERT_NE(v.Get(), nullptr);
      EXPECT_EQ(v->GetComponent<EnemyEntity>()->_subClass, EnemyEntity::SubClass::Boss) << v->Name();
      EXPECT_GT(v->GetComponent<EnemyEntity>()->_minimumLevelToSpawn, 1.0f) << v->Name();
    }
}

TEST(ContentTest, TheFamiliesCoverWhatTheModesNeedAndEveryTemplateHasALookAndASound) {
  Engine engine;
  const Library& lib = Templates();

  // Environments: each its own boss.
  std::set<const GameObject*> bosses;
  for (const Ref<GameObject>& env : lib.environments) {
    const GameObject* boss = env->GetComponent<EnvironmentScene>()->_boss.Get();
    ASSERT_NE(boss, nullptr) << env->Name();
    EXPECT_EQ(boss->GetComponent<EnemyEntity>()->_subClass, EnemyEntity::SubClass::Boss);
    EXPECT_NE(boss->GetComponent<HighwayBoss>(), nullptr);
    EXPECT_TRUE(HasLook(*env)) << env->Name();
    bosses.insert(boss);
  }
  EXPECT_EQ(bosses.size(), lib.environments.size());

  // Obstacles: large ones, force fields, instant death, drifting; each a hazard the player meets.
  bool large = false, field = false, death = false, drift = false;
  for (const Ref<GameObject>& t : lib.obstacles) {
    const SpawnedObject* so = t->GetComponent<SpawnedObject>();
    ASSERT_NE(so, nullptr) << t->Name();
    EXPECT_EQ(t->GetComponent<EnemyEntity>()->_subClass, EnemyEntity::SubClass::Environment) << t->Name();
    EXPECT_TRUE(HasLook(*t)) << t->Name();
    large |= so->_largeObj;
    field |= so->_ObjectType == SpawnedObject::ObjectType::ForceField;
    death |= so->_ObjectType == SpawnedObject::ObjectType::InstaDeath;
    drift |= so->_movementSpeed > 0;
  }
  EXPECT_TRUE(large && field && death && drift);

  // Pick-ups of all five kinds, each with its sound; portals.
  std::set<Collectable::CollectableType> kinds;
  for (const Ref<GameObject>& t : lib.collectables) {
    const Collectable* c = t->GetComponentInChildren<Collectable>(true);
    ASSERT_NE(c, nullptr) << t->Name();
    kinds.insert(c->_collectableType);
    EXPECT_NE(c->_collectedClip, nullptr) << t->Name();
    EXPECT_TRUE(HasLook(*t)) << t->Name();
  }
  EXPECT_EQ(kinds.size(), 5u);
  EXPECT_GE(lib.portals.size(), 2u);
  for (const Ref<GameObject>& t : lib.portals) {
    ASSERT_NE(t->GetComponent<Portal>(), nullptr);
    EXPECT_NE(t->GetComponent<Portal>()->_portalClip, nullptr);
    EXPECT_TRUE(HasLook(*t));
  }

  // Enemy ships differ in health, weapon, aim and charge time.
  std::set<float> health, charge;
  std::set<const GameObject*> guns;
  std::set<bool> aim;
  for (const Ref<GameObject>& t : lib.enemyShips) {
    const EnemyEntity* e = t->GetComponent<EnemyEntity>();
    health.insert(e->_defaultHealth);
    charge.insert(e->_chargeTime);
    guns.insert(e->_weaponObj.Get());
    aim.insert(e->_targetPlayer);
    EXPECT_TRUE(HasLook(*t));
  }
  EXPECT_GE(lib.enemyShips.size(), 3u);
  EXPECT_EQ(health.size(), lib.enemyShips.size());
  EXPECT_EQ(charge.size(), lib.enemyShips.size());
  EXPECT_GE(guns.size(), 3u);
  EXPECT_EQ(aim.size(), 2u);

  // Five player ships with different stats, each armed and shielded.
  std::set<float> shipHealth, shipSpeed;
  for (const Ref<GameObject>& t : lib.playerShips) {
    const FriendlyEntity* f = t->GetComponent<FriendlyEntity>();
    shipHealth.insert(f->_defaultHealth);
    shipSpeed.insert(f->_entityStats.at(0)._defaultMovementSpeed);
    EXPECT_NE(f->_weaponObj.Get(), nullptr);
    EXPECT_NE(f->_specialWeaponObj.Get(), nullptr);
    EXPECT_NE(f->_shieldObj.Get(), nullptr);
    EXPECT_FLOAT_EQ(f->_entityStats.at(0)._moveToSideDistance, 0.5f) << "lanes are half a unit apart";
    EXPECT_TRUE(HasLook(*t));
  }
  EXPECT_EQ(shipHealth.size(), lib.playerShips.size());
  EXPECT_EQ(shipSpeed.size(), lib.playerShips.size());
  EXPECT_EQ(lib.playerShips.size(), 5u);

  // Weapons: plain, multi-shot, homing, bouncing and area primaries; a secondary with build-up and a beam.
  bool plain = false, multi = false, homing = false, bounce = false, area = false, buildUp = false, beam = false;
  auto check = [&](const WeaponTemplates& w) {
    const Weapon* wp = w.weapon->GetComponent<Weapon>();
    ASSERT_NE(wp, nullptr);
    const ShootObject* shot = wp->_shootObj.Get();
    ASSERT_NE(shot, nullptr) << w.weapon->Name();
    EXPECT_NE(wp->_shootClip, nullptr) << w.weapon->Name();
    EXPECT_TRUE(shot->_hitEffect || shot->_localisedSpawn) << w.weapon->Name() << ": travelling shots spark";
    EXPECT_TRUE(HasLook(*shot->GetGameObject())) << w.weapon->Name();
    multi |= wp->_bulletsToShoot > 1;
    homing |= wp->_homingMissile;
    bounce |= shot->_bounceAttack;
    area |= shot->_aoeRadius > 0;
    plain |= wp->_bulletsToShoot == 1 && !wp->_homingMissile && !shot->_bounceAttack && shot->_aoeRadius <= 0;
    if (wp->_weaponType == Weapon::WeaponType::Special) {
      buildUp |= wp->_shootBuildUp && wp->_shootBuildUpObj;
      beam |= shot->_localisedSpawn;
    }
  };
  for (const WeaponTemplates& w : lib.primaries) check(w);
  EXPECT_TRUE(plain && multi && homing && bounce && area);
  for (const WeaponTemplates& w : lib.secondaries) check(w);
  EXPECT_TRUE(buildUp && beam);

  // One shield of each type, each with a bubble to see and a sound when raised.
  std::set<Shield::ShieldType> shieldTypes;
  for (const Ref<GameObject>& t : lib.shields) {
    shieldTypes.insert(t->GetComponent<Shield>()->_shieldType);
    EXPECT_TRUE(HasLook(*t));
    const AudioSource* hum = t->GetComponent<AudioSource>();
    ASSERT_NE(hum, nullptr);
    EXPECT_NE(hum->Clip(), nullptr);
  }
  EXPECT_EQ(shieldTypes.size(), 5u);

  // Death effects sound off (the player's volume turn-down reads their clip's length).
  for (const Ref<GameObject>& fx : {lib.effects.explosion, lib.effects.playerExplosion, lib.effects.bossExplosion}) {
    const AudioSource* src = fx->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr) << fx->Name();
    EXPECT_NE(src->Clip(), nullptr);
  }
}

TEST(ContentTest, ALaneSceneLoadPreparesTheTemplatesOnceWithRisingProgress) {
  starvane::testing::ScratchDir dir("content");
  EngineConfig config;
  config.dataDir = dir.Path();
  Engine engine(config);
  RegisterScenes(engine);
  std::shared_ptr<AsyncLoad> load = engine.LoadSceneAsync("Tutorial-Lanes");
  ASSERT_NE(load, nullptr);
  load->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 40 && progress.size() < 2 * static_cast<std::size_t>(TemplateStepCount()); ++i) {
    engine.RunFrame(1.0 / 60);
    progress.push_back(load->Progress());
  }
  EXPECT_FALSE(load->IsDone());
  EXPECT_TRUE(TemplatesReady());
  EXPECT_FLOAT_EQ(progress.back(), 0.9f) << "held at 0.9";
  // One preparation step per frame: the progress climbs through several values.
  EXPECT_GE(std::set<float>(progress.begin(), progress.end()).size(), static_cast<std::size_t>(TemplateStepCount()));
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  load->allowSceneActivation = true;
  engine.RunFrame(1.0 / 60);
  EXPECT_TRUE(load->IsDone());
  EXPECT_EQ(engine.ActiveScene().Name(), "Tutorial-Lanes");

  // A second load finds everything built: nothing to prepare, the switch comes at the first frame.
  const std::size_t templates = engine.TemplateLibrary().Roots().size();
  std::shared_ptr<AsyncLoad> again = engine.LoadSceneAsync("Game-Lanes");
  engine.RunFrame(1.0 / 60);
  EXPECT_TRUE(again->IsDone());
  EXPECT_EQ(engine.TemplateLibrary().Roots().size(), templates);
}

}  // namespace
