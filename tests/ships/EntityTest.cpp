/*
 * The rules that all ships share are checked here: how damage is split between shield and health,
 * how both are refilled, what death sets off, and how weapons, copies and scaling behave. Most
 * tests build a template, place a live copy, change its fields directly, then call a method or let
 * frames pass. Taking the event log returns its lines and empties it, so tests discard the set-up
 * events first and then compare the exact list. Several effects, such as removing objects or
 * awarding a kill, come in a later frame, so the number of frames stepped before a check matters.
 */
#include <gtest/gtest.h>

#include "ships/CombatFixture.h"

using namespace starvane;
using namespace starvane::testing;
using Lines = std::vector<std::string>;

namespace {

class EntityTest : public ::testing::Test {
 protected:
  CombatWorld world;
  EventLog events;

  // A live ship (base component on the enemy side unless `friendly`) with health 10 and shield 10.
  Entity* Ship(const std::string& name = "A", bool friendly = false) {
    // No barrels are asked for, so any child found under such a ship was added later, such as a
    // shield copy. Tests that count children depend on this.
    GameObject* tpl = world.ShipTemplate<Entity>(name, 0);
    auto* e = tpl->GetComponent<Entity>();
    e->_entityType = friendly ? Entity::EntityType::Friendly : Entity::EntityType::Enemy;
    e->_shieldObj = world.ShieldTemplate("Bubble");
    e->_shieldUnlocked = true;
    return world.PlaceAs<Entity>(tpl);
  }
};

// The first three fields set up the hit and the rest are expected results. Health starts at 10 in
// each case.
struct DamageCase {
  float shield;
  bool raised;
  float hit;
  float shieldAfter;
  float healthAfter;
  Lines events;
};

TEST_F(EntityTest, DamageGoesToARaisedShieldFirstAndOverflowsIntoHealth) {
  // In the second row, 3 - 5 leaves the shield at -2 and the missing 2 comes out of health, giving
  // 8. The negative charge is kept, not reset to zero. A lowered shield takes nothing, so the
  // third row ends at 10 shield and 6 health. A hit that is wholly absorbed still raises the
  // damaged event.
  const DamageCase cases[] = {
      {10, true, 4, 6, 10, {"shield A", "damaged A"}},
      // The shield breaks: its copy goes, the shield is lowered and the HUD hears it twice.
      {3, true, 5, -2, 8, {"shield A", "shield A", "damaged A"}},
      {10, false, 4, 10, 6, {"damaged A"}},
  };
  for (const DamageCase& c : cases) {
    Entity* ship = Ship("A", true);
    // The charge is set before raising, because ActivateShield looks at it and refuses an empty
    // shield.
    ship->_currentShield = c.shield;
    if (c.raised) ship->ActivateShield();
    ASSERT_EQ(ship->_shieldActivated, c.raised);
    events.Take();
    ship->ApplyDamage(c.hit);
    EXPECT_FLOAT_EQ(ship->_currentShield, c.shieldAfter) << "shield " << c.shield << " hit " << c.hit;
    EXPECT_FLOAT_EQ(ship->_currentHealth, c.healthAfter);
    EXPECT_EQ(events.Take(), c.events);
    const bool broke = c.raised && c.shieldAfter <= 0;
    EXPECT_EQ(ship->_shieldActivated, c.raised && !broke);
    // The broken shield's copy is counted only after a frame, which gives its removal time to
    // happen.
    world.Frames(1);
    EXPECT_EQ(ship->GetTransform().ChildCount(), c.raised && !broke ? 1u : 0u) << "the shield copy lives while raised";
    world.engine.Destroy(ship->GetGameObject());
    world.Frames(1);
  }
}

TEST_F(EntityTest, ShieldRaisesOnlyWhenFittedUnlockedChargedAndDown) {
  Entity* ship = Ship("A", true);
  // Each refusal is caused by one condition while the others hold: first the lock, then an empty
  // charge. The last pair of calls shows that raising a shield that is already up adds no second
  // copy.
  ship->_shieldUnlocked = false;
  ship->ActivateShield();
  EXPECT_FALSE(ship->_shieldActivated);
  ship->_shieldUnlocked = true;
  ship->_currentShield = 0;
  ship->ActivateShield();
  EXPECT_FALSE(ship->_shieldActivated);
  ship->_currentShield = 5;
  ship->ActivateShield();
  ship->ActivateShield();
  EXPECT_TRUE(ship->_shieldActivated);
  world.Frames(1);
  EXPECT_EQ(ship->GetTransform().ChildCount(), 1u) << "one copy per raise";
}

TEST_F(EntityTest, TheTutorialSparesThePlayerShipButNotEnemies) {
  GameStateManager::GameState = GameState::Tutorial;
  Entity* player = Ship("P", true);
  Entity* enemy = Ship("E", false);
  events.Take();
  // 50 would kill the ship five times over, so unchanged health can only mean that the whole hit
  // was skipped.
  player->ApplyDamage(50);
  enemy->ApplyDamage(4);
  EXPECT_FLOAT_EQ(player->_currentHealth, 10);
  EXPECT_FLOAT_EQ(enemy->_currentHealth, 6);
  EXPECT_EQ(events.Take(), (Lines{"damaged E"})) << "a skipped hit raises nothing";
}

TEST_F(EntityTest, HealthOfExactlyZeroDestroysTheShipAndAFurtherHitKillsItAgain) {
  world.control->_gameType = GameControl::GameType::Invaders;
  Entity* enemy = Ship("E");
  enemy->_deadEffectObj = world.engine.CreateTemplate("Boom");
  enemy->_scoreValue = 3;
  world.Frames(1);
  events.Take();
  // Exactly 10 damage on 10 health leaves zero, and zero already counts as dead.
  enemy->ApplyDamage(10);
  EXPECT_TRUE(enemy->_dead);
  EXPECT_EQ(events.Take(), (Lines{"damaged E", "destroyed E"}));
  enemy->ApplyDamage(1);  // hit again before its removal
  EXPECT_EQ(events.Take(), (Lines{"damaged E", "destroyed E"}));
  // Award and speed-up wait for a later frame, which is why neither earlier list contains the
  // speed event. By now both lethal hits are in, so this also shows that the second one does not
  // repeat them, although it does add a second explosion.
  world.Frames(1);
  EXPECT_EQ(events.Take(), (Lines{"speed"})) << "the kill award and the speed-up happen once";
  EXPECT_FLOAT_EQ(ScoreManager::_score, 3);
  std::vector<GameObject*> booms;
  for (GameObject* go : world.engine.ActiveScene().Roots())
    if (go->Name() == "Boom") booms.push_back(go);
  EXPECT_EQ(booms.size(), 2u) << "two explosions";
  for (GameObject* b : booms) EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, world.control->_gameInvadersEnemyScale);
  world.Frames(1);
  EXPECT_EQ(world.engine.FindObjectOfType<Entity>(), nullptr) << "the enemy is destroyed";
}

