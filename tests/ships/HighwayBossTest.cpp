/*
 * Checks the boss's flight and fire: it closes in from far ahead, holds station 9 units before the
 * player while sweeping the lanes, and fires only there and only during play. Place takes a pool
 * copy and marks it as an enemy, and each test then moves the clock past the computed arrival
 * time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "levels/SpawnerFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

class HighwayBossTest : public ::testing::Test {
 protected:
  SpawnerWorld w;
  FriendlyEntity* player = nullptr;

  // A boss placed far ahead as the spawner would, on the enemy side.
  HighwayBoss* Place(bool armed, glm::vec3 pos = glm::vec3(1, 0, 300)) {
    GameObject* tpl = w.Boss("Dreadnought", 30, armed);
    GameObject* copy = ObjectPoolManager::Spawn(tpl, pos, glm::quat(1, 0, 0, 0));
    auto* e = copy->GetComponent<EnemyEntity>();
    e->SetEntityType(e);
    return copy->GetComponent<HighwayBoss>();
  }
  float Ahead(const HighwayBoss* b) const {
    return b->GetTransform().Position().z - player->GetTransform().Position().z;
  }
};

TEST_F(HighwayBossTest, FliesInThenHoldsStationAheadOfAMovingPlayerWhileSweepingTheLanes) {
  player = w.MakePlayer(5);
  // Practically endless health keeps the player alive for the whole 17.5 s, since a death would
  // end play and stop the boss.
  player->_defaultHealth = player->_currentHealth = 1e9f;
  HighwayBoss* boss = Place(false);
  w.world.Seconds(3);
  EXPECT_EQ(boss->GetPhase(), HighwayBoss::BossPhase::Approaching);
  // The boss starts 300 units ahead and closes at 40 units per second relative to the moving
  // player, so 180 units remain after 3 s.
  EXPECT_NEAR(Ahead(boss), 9 + 291 - 40 * 3, 1.0);
  w.world.Seconds(4.5);  // 291 units at 40 u/s: on station after 7.3 s
  EXPECT_EQ(boss->GetPhase(), HighwayBoss::BossPhase::Fighting);
  float minX = 10, maxX = -10;
  // 500 frames are 10 s, long enough for the sweep to reach both sides.
  for (int i = 0; i < 500; ++i) {
    w.world.Frames(1);
    EXPECT_NEAR(Ahead(boss), 9, 1e-3);
    const float x = boss->GetTransform().Position().x;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  EXPECT_LE(maxX, 1.0f);
  EXPECT_GE(minX, -1.0f);
  EXPECT_GT(maxX, 0.9f) << "the sweep reaches the outer lanes";
  EXPECT_LT(minX, -0.9f);
}

TEST_F(HighwayBossTest, FiresVolleysAtThePlayerOnlyOnceOnStation) {
  player = w.MakePlayer(0);
  HighwayBoss* boss = Place(true, glm::vec3(0, 0, 40));  // 31 units out: on station after 0.8 s
  w.world.Seconds(0.7);
  EXPECT_TRUE(w.world.Shots().empty()) << "no fire on the way in";
  w.world.Seconds(0.8 + 1.25);
  ASSERT_EQ(boss->GetPhase(), HighwayBoss::BossPhase::Fighting);
  const auto shots = w.world.Shots();
  ASSERT_FALSE(shots.empty());
  for (const ShootObject* s : shots) {
    const glm::vec3 toPlayer = glm::normalize(player->GetTransform().Position() - s->GetTransform().Position());
    // A dot product of 0.95 allows about 18 degrees between the shot's heading and the line to the
    // player.
    EXPECT_GT(glm::dot(s->GetTransform().Forward(), toPlayer), 0.95f) << "aimed at the player";
  }
}

TEST_F(HighwayBossTest, HoldsStillAndSilentOutsidePlay) {
  player = w.MakePlayer(0);
  HighwayBoss* boss = Place(true, glm::vec3(0, 0, 40));
  w.world.Seconds(3);
  ASSERT_EQ(boss->GetPhase(), HighwayBoss::BossPhase::Fighting);
  GameStateManager::GameState = GameState::Dead;
  const glm::vec3 at = boss->GetTransform().Position();
  const std::size_t shots = w.world.Shots().size();
  w.world.Seconds(3);
  EXPECT_EQ(boss->GetTransform().Position(), at);
  // Shots already in flight may expire meanwhile, so the count can fall but must not grow.
  EXPECT_LE(w.world.Shots().size(), shots);
}

}  // namespace
