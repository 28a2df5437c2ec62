// Two headless runs end to end: a volley that kills an enemy ship, and a flight through a hazard.
#include <gtest/gtest.h>

#include "input/ControlManager.h"
#include "ships/CombatFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// Both frame stepping and whole-second runs take this length, so 1.5 s of play is about ninety
// frames of simulation.
constexpr double kFrame = 1.0 / 60;

TEST(CombatScenarioTest, APlayerVolleyKillsAnEnemyShipWithItsEvents) {
  CombatWorld world;
  EventLog events;
  // The tap below goes through scripted input and needs a control manager in the scene. The
  // Invaders test calls ShootWeapon directly and does without one.
  world.engine.CreateObject("Controls")->AddComponent<ControlManager>();
  GameObject* sparkTpl = world.engine.CreateTemplate("Spark");
  GameObject* bolt = world.ShotTemplate("Bolt", 12, 2, 3);
  bolt->GetComponent<ShootObject>()->_hitEffect = sparkTpl;
  GameObject* gun = world.WeaponTemplate("Gun", bolt, 3, 0.1f);  // three-shot volleys
  GameObject* playerTpl = world.ShipTemplate<FriendlyEntity>("Player", 2, gun);
  // Zero speed stops the ship from flying forward while it aims and fires. The hazard test leaves
  // its ship's speed alone because it needs the flight.
  playerTpl->GetComponent<FriendlyEntity>()->_entityStats[0]._currentMovementSpeed = 0;
  FriendlyEntity* player = world.PlaceAs<FriendlyEntity>(playerTpl);
  GameObject* boomTpl = world.engine.CreateTemplate("Explosion");
  GameObject* enemyTpl = world.EnemyTemplate("Raider", EnemyEntity::SubClass::Enemy, 12);
  enemyTpl->GetComponent<EnemyEntity>()->_deadEffectObj = boomTpl;
  EnemyEntity* enemy = world.PlaceAs<EnemyEntity>(enemyTpl, glm::vec3(0, 0, 4));
  enemy->SetEntityType(enemy);  // as the spawner does for the enemy ships it announces
  // The raw pointer may dangle once the ship is destroyed, so the check after the fight asks this
  // reference, which turns false when its object is gone.
  const Ref<EnemyEntity> enemyRef(enemy);
  world.Frames(2, kFrame);
  player->_target = enemy;
  player->TargetEnemyShip();  // barrels turn to the enemy
  // Empties the log, so the counts below cover the fight and not the set-up.
  events.Take();

  ScriptedInput::Tap({540, 700});  // one tap: a volley from each of the two barrels
  world.Seconds(1.5, kFrame);

  EXPECT_FALSE(enemyRef) << "the enemy ship is destroyed";
  // A copy gives the order check one fixed list, so both searches below use iterators from the
  // same container.
  const std::vector<std::string> log = events.lines;
  // At the highest damage of 3, 12 health takes four hits. Two barrels with three bolts each send
  // six, and six at the lowest damage of 2 still make 12, so the volley kills whatever damage is
  // rolled if every bolt lands.
  EXPECT_GE(events.Count("damaged Raider"), 4) << "12 health at 2 to 3 a hit";
  EXPECT_EQ(events.Count("destroyed Raider"), 1);
  EXPECT_EQ(events.Count("enemy ship destroyed"), 1);
  // If the line were absent, the search after it would cover an empty range and pass, so this
  // check relies on the count of one above.
  const auto destroyedAt = std::find(log.begin(), log.end(), "destroyed Raider");
  EXPECT_EQ(std::find(destroyedAt, log.end(), "damaged Raider"), log.end()) << "no hit after its death";
  EXPECT_FALSE(player->_targettingEnemyShip) << "the lock is dropped when the enemy dies";
  int sparks = 0, explosions = 0;
  for (GameObject* go : world.engine.ActiveScene().Roots()) {
    sparks += go->Name() == "Spark";
    explosions += go->Name() == "Explosion";
  }
  EXPECT_GE(sparks, 1);
  EXPECT_EQ(explosions, 1);
  // A barrel's volley costs one unit however many bolts it sends: 30 less two barrels leaves 28,
  // not 24.
  EXPECT_FLOAT_EQ(player->_weaponObj->GetComponent<Weapon>()->_currentAmmo, 28) << "one unit per barrel";
  EXPECT_FLOAT_EQ(ScoreManager::_score, 0) << "Highway kills give no score";
}