TEST_F(EntityTest, HighwayKillsAwardNothing) {
  Entity* enemy = Ship("E");
  enemy->ApplyDamage(20);
  world.Frames(2);
  EXPECT_FLOAT_EQ(ScoreManager::_score, 0);
  EXPECT_EQ(events.Count("speed"), 0);
}

TEST_F(EntityTest, RestoreClampsAndNeverRaisesTheShield) {
  Entity* ship = Ship("A", true);
  // Restoring adds to the negative charge left by a broken shield: -2 + 5 = 3. Another 50 is cut
  // off at the full 10. The shield stays lowered, so raising it takes a separate call.
  ship->_currentShield = -2;
  ship->RestoreShield(5);
  EXPECT_FLOAT_EQ(ship->_currentShield, 3);
  EXPECT_FALSE(ship->_shieldActivated);
  ship->RestoreShield(50);
  EXPECT_FLOAT_EQ(ship->_currentShield, 10);
  ship->_currentHealth = 4;
  events.Take();
  // Healing raises the same damaged event as a hit, so a listener has to read it as a change of
  // health, not as a loss.
  ship->RestoreHealth(100);
  EXPECT_FLOAT_EQ(ship->_currentHealth, 10);
  EXPECT_EQ(events.Take(), (Lines{"damaged A"}));
}

