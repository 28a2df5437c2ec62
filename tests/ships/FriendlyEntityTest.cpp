/*
 * Flies the player's ship through small headless worlds and checks its moves, damage, pick-ups,
 * speed, targeting and death against exact numbers. Most tests build a template, place a copy,
 * then either call the ship directly or let it fly into something on the z axis, with frames of
 * 0.02 s. Results are read from the ship's fields, from the static game state and from the event
 * log. Some effects come inside the call and are checked without a frame, while moves and
 * collisions need frames to run. Values held in static state, such as the game state and the time
 * scale, are set by the tests themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flow/Environment.h"
#include "levels/Spawner.h"
#include "ships/Collectable.h"
#include "ships/CombatFixture.h"
#include "ships/Portal.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// No rotation, with w given first; the end of a barrel roll is compared with it exactly.
constexpr glm::quat kIdentity(1, 0, 0, 0);

class FriendlyEntityTest : public ::testing::Test {
 protected:
  CombatWorld world;
  // Declared after the world, so it leaves the static events before the world's ships are torn
  // down.
  EventLog events;

  // The player's ship at `pos`, not flying forward unless `speed` is given.
  FriendlyEntity* Player(glm::vec3 pos = glm::vec3(0.0f), float speed = 0, float sideDistance = 1) {
    // The values are written to the template and the ship is a copy of it, so they are in place
    // from its first frame.
    GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 1);
    auto* f = tpl->GetComponent<FriendlyEntity>();
    EntityStat& st = f->_entityStats[0];
    st._defaultMovementSpeed = st._currentMovementSpeed = speed;
    // Without this the ship would gain speed during a run, and the distances worked out in the
    // tests would no longer hold.
    st._speedIncrease = 0;
    // How far one lane change goes: with 1 the lanes lie at x -1, 0 and 1.
    st._moveToSideDistance = sideDistance;
    f->_shieldObj = world.ShieldTemplate("Bubble");
    f->_shieldUnlocked = true;
    return world.PlaceAs<FriendlyEntity>(tpl, pos);
  }
  float X(const Entity* e) const { return e->GetTransform().Position().x; }
};

TEST_F(FriendlyEntityTest, LaneChangesStopAtTheOuterLanes) {
  FriendlyEntity* ship = Player();
  ship->MoveLeft();
  // Enough time for a lane change to finish, and the exact comparison shows that the ship lands on
  // its lane without a remainder.
  world.Seconds(0.3);
  EXPECT_FLOAT_EQ(X(ship), -1);
  ship->MoveLeft();  // x -1 <= -1: ignored
  world.Seconds(0.3);
  EXPECT_FLOAT_EQ(X(ship), -1);
  ship->MoveRight();
  world.Seconds(0.3);
  // Crossing from -1 to 1 takes two separate moves with a wait between them, since a request made
  // while the ship is still moving is dropped.
  ship->MoveRight();
  world.Seconds(0.3);
  EXPECT_FLOAT_EQ(X(ship), 1);
  ship->MoveRight();
  world.Seconds(0.3);
  EXPECT_FLOAT_EQ(X(ship), 1);
}

TEST_F(FriendlyEntityTest, ARequestDuringALaneChangeIsDroppedButSetsTheDirection) {
  FriendlyEntity* ship = Player(glm::vec3(0.0f), 0, 0.5f);
  ship->MoveLeft();
  world.Seconds(0.05);
  ship->MoveLeft();  // 0.05 s later
  world.Seconds(0.4);
  EXPECT_FLOAT_EQ(X(ship), -0.5f) << "two quick requests move one lane";

  // Placed 2 units above the first ship, which is still in the world, so that their boxes do not
  // touch.
  FriendlyEntity* wide = Player(glm::vec3(0, 2, 0));
  wide->MoveRight();
  world.Seconds(0.06);
  // These two make sure that the opposite request really comes in the middle of the move; before
  // or after it the test would prove nothing.
  ASSERT_GT(X(wide), 0.3f);
  ASSERT_LT(X(wide), 0.9f);
  wide->MoveLeft();
  EXPECT_EQ(wide->_movementDirection, FriendlyEntity::MovementDirection::Left);
  world.Seconds(0.3);
  EXPECT_FLOAT_EQ(X(wide), 1) << "the running move is not redirected";
}

TEST_F(FriendlyEntityTest, BarrelRollTurnsAboutForwardOnceAndEndsExactlyLevel) {
  GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 1);
  auto* f = tpl->GetComponent<FriendlyEntity>();
  f->_rotateWhenMovingSideways = true;
  f->_entityStats[0]._currentMovementSpeed = 0;
  // Makes the roll last about half a second: it still runs after 0.4 s and is over by 0.6 s.
  f->_entityStats[0]._moveToSideRotationSpeed = 0.5f;
  FriendlyEntity* ship = world.PlaceAs<FriendlyEntity>(tpl);
  ship->MoveLeft();
  world.Seconds(0.2);
  EXPECT_TRUE(ship->_rotating);
  const glm::quat mid = ship->GetTransform().Rotation();
  EXPECT_GT(std::abs(glm::eulerAngles(mid).z), 0.1f) << "rolled about the forward axis";
  EXPECT_NEAR(glm::dot(ship->GetTransform().Forward(), glm::vec3(0, 0, 1)), 1, 1e-5) << "still facing forward";
  // If this request started a new roll at 0.2 s, that one would run until about 0.7 s and the
  // check at 0.6 s would still find the ship rotating.
  ship->MoveRight();  // the move runs; a second roll is refused
  world.Seconds(0.2);
  EXPECT_TRUE(ship->_rotating);
  world.Seconds(0.2);
  EXPECT_FALSE(ship->_rotating);
  // An exact comparison, so the end of a roll has to set the ship level; a small remainder from
  // the last frame would add up over many rolls.
  EXPECT_EQ(ship->GetTransform().Rotation(), kIdentity);

  world.control->fpsEnabled = true;
  ship->MoveLeft();
  world.Frames(2);
  EXPECT_FALSE(ship->_rotating) << "no roll in first-person view";
}

TEST(BarrelRollTest, AFullTurnThatHurriesThroughEdgeOn) {
  // The argument is the part of the roll that has passed and the result is in degrees. Values
  // above 1 give the final angle, so a frame that lands after the end does not turn the ship
  // further.
  EXPECT_FLOAT_EQ(FriendlyEntity::RollAngle(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(FriendlyEntity::RollAngle(0.5f), 180.0f);
  EXPECT_NEAR(FriendlyEntity::RollAngle(1.0f), 360.0f, 1e-3f);
  EXPECT_FLOAT_EQ(FriendlyEntity::RollAngle(2.0f), FriendlyEntity::RollAngle(1.0f));
  // Time spent within 30 degrees of edge-on (90 and 270), against an even roll's third of the turn.
  int edgeOn = 0;
  // Below the first angle of 0, so the first sample passes the comparison.
  float previous = -1;
  constexpr int kSteps = 1000;
  for (int i = 0; i <= kSteps; ++i) {
    const float a = FriendlyEntity::RollAngle(static_cast<float>(i) / kSteps);
    EXPECT_GE(a, previous) << "the roll never turns back";
    previous = a;
    edgeOn += (std::fabs(a - 90.0f) < 30.0f || std::fabs(a - 270.0f) < 30.0f) ? 1 : 0;
  }
  // An even roll would spend 120 of its 360 degrees in the two bands, 60 to 120 and 240 to 300,
  // which is about 333 of the 1000 steps. The roll has to stay under 200.
  EXPECT_LT(edgeOn, kSteps / 5);
  // Whatever the ship's roll time and the frame rate, no frame shows the wings edge-on.
  for (const float seconds : {0.4f, 0.5f, 0.6f})
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
      int frames = 0;
      for (float at = 0; at <= seconds; at += 1.0f / fps) {
        const float a = FriendlyEntity::RollAngle(at / seconds);
        // The cosine is near 0 when the wings are edge-on, and |cos(90 + d)| equals sin(d). The
        // condition therefore holds for angles closer than kEdgeOnBand degrees to 90 or 270. The
        // 1e-4 lets an angle exactly on the border pass.
        frames +=
            std::fabs(std::cos(glm::radians(a))) < std::sin(glm::radians(FriendlyEntity::kEdgeOnBand)) - 1e-4f ? 1 : 0;
      }
      EXPECT_EQ(frames, 0) << seconds << " s at " << fps << " fps";
    }
}

TEST_F(FriendlyEntityTest, InvadersSideStepsFollowTheHeldInputWithinTheStrip) {
  // Set before the ship is made, so it lives in Invaders mode from the start.
  world.control->_gameType = GameControl::GameType::Invaders;
  FriendlyEntity* ship = Player();
  world.Frames(1);
  for (int i = 0; i < 10; ++i) {  // 0.2 s held
    // The frame comes first and the call follows, as with a held key. Each call moves the ship
    // 0.02, so ten of them give -0.2.
    world.Frames(1);
    ship->MoveLeft();
  }
  EXPECT_NEAR(X(ship), -0.2f, 1e-5);
  ship->GetTransform().SetPosition(glm::vec3(-0.5f, 0, 0));
  // At the edge of the strip the call changes nothing, while the step back to -0.48 works at once.
  // No frame runs in between, so in this mode the move is made inside the call.
  ship->MoveLeft();
  EXPECT_FLOAT_EQ(X(ship), -0.5f);
  ship->MoveRight();
  EXPECT_NEAR(X(ship), -0.48f, 1e-5);
  world.control->_gameType = GameControl::GameType::Menu;
  ship->MoveRight();
  EXPECT_NEAR(X(ship), -0.48f, 1e-5) << "other modes do nothing";
}

TEST_F(FriendlyEntityTest, EachDistanceAwardCountsFromWhereTheLastOneWasGiven) {
  FriendlyEntity* ship = Player(glm::vec3(0.0f), 15);  // 0.3 units per physics step
  int awards = 0;
  // Kept in a named variable because Leave at the end has to be given the same handler as Join.
  std::function<void()> onScore = [&] { ++awards; };
  ScoreManager::_ScoreChanged.Join(onScore);
  std::vector<int> awardSteps;
  for (int step = 1; step <= 12; ++step) {
    const int before = awards;
    world.Frames(1);
    if (awards != before) awardSteps.push_back(step);
  }
  // At 0.3 units per step there is no award at z 0.9 and one at 1.2, and the next one counts from
  // 1.2. If awards fell at each whole unit of z instead, the second would already come at step 7,
  // at z 2.1.
  EXPECT_EQ(awardSteps, (std::vector<int>{4, 8, 12})) << "at z 1.2, 2.4, 3.6";
  EXPECT_NEAR(ship->_distance, 3.6f, 1e-4);
  EXPECT_FLOAT_EQ(ScoreManager::_score, 3);
  Environment::_EnvironmentChanged.Raise();  // a portal switched the scenery
  // The change of scenery clears the stored place of the last award but does not move the ship.
  // One step later the ship is at z 3.9, far enough from 0 for an award, and 3.9 becomes the new
  // starting point.
  EXPECT_FLOAT_EQ(ship->_distance, 0);
  world.Frames(1);
  EXPECT_EQ(awards, 4) << "the count restarts: one award at once";
  EXPECT_NEAR(ship->_distance, 3.9f, 1e-4);
  GameStateManager::GameState = GameState::Dead;
  world.Frames(10);
  EXPECT_EQ(awards, 4) << "a ship that no longer flies earns nothing";
  // The event is static and the handler refers to a local counter, so it has to leave before the
  // test returns. The checks above are EXPECTs, which do not return early.
  ScoreManager::_ScoreChanged.Leave(onScore);
}

TEST_F(FriendlyEntityTest, FlyingIntoHazardsDamagesByKind) {
  FriendlyEntity* ship = Player(glm::vec3(0.0f), 5);
  world.Frames(1);
  GameObject* smoke = world.engine.CreateTemplate("Puff");
  GameObject* rockTpl = world.HazardTemplate("Rock", SpawnedObject::ObjectType::Enemy, 3);
  GameObject* burstTpl = world.HazardTemplate("Burst", SpawnedObject::ObjectType::Enemy, 2);
  burstTpl->GetComponent<SpawnedObject>()->_particleEffect = smoke;
  GameObject* fieldTpl = world.HazardTemplate("Field", SpawnedObject::ObjectType::ForceField, 1);
  fieldTpl->GetComponent<SpawnedObject>()->_particleEffect = smoke;
  // Built without an EnemyEntity. Its damage of 4 would bring the health from 4 to 0, so a wrong
  // hit could not go unnoticed.
  GameObject* tagOnly = world.HazardTemplate("Tag", SpawnedObject::ObjectType::Enemy, 4, false);
  GameObject* rock = world.Place(rockTpl, glm::vec3(0, 0, 1));
  world.Place(tagOnly, glm::vec3(0, 0, 2));
  GameObject* burst = world.Place(burstTpl, glm::vec3(0, 0, 3));
  GameObject* field = world.Place(fieldTpl, glm::vec3(0, 0, 4));
  // Of the placed hazards this one is expected to be destroyed, so it is watched through a
  // reference; the plain pointers to the rock and the field stay usable because those two remain.
  const Ref<GameObject> burstRef(burst);
  // At 5 units per second the ship covers 6 units, well past the last hazard at z 4.
  world.Seconds(1.2);
  EXPECT_FLOAT_EQ(ship->_currentHealth, 10 - 3 - 2 - 1) << "no damage from a tag without an enemy";
  EXPECT_TRUE(rock->IsActiveSelf()) << "an obstacle without an effect stays";
  EXPECT_FALSE(burstRef) << "an obstacle with an effect disappears";
  EXPECT_TRUE(field->IsActiveSelf()) << "a force field stays";
  int puffs = 0;
  for (GameObject* go : world.engine.ActiveScene().Roots()) puffs += go->Name() == "Puff";
  // One from the burst and one from the field, the two hazards that were given an effect.
  EXPECT_EQ(puffs, 2);
}

TEST_F(FriendlyEntityTest, InstantDeathKillsThroughARaisedShield) {
  FriendlyEntity* ship = Player(glm::vec3(0.0f), 5);
  ship->ActivateShield();
  ASSERT_TRUE(ship->_shieldActivated);
  // Its damage is 0, so the death can come only from the kind of hazard and not from an amount the
  // shield might have taken.
  world.Place(world.HazardTemplate("Spike", SpawnedObject::ObjectType::InstaDeath, 0), glm::vec3(0, 0, 0.5f));
  world.Seconds(0.3);
  EXPECT_TRUE(ship->_dead);
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Dead);
}

// Two shots landing in one physics step: the run ends once and is announced once.
TEST_F(FriendlyEntityTest, ASecondFatalHitEndsNothingMore) {
  FriendlyEntity* ship = Player(glm::vec3(0.0f), 5);
  events.Take();
  // No frame runs between the two hits, as when two shots land in the same physics step.
  ship->ApplyDamage(100);
  ship->ApplyDamage(100);
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Dead);
  const std::vector<std::string> lines = events.Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "state"), 1);
}

TEST_F(FriendlyEntityTest, SolidContactWithAnEnemyCostsAFullHealthThroughTheShield) {
  GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 0);
  // Both boxes have to be solid for this kind of contact; the other tests here use triggers.
  tpl->GetComponent<BoxCollider>()->isTrigger = false;
  tpl->GetComponent<FriendlyEntity>()->_shieldObj = world.ShieldTemplate("Bubble");
  tpl->GetComponent<FriendlyEntity>()->_shieldUnlocked = true;
  FriendlyEntity* ship = world.PlaceAs<FriendlyEntity>(tpl);
  ship->_currentShield = 4;
  ship->ActivateShield();
  // A boss: an enemy ship would close in on a point ahead of the player and never be touched.
  GameObject* enemyTpl = world.EnemyTemplate("Raider", EnemyEntity::SubClass::Boss);
  enemyTpl->GetComponent<BoxCollider>()->isTrigger = false;
  // The boxes are 0.3 deep, so their faces are 0.5 apart and meet after about 0.1 s at the default
  // speed of 5.
  world.Place(enemyTpl, glm::vec3(0, 0, 0.8f));
  world.Seconds(0.4);
  // The contact costs the full 10: the shield takes the 4 it has and drops, and 6 come off the
  // health, which leaves 4.
  EXPECT_FLOAT_EQ(ship->_currentHealth, 4) << "10 minus the 6 the shield could not take";
  EXPECT_FALSE(ship->_shieldActivated);
}

TEST_F(FriendlyEntityTest, DeathBanksTheRunSetsDeadAndTurnsTheSoundDown) {
  FriendlyEntity* ship = Player(glm::vec3(0.0f), 5);
  GameObject* boomTpl = world.engine.CreateTemplate("Boom");
  auto* src = boomTpl->AddComponent<AudioSource>();
  // The library is shared, so the clip is looked up first and added only when it is not there yet,
  // for instance when the test runs again in the same process.
  const AudioClip* clip = AudioLibrary::Shared().Find("friendly-test-boom");
  if (!clip) clip = AudioLibrary::Shared().Add(AudioClip("friendly-test-boom", std::vector<float>(44100, 0.1f)));
  src->SetClip(clip);  // 1 s: the volume drops 0.5 s after the death
  ship->_deadEffectObj = boomTpl;
  world.perks->ActivatePerks();
  world.Frames(1);
  events.Take();
  ship->ApplyDamage(25);
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Dead);
  // The order matters: listeners told of the destroyed ship already find the game state set to
  // Dead.
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"damaged Player", "state", "destroyed Player"}));
  ship->ApplyDamage(25);  // a second shot in the same physics step: the run ends once
  // The second hit is still announced as damage, but neither the state nor the destruction is
  // announced again.
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"damaged Player"}));
  world.Frames(1);
  // The ship is switched off and not destroyed, so the pointer can still be used after its death.
  EXPECT_FALSE(ship->GetGameObject()->IsActiveSelf());
  EXPECT_FALSE(world.perks->_enabled);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1);
  world.Seconds(0.5);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.15f);
}

TEST_F(FriendlyEntityTest, TheRunSpeedsUpFromGoOnAndStopsWithTheRun) {
  GameStateManager::GameState = GameState::Intro;
  GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 0);
  FriendlyEntity* ship = world.PlaceAs<FriendlyEntity>(tpl);
  // Longer than two of the two-second intervals between speed-ups, so a clock running during the
  // countdown would show.
  world.Seconds(5);
  EXPECT_FLOAT_EQ(ship->GetMovementSpeed(), 5) << "no speed-up during the countdown";
  EXPECT_FLOAT_EQ(ship->GetTransform().Position().z, 0) << "no flight during the countdown";
  GameStateManager::GameState = GameState::Playing;  // "GO"
  world.Frames(2);
  // The first step of 0.05 comes at "GO" and the others every 2 s after it. The checks at about
  // 0.04, 2.04 and 6.04 s of play therefore see one, two and four steps: 5.05, 5.10 and 5.20.
  EXPECT_FLOAT_EQ(ship->GetMovementSpeed(), 5.05f);
  world.Seconds(2);
  EXPECT_FLOAT_EQ(ship->GetMovementSpeed(), 5.10f);
  Time::SetTimeScale(0);
  // 300 frames would be 6 s of play, enough for three more steps if the clock did not stop with
  // the time scale.
  world.Frames(300);
  EXPECT_FLOAT_EQ(ship->GetMovementSpeed(), 5.10f) << "paused";
  Time::SetTimeScale(1);
  world.Seconds(4);
  EXPECT_FLOAT_EQ(ship->GetMovementSpeed(), 5.20f);
  GameStateManager::GameState = GameState::Dead;
  world.Seconds(6);
  EXPECT_FLOAT_EQ(ship->GetMovementSpeed(), 5.20f);
}

TEST_F(FriendlyEntityTest, TheSpeedUpStopsAtTheShipsTopSpeed) {
  GameStateManager::GameState = GameState::Playing;
  GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 0);
  tpl->GetComponent<FriendlyEntity>()->_entityStats[0]._speedIncrease = 0.4f;
  tpl->GetComponent<FriendlyEntity>()->_entityStats[0]._maximumMovementSpeed = 6;
  FriendlyEntity* ship = world.PlaceAs<FriendlyEntity>(tpl);
  // From 5 the steps of 0.4 give 5.4 and 5.8. The third one, 4 s after "GO", would reach 6.2 and
  // is cut to the top speed of 6.
  world.Seconds(3);  // steps at "GO" and 2 s later
  EXPECT_FLOAT_EQ(ship->GetMovementSpeed(), 5.8f);
  world.Seconds(1.1);
  EXPECT_FLOAT_EQ(ship->GetMovementSpeed(), 6) << "the third step only reaches the top";
  world.Seconds(20);
  EXPECT_FLOAT_EQ(ship->GetMovementSpeed(), 6);
}

TEST_F(FriendlyEntityTest, ALockedTargetTurnsTheBarrelsUntilAnEnemyDies) {
  FriendlyEntity* ship = Player();
  Entity* enemy = world.PlaceAs<EnemyEntity>(world.EnemyTemplate("Raider"), glm::vec3(1, 0, 5));
  Entity* other = world.PlaceAs<Entity>(world.ShipTemplate<Entity>("Wingman", 0), glm::vec3(-1, 0, 0));
  ship->_target = enemy;
  ship->TargetEnemyShip();
  world.Frames(1);
  // Worked out from the barrel and not from the ship's centre, because the barrel sits 0.3 ahead
  // and the direction has to agree to about a quarter of a degree.
  const glm::vec3 aim = glm::normalize(glm::vec3(1, 0, 5) - ship->_barrelObjs[0]->GetTransform().Position());
  EXPECT_NEAR(glm::dot(ship->_barrelObjs[0]->GetTransform().Forward(), aim), 1, 1e-5);
  // Both deaths are checked without a frame in between, so the lock is released while the enemy's
  // death is being announced.
  other->ApplyDamage(100);  // a friendly death keeps the lock
  EXPECT_TRUE(ship->_targettingEnemyShip);
  enemy->ApplyDamage(100);
  EXPECT_FALSE(ship->_targettingEnemyShip);
  EXPECT_FALSE(ship->_currentTarget);
}

TEST_F(FriendlyEntityTest, WeaponsAreFittedOnlyForARun) {
  GameObject* gun = world.WeaponTemplate("Gun", world.ShotTemplate("Bolt"));
  GameStateManager::GameState = GameState::Menu;
  FriendlyEntity* showcase = world.PlaceAs<FriendlyEntity>(world.ShipTemplate<FriendlyEntity>("Showcase", 2, gun));
  world.Frames(1);
  GameStateManager::GameState = GameState::Intro;
  FriendlyEntity* run = world.PlaceAs<FriendlyEntity>(world.ShipTemplate<FriendlyEntity>("Run", 2, gun));
  world.Frames(1);
  // This ship also lived through the frame in the Intro state and still has no weapon, so a ship
  // placed in the menu is not fitted later. A ship placed for a run gets one weapon on each
  // barrel.
  EXPECT_EQ(showcase->_barrelObjs[0]->GetTransform().ChildCount(), 0u);
  EXPECT_EQ(run->_barrelObjs[0]->GetTransform().ChildCount(), 1u);
  EXPECT_EQ(run->_barrelObjs[1]->GetTransform().ChildCount(), 1u);
}

TEST_F(FriendlyEntityTest, PickUpsGoToTheMatchingWeaponOrAreTakenWithoutEffect) {
  GameObject* gun = world.WeaponTemplate("Gun", world.ShotTemplate("Bolt"));
  GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 1, gun);
  FriendlyEntity* ship = world.PlaceAs<FriendlyEntity>(tpl);  // a primary weapon, no secondary one
  world.Frames(2);
  Weapon* weapon = ship->_weaponObj->GetComponent<Weapon>();
  weapon->_currentAmmo = 10;
  auto pickUp = [&](Collectable::CollectableType type, int value, float z) {
    GameObject* t = world.engine.CreateTemplate("PickUp");
    auto* c = t->AddComponent<Collectable>();
    c->_collectableType = type;
    c->_value = value;
    auto* box = t->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = glm::vec3(0.2f);
    // Returned as a reference because a pick-up that was taken may be destroyed or only switched
    // off; the checks below accept both.
    return Ref<GameObject>(world.Place(t, glm::vec3(0, 0, z)));
  };
  ship->_currentHealth = 5;
  const Ref<GameObject> ammo = pickUp(Collectable::CollectableType::StandardAmmo, 7, 1);
  const Ref<GameObject> special = pickUp(Collectable::CollectableType::SpecialAmmo, 7, 2);
  const Ref<GameObject> health = pickUp(Collectable::CollectableType::Health, 3, 3);
  world.Seconds(1);  // flies through all three at 5 units per second
  // 10 + 7. Had the special ammo gone to the primary weapon as well, this would be 24.
  EXPECT_FLOAT_EQ(weapon->_currentAmmo, 17);
  EXPECT_FLOAT_EQ(ship->_currentHealth, 8);
  EXPECT_TRUE(!ammo || !ammo->IsActiveSelf());
  EXPECT_TRUE(!special || !special->IsActiveSelf()) << "no secondary weapon: taken without effect";
  EXPECT_TRUE(!health || !health->IsActiveSelf());
}

TEST_F(FriendlyEntityTest, TheSpawnersAnnouncedEnemyIsTheOneTheLockTakes) {
  FriendlyEntity* ship = Player();
  EnemyEntity* enemy = world.PlaceAs<EnemyEntity>(world.EnemyTemplate("Raider"), glm::vec3(0, 0, 5));
  // Raises the event by hand in place of a spawner. Unlike the test of the locked target, nothing
  // sets the ship's target directly, so the lock can only take the enemy announced here.
  Spawner::onEnemySpawnedE.Raise(enemy);
  ship->TargetEnemyShip();
  EXPECT_EQ(ship->_currentTarget.Get(), enemy);
  ship->ResetEnemyShipTarget();
  EXPECT_FALSE(ship->_currentTarget);
}

TEST_F(FriendlyEntityTest, FlyingThroughAPortalTakesIt) {
  Player(glm::vec3(0.0f), 5);
  GameObject* t = world.engine.CreateTemplate("Gate");
  t->AddComponent<Portal>();
  auto* box = t->AddComponent<BoxCollider>();
  box->isTrigger = true;
  const Ref<GameObject> gate = world.Place(t, glm::vec3(0, 0, 1));
  world.Seconds(0.5);
  EXPECT_TRUE(!gate || !gate->IsActiveSelf()) << "the portal is removed as the ship enters it";
}

TEST_F(FriendlyEntityTest, WarpShowsItsEffectAtTheShip) {
  FriendlyEntity* ship = Player(glm::vec3(0.5f, 0, 7));
  GameObject* warp = world.engine.CreateTemplate("Warp");
  // A quarter turn about y points the effect's forward axis along +x, unlike the ship's +z. The
  // checks can then tell that the effect takes its position from the ship but keeps its own
  // rotation.
  warp->GetTransform().SetRotation(Transform::Euler(glm::vec3(0, 90, 0)));
  ship->_warpEffect = warp;
  ship->Warp();
  // The newest object is the last root of the scene, and no frame has run since the call, so this
  // is the effect that Warp has just made.
  GameObject* fx = world.engine.ActiveScene().Roots().back();
  EXPECT_EQ(fx->Name(), "Warp");
  EXPECT_EQ(fx->GetTransform().Position(), glm::vec3(0.5f, 0, 7));
  EXPECT_NEAR(glm::dot(fx->GetTransform().Forward(), glm::vec3(1, 0, 0)), 1, 1e-5);
}

}  // namespace