TEST(CombatScenarioTest, AnInvadersKillThroughTheSpawnerSideAwardsAndSpeedsUpOnce) {
  CombatWorld world(GameControl::GameType::Invaders);
  EventLog events;
  // Equal lowest and highest damage fixes each hit at 5, so the first bolt to land kills the
  // 3-health enemy.
  GameObject* gun = world.WeaponTemplate("Gun", world.ShotTemplate("Bolt", 12, 5, 5), 2, 0.1f);
  FriendlyEntity* player = world.PlaceAs<FriendlyEntity>(world.ShipTemplate<FriendlyEntity>("Player", 1, gun));
  GameObject* enemyTpl = world.EnemyTemplate("Invader", EnemyEntity::SubClass::Enemy, 3);
  enemyTpl->GetComponent<EnemyEntity>()->_scoreValue = 10;
  EnemyEntity* enemy = world.PlaceAs<EnemyEntity>(enemyTpl, glm::vec3(0, 0, 2));
  enemy->SetEntityType(enemy);  // as the spawner does for the formation
  world.Frames(2, kFrame);
  events.Take();
  player->ShootWeapon();
  world.Seconds(2, kFrame);
  EXPECT_EQ(world.engine.FindObjectOfType<EnemyEntity>(), nullptr);
  EXPECT_EQ(events.Count("destroyed Invader"), 1);
  EXPECT_EQ(events.Count("enemy ship destroyed"), 1);
  EXPECT_EQ(events.Count("speed"), 1);
  EXPECT_FLOAT_EQ(ScoreManager::_score, 10);
}

TEST(CombatScenarioTest, ThePlayerShipSwervesIntoAHazardAndLosesHealth) {
  CombatWorld world;
  EventLog events;
  world.engine.CreateObject("Controls")->AddComponent<ControlManager>();
  GameObject* playerTpl = world.ShipTemplate<FriendlyEntity>("Player", 1);
  FriendlyEntity* player = world.PlaceAs<FriendlyEntity>(playerTpl);  // flies at 5 units per second
  GameObject* debris = world.engine.CreateTemplate("Debris");
  GameObject* rockTpl = world.HazardTemplate("Rock", SpawnedObject::ObjectType::Enemy, 4);
  rockTpl->GetComponent<SpawnedObject>()->_particleEffect = debris;
  // The rock stands in the lane to the left and the wall straight ahead, both at z 3. At 5 units
  // per second the ship gets there in 0.6 s, so the swerve has to be done by then.
  const Ref<GameObject> rock = world.Place(rockTpl, glm::vec3(-0.5f, 0, 3));
  world.Place(world.HazardTemplate("Wall", SpawnedObject::ObjectType::ForceField, 2), glm::vec3(0, 0, 3));
  world.Frames(2, kFrame);
  events.Take();

  ScriptedInput::Swipe({700, 900}, {400, 900}, 6);  // one lane to the left, away from the wall
  world.Seconds(1, kFrame);

  EXPECT_FLOAT_EQ(player->GetTransform().Position().x, -0.5f);
  EXPECT_GT(player->GetTransform().Position().z, 3.5f) << "flew through the rock's lane";
  // From 10 health the rock's 4 leaves 6. The wall's 2 alone would leave 8 and both together 4, so
  // the value tells which one was hit.
  EXPECT_FLOAT_EQ(player->_currentHealth, 6) << "the rock's damage, not the wall's";
  EXPECT_EQ(events.Count("damaged Player"), 1);
  EXPECT_FALSE(rock) << "a rock with a contact effect breaks up";
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Playing);
}

}  // namespace