TEST_F(EntityTest, DamagedEffectShowsBelowHalfHealthAndGoesAtHalf) {
  GameObject* smokeTpl = world.engine.CreateTemplate("Smoke");
  GameObject* tpl = world.ShipTemplate<Entity>("A", 0);
  tpl->GetComponent<Entity>()->_damagedShipObj = smokeTpl;
  Entity* ship = world.PlaceAs<Entity>(tpl, glm::vec3(1, 0, 2));
  // Steps one frame before counting, so an effect that was just dropped has time to go.
  auto smokes = [&] {
    world.Frames(1);
    int n = 0;
    for (std::size_t i = 0; i < ship->GetTransform().ChildCount(); ++i)
      n += ship->GetTransform().Child(i)->GetGameObject()->Name() == "Smoke";
    return n;
  };
  ship->ApplyDamage(4);  // 60 %
  EXPECT_EQ(smokes(), 0);
  ship->ApplyDamage(2);  // 40 %
  // A second hit below half, now at 35 %, must not attach another effect.
  ship->ApplyDamage(0.5f);
  EXPECT_EQ(smokes(), 1) << "shown once";
  EXPECT_EQ(ship->GetTransform().Child(0)->Position(), glm::vec3(1, 0, 2));
  // 3.5 + 1.5 is exactly half of 10. The effect needs health below half, so it goes here, and the
  // next hit, down to 4, brings it back.
  ship->RestoreHealth(1.5f);  // 50 %
  EXPECT_EQ(smokes(), 0);
  ship->ApplyDamage(1);
  EXPECT_EQ(smokes(), 1) << "shown again";
}

TEST_F(EntityTest, HealthRegeneratesOnlyInTheWindowAfterAHit) {
  Entity* noWindow = Ship("N", true);
  noWindow->_healthRegenRate = 1;
  noWindow->_healthInterval = 0;
  Entity* ship = Ship("A", true);
  ship->_healthRegenRate = 1;
  ship->_healthInterval = 2;
  world.Frames(1);
  noWindow->ApplyDamage(5);
  ship->ApplyDamage(5);
  // Five seconds at 1 point a second could restore everything, but the window closes after two: 5
  // + 2 = 7. With a window of zero nothing comes back.
  world.Seconds(5);
  EXPECT_FLOAT_EQ(noWindow->_currentHealth, 5);
  EXPECT_NEAR(ship->_currentHealth, 7, 0.03f);
}

TEST_F(EntityTest, ARegeneratingShieldRefillsWhetherRaisedOrNotAndPerksAddToTheRate) {
  Entity* ship = Ship("A", true);
  ship->_currentShield = 2;
  ship->_shieldRegenRate = 1;
  ship->_shieldInterval = 1;
  world.Frames(1);
  world.Seconds(2);
  // 2 + 2 s x 1 = 4. The refill runs on beyond its interval of 1, where health would have stopped,
  // and it needs no hit to start. With the bonus the rate is 1.25, so two more seconds add 2.5 and
  // give 6.5.
  EXPECT_NEAR(ship->_currentShield, 4, 0.03f);
  world.perks->ActivatePerks();
  world.Seconds(2);
  EXPECT_NEAR(ship->_currentShield, 6.5f, 0.03f) << "25 % faster with the bonus";
}

TEST_F(EntityTest, InitAddsThePerkBonusToTheStoredDefaultsEachTime) {
  Entity* ship = Ship("A", true);
  world.perks->ActivatePerks();
  // Init writes the raised value back into the stored default, so calls made while perks are
  // active compound: 10 x 1.25 = 12.5, then 12.5 x 1.25 = 15.625. Turning the perks off stops
  // further growth but takes nothing back.
  ship->Init();
  EXPECT_FLOAT_EQ(ship->_defaultHealth, 12.5f);
  EXPECT_FLOAT_EQ(ship->_currentShield, 12.5f);
  ship->Init();
  EXPECT_FLOAT_EQ(ship->_defaultHealth, 15.625f);
  world.perks->DeactivatePerks();
  ship->Init();
  EXPECT_FLOAT_EQ(ship->_defaultHealth, 15.625f);
}

