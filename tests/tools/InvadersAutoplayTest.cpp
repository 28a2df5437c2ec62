// The Invaders bot in a small field: it steps out of the path of a shot it can still dodge, moves
// from behind a blockade to the gap where a shot meets a ship and fires, and leaves other modes
// alone.
#include <gtest/gtest.h>

#include "input/ControlManager.h"
#include "levels/EnemyInvadersControl.h"
#include "levels/SpawnerFixture.h"
#include "tools/InvadersAutoplay.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// A half turn about the vertical axis, so that a shot placed ahead of the player flies back down
// toward the origin.
const glm::quat kFacingMinusZ = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));

// Mode, limits and level are set before the bot and player are made. The blockade parent has to
// exist before MakeSpawner, whose callback stores it in the spawner, and the frames come last so
// that the finished scene starts together.
class InvadersAutoplayTest : public ::testing::Test {
 protected:
  InvadersAutoplayTest() {
    w.world.control->_gameType = GameControl::GameType::Invaders;
    w.world.control->_gameInvadersMovementConstraints = 1.0f;
    w.world.control->gameLevel = 10;
    bot = AddInvadersAutoplay(w.world.engine);
    w.world.engine.CreateObject("Controls")->AddComponent<ControlManager>();
    blockades = w.world.engine.CreateObject("Blockades");
    w.MakePlayer();
    // Without a shield a hit shows up as lost health, which the dodge test reads.
    w.player->_shieldUnlocked = false;
    w.MakeSpawner([&](Spawner& s) { s._spawnedEnvironments = blockades; });
    w.world.Frames(2, 1.0 / 60);  // weapons fitted and started
  }
  float PlayerX() const { return w.player->GetTransform().Position().x; }

  SpawnerWorld w;
  InvadersAutoplay* bot = nullptr;
  GameObject* blockades = nullptr;
};

// The first pass, with the bot off, proves that the bolt hits a ship that stays put. Only then
// does unhurt health in the second pass mean a dodge.
TEST_F(InvadersAutoplayTest, ItStepsOutOfThePathOfAShotItCanStillDodge) {
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active ? "bot on" : "bot off");
    bot->active = active;
    // The same player serves both passes, so its place and the health lost in the first are
    // restored.
    w.player->GetTransform().SetPosition(glm::vec3(0.0f));
    w.player->_currentHealth = w.player->_defaultHealth;
    // An enemy bolt whose ship is gone, one and a half units ahead and coming straight down.
    GameObject* shot =
        w.world.engine.Instantiate(w.world.ShotTemplate("Bolt", 10, 3, 3), glm::vec3(0, 0, 1.5f), kFacingMinusZ);
    shot->GetComponent<ShootObject>()->ShootBullet(nullptr);
    w.world.Frames(60, 1.0 / 60);
    // Compares two truth values: health must be lower when the bot is off and untouched when it is
    // on.
    EXPECT_EQ(w.player->_currentHealth < w.player->_defaultHealth, !active);
    if (active) {
      EXPECT_GT(std::abs(PlayerX()), 0.1f) << "it stepped aside";
    }
  }
  EXPECT_GT(bot->GetStats().dodges, 0u);
}

TEST_F(InvadersAutoplayTest, ItLeavesTheCoverOfABlockadeForTheGapWhereItsShotMeetsAShipAndFires) {
  GameObject* wall = w.world.HazardTemplate("Wall", SpawnedObject::ObjectType::Enemy, 0);
  // Centred on x = 0 and 0.6 wide, the wall covers -0.3 to 0.3. That is where the 0.3 in the final
  // position check comes from.
  wall->GetComponent<BoxCollider>()->size = glm::vec3(0.6f, 0.3f, 0.2f);
  w.world.engine.Instantiate(wall, glm::vec3(0, 0, 0.5f), glm::quat(1, 0, 0, 0))
      ->GetTransform()
      .SetParent(&blockades->GetTransform(), true);
  GameObject* tpl = w.Raider("Invader", 1, false, 1);
  GameObject* invader = w.world.engine.Instantiate(tpl, glm::vec3(0.6f, 0, 2), glm::quat(1, 0, 0, 0));
  invader->GetTransform().SetParent(&w.enemies->GetTransform(), true);
  auto* enemy = invader->GetComponent<EnemyEntity>();
  enemy->SetEntityType(enemy);
  // A Ref tests false once its object is destroyed, so the loop can look for the kill without
  // holding a stale pointer.
  Ref<EnemyEntity> target = enemy;
  const double start = w.world.engine.Time();
  double hitAt = -1;
  // Stops at the first kill or after 4 s, and hitAt stays -1 if there was none. A kill must come
  // within 2 s to pass.
  while (w.world.engine.Time() - start < 4 && hitAt < 0) {
    w.world.Frames(1, 1.0 / 60);
    if (!target || target->_dead) hitAt = w.world.engine.Time() - start;
  }
  ASSERT_GE(hitAt, 0) << "the ship was shot down";
  EXPECT_LT(hitAt, 2.0);
  EXPECT_GT(PlayerX(), 0.3f) << "under the gap, clear of the blockade";
  EXPECT_GT(bot->GetStats().shots, 0u);
  EXPECT_GT(bot->Tally().laneChanges, 0u);
}

TEST_F(InvadersAutoplayTest, InAHighwayRunItDoesNothing) {
  // The fixture has already built everything for Invaders, so the switch happens on a running bot.
  // The bolt is the one it would step away from in that mode.
  w.world.control->_gameType = GameControl::GameType::Highway;
  GameObject* shot =
      w.world.engine.Instantiate(w.world.ShotTemplate("Bolt", 10, 3, 3), glm::vec3(0, 0, 1.5f), kFacingMinusZ);
  shot->GetComponent<ShootObject>()->ShootBullet(nullptr);
  w.world.Frames(60, 1.0 / 60);
  // Both counters are unsigned, so a sum of zero means each of them is zero.
  EXPECT_EQ(bot->GetStats().steps + bot->GetStats().shots, 0u);
}

}  // namespace