TEST_F(EntityTest, MoveToPositionEasesToTheTargetKeepsZAndRefusesASecondMove) {
  Entity* ship = Ship("A");
  ship->GetTransform().SetPosition(glm::vec3(0, 0, 3));
  ship->StartRoutine(ship->MoveToPosition(nullptr, glm::vec3(1, 0.5f, 99), 0.1f));
  // Refused because the first move is still running. Were it accepted, it would pull x towards -1
  // and the checks below would fail.
  ship->StartRoutine(ship->MoveToPosition(nullptr, glm::vec3(-1, 0, 0), 0.1f));
  world.Frames(1);
  const float x1 = ship->GetTransform().Position().x;
  EXPECT_GT(x1, 0);
  EXPECT_LT(x1, 1);
  // Shifting z in mid-move shows that the routine writes x and y only: the ship ends at 3 + 1 = 4,
  // and the target's z of 99 has no effect.
  ship->GetTransform().SetPosition(ship->GetTransform().Position() + glm::vec3(0, 0, 1));
  world.Frames(10);
  EXPECT_EQ(ship->GetTransform().Position(), glm::vec3(1, 0.5f, 4)) << "lands exactly; z is left alone";
}

TEST_F(EntityTest, ThreeBarrelsWithTwoUnitsFireTwiceTheFirstWithSound) {
  GameObject* shot = world.ShotTemplate("Bolt");
  GameObject* weaponTpl = world.WeaponTemplate("Gun", shot);
  const AudioClip* clip = AudioLibrary::Shared().Find("entity-test-shot");
  // The clip library is shared by the whole process, so the clip is looked up first and added only
  // if it is not there yet.
  if (!clip) clip = AudioLibrary::Shared().Add(AudioClip("entity-test-shot", std::vector<float>(441, 0.5f)));
  weaponTpl->GetComponent<Weapon>()->_shootClip = clip;
  GameObject* tpl = world.ShipTemplate<Entity>("A", 3, weaponTpl);
  Entity* ship = world.PlaceAs<Entity>(tpl);
  ship->SpawnWeapons();
  world.Frames(1);
  for (const auto& b : ship->_barrelObjs) EXPECT_EQ(b->GetTransform().ChildCount(), 1u) << "a weapon on every barrel";
  Weapon* firing = ship->_weaponObj->GetComponent<Weapon>();
  EXPECT_EQ(firing->GetGameObject()->GetTransform().Parent(), &ship->_barrelObjs[2]->GetTransform())
      << "the last barrel's copy fires";
  // The ship fires from all its barrels through one weapon and one ammo count. Two units serve
  // barrels 0 and 1 and leave nothing for the third.
  firing->_currentAmmo = 2;
  // Only the difference is checked, so sounds requested before the shot do not matter.
  const std::uint64_t plays = world.PlayRequests();
  ship->ShootWeapon();
  const auto shots = world.Shots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0]->GetTransform().Position(), ship->_barrelObjs[0]->GetTransform().Position());
  EXPECT_EQ(shots[1]->GetTransform().Position(), ship->_barrelObjs[1]->GetTransform().Position());
  EXPECT_EQ(world.PlayRequests() - plays, 1u) << "only the first barrel plays the sound";
  EXPECT_FLOAT_EQ(firing->_currentAmmo, 0);
  EXPECT_TRUE(ship->_shooting);
}

TEST_F(EntityTest, ACopyCarriesTheListsOfItsOriginalWithBarrelsOfItsOwn) {
  GameObject* tpl = world.ShipTemplate<EnemyEntity>("A", 3);
  auto* e = tpl->GetComponent<EnemyEntity>();
  EntityStat fast;
  fast._defaultMovementSpeed = 9;
  fast._moveToSideDistance = 0.75f;
  e->_entityStats.push_back(fast);
  GameObject* special = world.engine.CreateTemplate("Special", &tpl->GetTransform());
  e->_specialBarrelObjs.emplace_back(special);
  e->_rescaledObjects.emplace_back(special);
  // A copy of a copy, as the spawner's pool hands out: the lists follow every generation.
  GameObject* first = world.Place(tpl);
  GameObject* second = world.Place(first, glm::vec3(1, 0, 0));
  for (GameObject* copy : {first, second}) {
    const auto* c = copy->GetComponent<EnemyEntity>();
    ASSERT_EQ(c->_entityStats.size(), 2u);
    EXPECT_FLOAT_EQ(c->_entityStats[1]._defaultMovementSpeed, 9);
    EXPECT_FLOAT_EQ(c->_entityStats[1]._moveToSideDistance, 0.75f);
    ASSERT_EQ(c->_barrelObjs.size(), 3u);
    // A copy's barrels must be its own children. References that still led to the template would
    // make it fire from the wrong object.
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(c->_barrelObjs[i].Get(), copy->GetTransform().Child(i)->GetGameObject()) << "its own barrel " << i;
    ASSERT_EQ(c->_specialBarrelObjs.size(), 1u);
    EXPECT_EQ(c->_specialBarrelObjs[0].Get(), copy->FindChild("Special"));
    EXPECT_EQ(c->_rescaledObjects[0].Get(), copy->FindChild("Special"));
  }
  // Changing one copy and then reading the template and the other copy shows that no list is
  // shared between them.
  first->GetComponent<EnemyEntity>()->_entityStats[1]._defaultMovementSpeed = 2;
  first->GetComponent<EnemyEntity>()->_barrelObjs.pop_back();
  EXPECT_FLOAT_EQ(e->_entityStats[1]._defaultMovementSpeed, 9) << "the lists are the copy's own";
  EXPECT_EQ(e->_barrelObjs.size(), 3u);
  EXPECT_EQ(second->GetComponent<EnemyEntity>()->_barrelObjs.size(), 3u);
}

TEST_F(EntityTest, ShootingWithoutAWeaponDoesNothing) {
  Entity* ship = world.PlaceAs<Entity>(world.ShipTemplate<Entity>("A", 2));
  ship->SpawnWeapons();
  ship->ShootWeapon();
  ship->ShootSpecial();
  EXPECT_TRUE(world.Shots().empty());
}

TEST_F(EntityTest, InvadersRescalesOnlyTheListedPartsAndTheShieldCopy) {
  world.control->_gameType = GameControl::GameType::Invaders;
  GameObject* tpl = world.ShipTemplate<Entity>("A", 2);
  auto* e = tpl->GetComponent<Entity>();
  // Only the first barrel is listed, so the second barrel and the ship's root must keep scale 1.
  e->_rescaledObjects.push_back(e->_barrelObjs[0]);
  e->_shieldObj = world.ShieldTemplate("Bubble");
  e->_shieldUnlocked = true;
  Entity* ship = world.PlaceAs<Entity>(tpl);
  ship->ConfigureShipSize(ship->GetGameObject());
  EXPECT_FLOAT_EQ(ship->_barrelObjs[0]->GetTransform().LocalScale().x, 0.5f) << "friendly: player scale";
  EXPECT_FLOAT_EQ(ship->_barrelObjs[1]->GetTransform().LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(ship->GetTransform().LocalScale().x, 1.0f);
  ship->ActivateShield();
  // The shield copy was attached last, after the barrels, so it is the last child.
  const Transform& bubble = *ship->GetTransform().Child(ship->GetTransform().ChildCount() - 1);
  EXPECT_FLOAT_EQ(bubble.LocalScale().y, 0.5f);
  EXPECT_FLOAT_EQ(bubble.Child(0)->LocalScale().z, 0.5f) << "every transform of the copy";
}

TEST_F(EntityTest, PauseFreezesRegenerationMovesAndDeath) {
  Entity* ship = Ship("A", true);
  ship->_healthRegenRate = 1;
  ship->_healthInterval = 5;
  Entity* enemy = Ship("E");
  world.Frames(1);
  ship->ApplyDamage(5);
  // The first part of the move already runs inside StartRoutine: x is above zero below without a
  // frame in between.
  ship->StartRoutine(ship->MoveToPosition(nullptr, glm::vec3(1, 0, 0), 0.2f));  // a move under way
  const float x = ship->GetTransform().Position().x;
  ASSERT_GT(x, 0);
  Time::SetTimeScale(0);
  // The killing blow lands during the pause, but removing the ship waits for game time to run
  // again.
  enemy->ApplyDamage(100);
  world.Frames(50);
  EXPECT_FLOAT_EQ(ship->_currentHealth, 5);
  EXPECT_FLOAT_EQ(ship->GetTransform().Position().x, x);
  EXPECT_NE(world.engine.FindObjectOfType<Entity>(), nullptr);
  Time::SetTimeScale(1);
  world.Seconds(1);
  // Paused frames add no health and do not use up the regeneration window, so one second of play
  // takes 5 to 6.
  EXPECT_NEAR(ship->_currentHealth, 6, 0.03f);
  EXPECT_FLOAT_EQ(ship->GetTransform().Position().x, 1);
  std::vector<Entity*> left;
  world.engine.FindObjectsOfType<Entity>(left);
  EXPECT_EQ(left.size(), 1u) << "the dead enemy is gone once time runs again";
}

}  // namespace
