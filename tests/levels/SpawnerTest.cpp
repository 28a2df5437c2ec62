/*
 * Drives a Spawner through whole scenes at game level 1 and up, and checks what it places,
 * announces and clears. A test builds a SpawnerWorld, adds templates, hands them to MakeSpawner
 * (which configures the spawner before it goes live), then advances the engine by frames or
 * seconds and reads the children of the lane parents. Where the result hangs on chance, the test
 * either seeds the engine's generator just before the first frame or repeats the draw often enough
 * to see the possible outcomes. The flags _enemySpawned and _bossBattle are the shared state
 * behind many cases: while either is set, the lanes are held. The last group adds an environment
 * scene with a boss and follows the encounter from its warning to its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "levels/SpawnerFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// Sorted because the order of the children under a parent is no part of what is tested; only the
// set of occupied lanes is.
std::vector<float> SortedX(const std::vector<GameObject*>& objs) {
  std::vector<float> xs;
  for (const GameObject* o : objs) xs.push_back(o->GetTransform().Position().x);
  std::sort(xs.begin(), xs.end());
  return xs;
}

// Exact comparison works here: -1, -0.5, 0, 0.5 and 1 are all represented exactly as floats.
bool IsLane(float x) { return x == -1 || x == -0.5f || x == 0 || x == 0.5f || x == 1; }

// One template and one frame give one wave, so the five coin draws decide the layout alone. A coin
// of 1 fills its lane, going from x = -1 to x = 1, until four lanes are filled or, for a large
// obstacle, one. With coins 0, 1, 1, 1, 1 the count is still three at the last lane, so x = 1 is
// filled; with five ones it is already four and x = 1 stays empty.
TEST(SpawnerTest, ObstacleWavesFollowTheCoinsFillAtMostFourLanesAndHoldOneLargeObstacle) {
  struct Case {
    const char* what;
    bool large;
    std::array<int, 5> coins;
    std::vector<float> xs;
  };
  // For the large template the wave ends at the first coin of 1: coins 0, 0, 1, 1, 1 leave x = -1
  // and x = -0.5 empty and place the block at x = 0.
  const Case cases[] = {
      {"every coin 1: the last lane stays empty", false, {1, 1, 1, 1, 1}, {-1, -0.5f, 0, 0.5f}},
      {"first lane empty: the last lane may be filled", false, {0, 1, 1, 1, 1}, {-0.5f, 0, 0.5f, 1}},
      {"a middle lane empty", false, {1, 1, 0, 1, 1}, {-1, -0.5f, 0.5f, 1}},
      {"every coin 0", false, {0, 0, 0, 0, 0}, {}},
      {"large, every coin 1", true, {1, 1, 1, 1, 1}, {-1}},
      {"large, first two coins 0", true, {0, 0, 1, 1, 1}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpawnerWorld w;
    w.MakePlayer();
    GameObject* rock = w.Obstacle("Rock", 1, c.large);
    w.MakeSpawner([&](Spawner& s) { s.EnemyObjects = {rock}; });
    // The predicate repeats the spawner's draws in their order: first the template, then one coin
    // for each lane. A draw added, dropped or moved in the spawner makes the found seed produce
    // another pattern, so this lambda has to change together with it.
    const std::uint64_t seed = SeedWhere([&](RandomGenerator& g) {
      // With a single template the result is known, but the call still uses up a draw and keeps
      // the coins aligned.
      g.Range(0, 1);  // the template draw
      for (int coin : c.coins)
        if (g.Range(0, 2) != coin) return false;
      return true;
    });
    // SeedWhere returns 0 when its search finds nothing, and starts at 1, so 0 can't be a real
    // match.
    ASSERT_NE(seed, 0u);
    // Seeded last, after the scene is built, so that nothing drawn during the setup shifts the
    // sequence. The wave of the first frame then starts at the first draw of this seed.
    w.world.engine.Rng().Seed(seed);
    w.world.Frames(1);
    const auto placed = SpawnerWorld::Placed(w.enemies);
    EXPECT_EQ(SortedX(placed), c.xs);
    for (const GameObject* o : placed) {
      EXPECT_EQ(o->Name(), "Rock");
      EXPECT_FLOAT_EQ(o->GetTransform().Position().y, 0);
      EXPECT_FLOAT_EQ(o->GetTransform().Position().z, 10);
    }
  }
}

// Calls the choice directly with a list of its own; the spawner has no templates and places
// nothing. A template qualifies when its minimum level is at or below the game level, so level 5
// allows A (5) and C (2) but not D (9).
TEST(SpawnerTest, LevelGatingReturnsOnlyTemplatesTheLevelAllowsAndNothingWhenNoneDoes) {
  SpawnerWorld w;
  w.MakeSpawner();
  GameObject* a = w.Obstacle("A", 5);
  GameObject* plain = w.world.engine.CreateTemplate("Plain");  // no EnemyEntity: never chosen
  GameObject* c = w.Obstacle("C", 2);
  GameObject* d = w.Obstacle("D", 9);
  const std::vector<Ref<GameObject>> objs = {a, plain, c, d};
  struct Case {
    int level;
    std::set<GameObject*> want;
  };
  const Case cases[] = {{0, {}}, {1, {}}, {2, {c}}, {4, {c}}, {5, {a, c}}, {9, {a, c, d}}, {40, {a, c, d}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    w.world.control->gameLevel = k.level;
    std::set<GameObject*> seen;
    // 400 draws make it practically certain that each of at most three candidates turns up. A
    // nullptr would land in the set too, so the equality below also shows that no draw fails while
    // a candidate exists.
    for (int i = 0; i < 400; ++i) seen.insert(w.spawner->GetObjectForLevel(objs));
    if (k.want.empty())
      EXPECT_EQ(seen, std::set<GameObject*>{nullptr});
    else
      EXPECT_EQ(seen, k.want);
  }
}

// The interval loses 2.5 % a level and stops shrinking at 25 %. At level 4 the minimum is 0.7 *
// 0.9 = 0.63 and the maximum 2 * 0.9 = 1.8; at level 10 the factor reaches 0.75, and level 25
// gives the same values.
TEST(SpawnerTest, ObstacleIntervalShrinksWithTheLevelUpToAQuarter) {
  SpawnerWorld w;
  w.MakeSpawner();
  struct Case {
    int level;
    float min, max;
  };
  const Case cases[] = {{0, 0.7f, 2}, {1, 0.6825f, 1.95f}, {4, 0.63f, 1.8f}, {10, 0.525f, 1.5f}, {25, 0.525f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    w.world.control->gameLevel = c.level;
    EXPECT_NEAR(w.spawner->GetNewPercentageValue(w.spawner->enemyTimeMin), c.min, 1e-6f);
    EXPECT_NEAR(w.spawner->GetNewPercentageValue(w.spawner->enemyTimeMax), c.max, 1e-6f);
  }
}

// A template that passes the level but belongs to the other scene must not cost a cycle. If it
// were skipped until the next interval instead of redrawn, about half the waves would go missing
// and the gaps between waves would double.
TEST(SpawnerTest, ObstaclesOfAnotherEnvironmentAreRedrawnInTheSameFrame) {
  SpawnerWorld w;
  FriendlyEntity* ship = w.MakePlayer(5);
  ship->_defaultHealth = ship->_currentHealth = 1e9f;  // it flies through the obstacles of its lane
  Environment* env = Environments(w.world, 2);
  auto* s0 = env->_sceneEnvironments[0]->GetComponent<EnvironmentScene>();
  auto* s1 = env->_sceneEnvironments[1]->GetComponent<EnvironmentScene>();
  GameObject* rock0 = w.Obstacle("Rock0", 1, false, {s0});
  GameObject* rock1 = w.Obstacle("Rock1", 1, false, {s1});
  GameObject* high = w.Obstacle("High", 50, false, {s0, s1});
  w.MakeSpawner([&](Spawner& s) {
    // High passes the environment test in both scenes but needs level 50, so at level 1 it must
    // drop out through the level gate. It is listed twice to give a faulty choice more chances to
    // show.
    s.EnemyObjects = {rock0, high, rock1, high};
    s.enemyTimeMin = s.enemyTimeMax = 1;  // 0.975 s at level 1
  });
  w.world.Frames(1);
  // Read after the first frame, because the test can't know beforehand which of the two scenes
  // will be active. The expected name is derived from it.
  const EnvironmentScene* active = env->_activeEnvironmentScene.Get();
  ASSERT_NE(active, nullptr);
  const std::string want = active == s0 ? "Rock0" : "Rock1";

  // Keyed by object, so an obstacle that stays in the lanes for many frames counts once. Several
  // new obstacles in one frame make one entry in waveTimes, since they belong to one wave.
  std::set<GameObject*> seen;
  std::vector<double> waveTimes;
  auto collect = [&] {
    bool fresh = false;
    for (GameObject* o : SpawnerWorld::Placed(w.enemies))
      if (seen.insert(o).second) {
        fresh = true;
        EXPECT_EQ(o->Name(), want);
      }
    if (fresh) waveTimes.push_back(w.world.engine.Time());
  };
  // The first wave came with the frame run above, so it is collected before the loop.
  collect();
  for (int i = 0; i < 1000; ++i) {  // 20 s
    w.world.Frames(1);
    collect();
  }
  // Every cycle whose draw hit the other environment's rock still placed a wave in its own frame:
  // waves follow each other one cycle apart (an empty wave has odds 1 in 32).
  ASSERT_GE(waveTimes.size(), 19u);
  int oneCycleApart = 0;
  for (std::size_t i = 1; i < waveTimes.size(); ++i) {
    // A wait ends on a frame boundary. With frames of 0.02 s, a 0.975 s wait may end up to one
    // frame late, which is the slack allowed below.
    const double gap = waveTimes[i] - waveTimes[i - 1];
    EXPECT_GE(gap, 0.975 - 1e-6);
    oneCycleApart += gap < 0.975 + 0.02 + 1e-6;
  }
  // There is one gap fewer than there are waves, so this leaves room for two longer gaps, such as
  // those around a wave whose five coins were all 0.
  EXPECT_GE(oneCycleApart, static_cast<int>(waveTimes.size()) - 3);
}

// Foreign passes the level but not the environment, High the environment but not the level, so no
// redraw can ever succeed. The redraw happens within one frame, so an unbounded one would never
// return from Seconds.
TEST(SpawnerTest, WithNoObstacleForTheLevelAndEnvironmentTheWavesStayEmptyAndNothingHangs) {
  SpawnerWorld w;
  w.MakePlayer();
  Environment* env = Environments(w.world, 1);
  auto* elsewhere = w.world.engine.CreateObject("Elsewhere")->AddComponent<EnvironmentScene>();
  GameObject* foreign = w.Obstacle("Foreign", 1, false, {elsewhere});
  GameObject* high = w.Obstacle("High", 50, false, {env->_sceneEnvironments[0]->GetComponent<EnvironmentScene>()});
  w.MakeSpawner([&](Spawner& s) { s.EnemyObjects = {foreign, high}; });
  w.world.Seconds(10);
  EXPECT_TRUE(SpawnerWorld::Placed(w.enemies).empty());
  // Counting stops the routines, so it has to be the last step. A count of 2 shows that the
  // obstacle routine is still waiting for its next cycle and has not ended for want of a template.
  EXPECT_EQ(w.StopAndCountSpawnerRoutines(), 2u) << "the obstacle routine and the boss routine";
}

// A chance of 0 never makes a template a candidate and a chance of 1 does so on each draw. The
// first call therefore has no candidates and must fall back to its first entry, while in the
// second the first entry has to stay out because B and C qualify.
TEST(SpawnerTest, CollectableChoiceFollowsTheSpawnChancesAndFallsBackToTheFirst) {
  SpawnerWorld w;
  w.MakeSpawner();
  GameObject* never = w.Pickup("Never", 0);
  GameObject* also = w.Pickup("AlsoNever", 0);
  GameObject* b = w.Pickup("B", 1);
  GameObject* c = w.Pickup("C", 1);
  std::set<GameObject*> seen;
  for (int i = 0; i < 400; ++i) seen.insert(w.spawner->RandomCollectable({never, also}));
  EXPECT_EQ(seen, std::set<GameObject*>{never}) << "no candidate: the first template";
  seen.clear();
  for (int i = 0; i < 400; ++i) seen.insert(w.spawner->RandomCollectable({never, b, also, c}));
  EXPECT_EQ(seen, (std::set<GameObject*>{b, c}));
}

// Coins are read from the left until two pick-ups are placed, so the coins 0, 1, 0, 1, 1 fill x =
// -0.5 and x = 0.5 and the last one is not drawn. Neighbours of the same wave stay side by side at
// z = 10; only something else in the way moves a pick-up.
TEST(SpawnerTest, CollectableWavesHoldAtMostTwoInTheLeftmostCoinLanesAndMoveOffCrowdedSpotsButNotOffEachOther) {
  struct Case {
    const char* what;
    std::array<int, 5> coins;
    bool blocker;  // a solid box next to lane x = 1
    std::vector<glm::vec2> xz;
  };
  const Case cases[] = {
      {"every coin 1: side by side", {1, 1, 1, 1, 1}, false, {{-1, 10}, {-0.5f, 10}}},
      {"far apart", {1, 0, 0, 0, 1}, false, {{-1, 10}, {1, 10}}},
      {"one lane apart", {0, 1, 0, 1, 1}, false, {{-0.5f, 10}, {0.5f, 10}}},
      {"a single coin", {0, 0, 0, 0, 1}, false, {{1, 10}}},
      {"next to something solid", {1, 0, 0, 0, 1}, true, {{-1, 10}, {1, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpawnerWorld w;
    w.MakePlayer();
    // The box covers z from 10.5 to 10.7, close to the spot at z = 10 in lane x = 1 without
    // covering its centre. The pick-up meant for that lane moves two units on, to z = 12, and the
    // one at x = -1 stays.
    if (c.blocker) w.Blocker(glm::vec3(1, 0, 10.6f));
    GameObject* gem = w.Pickup("Gem");
    w.MakeSpawner([&](Spawner& s) { s.CollectableObjects = {gem}; });
    // Collectables draw in another order than obstacles: a chance value, then the template, then
    // the coins. The loop stops at the second coin of 1, as the spawner does, because coins past
    // that point are not drawn.
    const std::uint64_t seed = SeedWhere([&](RandomGenerator& g) {
      if (g.Range(0.0f, 1.0f) >= 1.0f) return false;  // r: the one template is a candidate
      g.Range(0, 1);
      int placed = 0;
      for (int i = 0; i < 5 && placed < 2; ++i) {
        const int coin = g.Range(0, 2);
        if (coin != c.coins[static_cast<std::size_t>(i)]) return false;
        placed += coin;
      }
      return true;
    });
    ASSERT_NE(seed, 0u);
    w.world.engine.Rng().Seed(seed);
    w.world.Frames(1);
    std::vector<glm::vec2> got;
    for (const GameObject* o : SpawnerWorld::Placed(w.collectables))
      got.emplace_back(o->GetTransform().Position().x, o->GetTransform().Position().z);
    // Sorting by x is enough, since a wave puts no two pick-ups in the same lane.
    std::sort(got.begin(), got.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
    EXPECT_EQ(got, c.xz);
  }
}

// The delay of 0.5 s runs out long before the lanes are free, so the portal is already waiting
// when the flag is cleared after 4 s. From then on only the last wait of 1.5 s remains, with two
// frames of slack for noticing the change and ending the wait.
TEST(SpawnerTest, PortalsWaitUntilNoEnemyShipOrBossHoldsTheLanesThenComeOneAndAHalfSecondsLater) {
  for (const bool boss : {false, true}) {
    SCOPED_TRACE(boss ? "boss battle" : "enemy ship");
    SpawnerWorld w;
    w.MakePlayer();
    GameObject* gate = w.Gate("Gate");
    w.MakeSpawner([&](Spawner& s) {
      s.PortalObjects = {gate};
      s.portalTimeMin = s.portalTimeMax = 0.5f;
      (boss ? s._bossBattle : s._enemySpawned) = true;
    });
    w.world.Seconds(4);
    EXPECT_TRUE(SpawnerWorld::Placed(w.portals).empty());
    (boss ? w.spawner->_bossBattle : w.spawner->_enemySpawned) = false;
    // The loop below gives up 5 s after this time, so a portal that never comes fails the checks
    // instead of hanging the test.
    const double cleared = w.world.engine.Time();
    while (SpawnerWorld::Placed(w.portals).empty() && w.world.engine.Time() < cleared + 5) w.world.Frames(1);
    const double at = w.world.engine.Time();
    EXPECT_GE(at, cleared + 1.5 - 1e-6);
    EXPECT_LE(at, cleared + 1.5 + 0.04 + 1e-6);
    const auto placed = SpawnerWorld::Placed(w.portals);
    ASSERT_EQ(placed.size(), 1u);
    const glm::vec3 p = placed[0]->GetTransform().Position();
    EXPECT_TRUE(IsLane(p.x)) << p.x;
    EXPECT_FLOAT_EQ(p.y, 0);
    // The player stands still at the origin, so this is also the distance ahead of the ship.
    EXPECT_FLOAT_EQ(p.z, 7.5f);
  }
}

// At 1 s the lanes are freed and the last wait begins; at 2 s, with about half a second left, the
// battle starts. A portal that tested the lanes only before that wait would appear around 2.5 s,
// in the middle of the battle.
TEST(SpawnerTest, APortalWhoseLanesAreTakenAgainDuringItsLastWaitWaitsAgain) {
  SpawnerWorld w;
  w.MakePlayer();
  GameObject* gate = w.Gate("Gate");
  w.MakeSpawner([&](Spawner& s) {
    s.PortalObjects = {gate};
    s.portalTimeMin = s.portalTimeMax = 0.5f;
    s._enemySpawned = true;
  });
  w.world.Seconds(1);
  w.spawner->_enemySpawned = false;
  w.world.Seconds(1);  // within the 1.5 s before placing, a boss battle begins
  w.spawner->_bossBattle = true;
  w.world.Seconds(3);
  EXPECT_TRUE(SpawnerWorld::Placed(w.portals).empty()) << "tested again right before placing";
  w.spawner->_bossBattle = false;
  // Slightly longer than 1.5 s, because the portal goes through its full last wait again and
  // doesn't resume the interrupted one.
  w.world.Seconds(1.6);
  EXPECT_EQ(SpawnerWorld::Placed(w.portals).size(), 1u);
}

// The pattern needs level 14 and has a chance of 1, so only the level and the template's size
// decide whether it is used. Level 13 checks the boundary from below; level 20 shows that a large
// block refuses the pattern even well above it.
TEST(SpawnerTest, FromItsLevelAPatternLaysTheWaveOutInRowsAndALargeTemplateKeepsTheCoins) {
  struct Case {
    const char* what;
    int level;
    bool large;
    bool pattern;
  };
  const Case cases[] = {
      {"below its level", 13, false, false},
      {"at its level", 14, false, true},
      {"a large template", 20, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpawnerWorld w;
    w.world.control->gameLevel = c.level;
    w.MakePlayer();
    GameObject* rock = w.Obstacle("Rock", 1, c.large);
    w.MakeSpawner([&](Spawner& s) {
      s.EnemyObjects = {rock};
      // Long enough that a second wave can't mix with the first.
      s.enemyTimeMin = s.enemyTimeMax = 100;  // one wave
      Spawner::WavePattern stagger;
      stagger.minimumLevel = 14;
      stagger.chance = 1;
      // A set bit fills a lane and each row lies rowGap further ahead: 0b10101 gives x = -1, 0, 1
      // at z = 10 and 0b01010 gives x = -0.5, 0.5 at z = 13. The empty third row adds nothing.
      // Both rows are symmetric, so the result is the same whichever end the bits are read from.
      stagger.rows = {0b10101, 0b01010, 0};
      stagger.rowGap = 3;
      s._wavePatterns = {stagger};
    });
    w.world.Frames(1);
    std::vector<glm::vec2> got;
    for (const GameObject* o : SpawnerWorld::Placed(w.enemies))
      got.emplace_back(o->GetTransform().Position().x, o->GetTransform().Position().z);
    // Here y holds the world's z, so this orders by row first and by lane within a row, as in the
    // expected list.
    std::sort(got.begin(), got.end(), [](glm::vec2 a, glm::vec2 b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    if (c.pattern) {
      EXPECT_EQ(got, (std::vector<glm::vec2>{{-1, 10}, {0, 10}, {1, 10}, {-0.5f, 13}, {0.5f, 13}}));
    } else {
      // Only upper bounds, as this test doesn't fix the coins: a wave may even be empty.
      EXPECT_LE(got.size(), c.large ? 1u : 4u) << "the coin layout";
      for (const glm::vec2& p : got) EXPECT_FLOAT_EQ(p.y, 10);
    }
  }
}

// Covers both reasons for held lanes, with _fightWaves off and on. Without it nothing may be
// placed in 12 s. With it the choice narrows to what suits a fight: of slab, mine and rock only
// the rock, and of gem and kit only the kit.
TEST(SpawnerTest, FightWavesPlaceOneSmallObstacleAndOneSupplyPickUpWhileAFightHoldsTheLanes) {
  for (const bool boss : {false, true})
    for (const bool fightWaves : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (boss ? "boss battle" : "enemy ship")
                                        << (fightWaves ? ", fight waves" : ""));
      SpawnerWorld w;
      w.MakePlayer();
      GameObject* rock = w.Obstacle("Rock");
      GameObject* slab = w.Obstacle("Slab", 1, /*large=*/true);
      GameObject* mine = w.world.HazardTemplate("Mine", SpawnedObject::ObjectType::InstaDeath, 1);
      GameObject* gem = w.Pickup("Gem");
      GameObject* kit = PickupTemplate(w.world, "Kit", Collectable::CollectableType::Health, 5);
      w.MakeSpawner([&](Spawner& s) {
        s.EnemyObjects = {slab, mine, rock};
        s.CollectableObjects = {gem, kit};
        s._fightWaves = fightWaves;
        (boss ? s._bossBattle : s._enemySpawned) = true;
      });
      int most = 0, obstacles = 0;
      std::set<std::string> names;
      // Names are gathered after each frame, so an object that leaves the lanes before the end is
      // still recorded.
      for (int i = 0; i < 600; ++i) {
        w.world.Frames(1);
        int now = 0;
        for (GameObject* o : SpawnerWorld::Placed(w.enemies)) {
          names.insert(std::string(o->Name()));
          ++now;
        }
        for (GameObject* o : SpawnerWorld::Placed(w.collectables)) names.insert(std::string(o->Name()));
        most = std::max(most, now);
        obstacles = w.spawner->GetRunCounters().obstacles;
      }
      if (!fightWaves) {
        EXPECT_EQ(obstacles, 0) << "the lanes wait";
        EXPECT_TRUE(names.empty());
        continue;
      }
      EXPECT_GT(obstacles, 3);
      // The names alone can't show how many obstacles came at once; equal totals of obstacles and
      // waves can, as long as no wave is empty.
      EXPECT_EQ(obstacles, w.spawner->GetRunCounters().obstacleWaves) << "one obstacle a wave";
      EXPECT_EQ(names, (std::set<std::string>{"Rock", "Kit"})) << "never a large block, a mine or dark matter";
    }
}

// Scene for a single kind of enemy ship. The log is declared after the world, so it is destroyed
// first and leaves the spawner's events while the engine still exists.
class SpawnerShipTest : public ::testing::Test {
 protected:
  SpawnerWorld w;
  SpawnerLog log;

  // Built in SetUp, before Make creates the spawner, so that a test can still alter the template,
  // as the one with a higher minimum level does.
  GameObject* raider = nullptr;
  void SetUp() override {
    w.MakePlayer();
    raider = w.Raider("Raider");
  }
  // Equal minimum and maximum turn the random delay into a fixed one, which lets the tests name
  // exact times.
  void Make(float delay = 1) {
    w.MakeSpawner([&](Spawner& s) {
      s.EnemyShipObjects = {raider};
      s.enemyShipTimeMin = s.enemyShipTimeMax = delay;
    });
  }
  // Reaching the limit is not a failure by itself: the function just returns. The caller has to
  // check the condition again before it uses what it waited for.
  void RunUntil(const std::function<bool()>& done, double limit) {
    const double end = w.world.engine.Time() + limit;
    while (!done() && w.world.engine.Time() < end) w.world.Frames(1);
  }
};

// Follows one ship through its cycle. _enemySpawned is set at the warning, not at the placement,
// so the lanes are already held during the three seconds in between. It is cleared within the
// fatal ApplyDamage call, before another frame runs, and only then does the next delay count.
TEST_F(SpawnerShipTest, AnEnemyShipIsAnnouncedThenPlacedThreeSecondsLaterAndHoldsTheLanesUntilDestroyed) {
  Make(1);
  RunUntil([&] { return !log.warnings.empty(); }, 3);
  ASSERT_EQ(log.warnings.size(), 1u);
  const double warned = log.warnings[0].first;
  EXPECT_NEAR(warned, 1.0, 0.03);
  EXPECT_EQ(log.warnings[0].second, "Enemy Ship Incoming!");
  EXPECT_TRUE(w.spawner->_enemySpawned);
  EXPECT_TRUE(SpawnerWorld::Placed(w.enemies).empty());

  RunUntil([&] { return !log.ships.empty(); }, 4);
  ASSERT_EQ(log.ships.size(), 1u);
  EXPECT_NEAR(log.ships[0].first - warned, 3.0, 0.03);
  EnemyEntity* body = log.ships[0].second.Get();
  ASSERT_NE(body, nullptr);
  const auto placed = SpawnerWorld::Placed(w.enemies);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(body->GetGameObject(), placed[0]);
  const glm::vec3 p = placed[0]->GetTransform().Position();
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 1);
  EXPECT_FLOAT_EQ(p.z, 12.5f);
  // The Raider template is marked Friendly on purpose, so this fails if the spawner leaves the
  // side of the placed ship as it found it.
  EXPECT_TRUE(body->IsEnemy()) << "the spawner makes the placed ship an enemy";
  EXPECT_EQ(body->GetEnemyEntity(), body);

  // Longer than the 1 s delay and the 3 s of warning together, so a second ship would have shown
  // up by now.
  w.world.Seconds(6);
  EXPECT_EQ(log.warnings.size(), 1u) << "no second ship while one is alive";
  EXPECT_TRUE(w.spawner->_enemySpawned);

  body->ApplyDamage(1000);
  EXPECT_FALSE(w.spawner->_enemySpawned);
  const double killed = w.world.engine.Time();
  RunUntil([&] { return log.warnings.size() > 1; }, 3);
  ASSERT_EQ(log.warnings.size(), 2u);
  EXPECT_GE(log.warnings[1].first, killed + 1.0 - 1e-6) << "no sooner than the minimum delay";
  EXPECT_LE(log.warnings[1].first, killed + 1.0 + 0.06);
}

// The box stands at z = 13, just beyond the usual spot (0, 1, 12.5). The ship moves two units on,
// to z = 14.5, and also drops from height 1 to 0.
TEST_F(SpawnerShipTest, AShipPlacedOnSomethingEndsTwoUnitsAheadAtHeightZero) {
  w.Blocker(glm::vec3(0, 1, 13));
  Make(0.7f);
  RunUntil([&] { return !log.ships.empty(); }, 5);
  ASSERT_EQ(log.ships.size(), 1u);
  const glm::vec3 p = log.ships[0].second->GetTransform().Position();
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 0);
  EXPECT_FLOAT_EQ(p.z, 14.5f);
}

// No damage is dealt, so no death tells the spawner that the lanes are free. It has to notice by
// itself that the ship is out of play; otherwise _enemySpawned would stay set and no second
// warning would come.
TEST_F(SpawnerShipTest, AShipThatLeavesPlayWithoutDyingNoLongerHoldsTheLanes) {
  Make(1);
  RunUntil([&] { return !log.ships.empty(); }, 6);
  ASSERT_EQ(log.ships.size(), 1u);
  // Handed back to the pool (a data fault: it carried a lane tag and a portal cleared the lanes).
  ObjectPoolManager::Unspawn(log.ships[0].second->GetGameObject());
  RunUntil([&] { return log.warnings.size() > 1; }, 3);
  EXPECT_EQ(log.warnings.size(), 2u);
}

// The warning goes out before a template is chosen, so at level 1 a ship needing level 3 is
// announced although none can follow. The flag has to be cleared when the placement finds nothing,
// 3 s after the warning.
TEST_F(SpawnerShipTest, WithoutAShipForTheLevelTheWarningIsWithdrawn) {
  raider->GetComponent<EnemyEntity>()->_minimumLevelToSpawn = 3;
  Make(1);
  RunUntil([&] { return !log.warnings.empty(); }, 3);
  ASSERT_EQ(log.warnings.size(), 1u);
  w.world.Seconds(3.1);
  EXPECT_TRUE(log.ships.empty());
  EXPECT_FALSE(w.spawner->_enemySpawned) << "an empty warning must not hold the lanes and the win";
}

// The score passes the goal while the ship is only announced, and the win has to wait until the
// ship is dead. A further score is applied after each change, so that the state is read after a
// fresh score and not after an old one.
TEST_F(SpawnerShipTest, TheRunIsNotWonWhileAnEnemyShipIsAnnouncedOrAlive) {
  w.world.control->distanceMultiplier = 5;  // level 1: won at a score of 5
  // SetDistance has to run again: the fixture already called it with a far larger multiplier.
  w.world.control->SetDistance();
  Make(1);
  RunUntil([&] { return !log.warnings.empty(); }, 3);
  ScoreManager::ApplyScore(10);
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Playing) << "announced";
  RunUntil([&] { return !log.ships.empty(); }, 4);
  ASSERT_EQ(log.ships.size(), 1u);
  ScoreManager::ApplyScore(1);
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Playing) << "alive";
  log.ships[0].second->ApplyDamage(1000);
  ScoreManager::ApplyScore(1);
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Won);
}

// Six seconds of intro exceed the ship delay of 5 s, so a routine that ignored the game state
// would have announced a ship by then.
TEST(SpawnerTest, NothingIsPlacedOrAnnouncedUntilTheRunIsInPlay) {
  SpawnerWorld w(GameState::Intro);
  SpawnerLog log;
  w.MakePlayer();
  GameObject* rock = w.Obstacle("Rock");
  GameObject* gem = w.Pickup("Gem");
  GameObject* gate = w.Gate("Gate");
  GameObject* raider = w.Raider("Raider");
  w.MakeSpawner([&](Spawner& s) {
    s.EnemyObjects = {rock};
    s.CollectableObjects = {gem};
    s.PortalObjects = {gate};
    s.EnemyShipObjects = {raider};
    s.enemyShipTimeMin = s.enemyShipTimeMax = 5;
  });
  w.world.Seconds(6);
  EXPECT_TRUE(SpawnerWorld::Placed(w.enemies).empty());
  EXPECT_TRUE(SpawnerWorld::Placed(w.collectables).empty());
  EXPECT_TRUE(SpawnerWorld::Placed(w.portals).empty());
  EXPECT_TRUE(log.warnings.empty());
  GameStateManager::GameState = GameState::Playing;
  // Just over the longest obstacle interval at level 1, which is 2 * 0.975 = 1.95 s.
  w.world.Seconds(2.1);
  EXPECT_FALSE(SpawnerWorld::Placed(w.enemies).empty());
  EXPECT_FALSE(SpawnerWorld::Placed(w.collectables).empty());
  w.world.Seconds(4);
  EXPECT_EQ(log.warnings.size(), 1u) << "the ship routine announces at the end of a delay begun in play";
}

// A routine that starts itself again without ending would pile up copies over time. Two minutes
// with redraws between two environments, portals and many destroyed ships give such a leak the
// chance to show in the final count.
TEST(SpawnerTest, EachRoutineKeepsExactlyOneLiveInstance) {
  struct Case {
    const char* what;
    bool templates;
    GameState state;
    std::size_t routines;
  };
  const Case cases[] = {
      {"every array, playing: four lane routines and the boss", true, GameState::Playing, 5},
      {"every array, tutorial: no boss", true, GameState::Tutorial, 4},
      {"empty arrays start nothing but the boss", false, GameState::Playing, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpawnerWorld w(c.state);
    SpawnerLog log;
    FriendlyEntity* ship = w.MakePlayer(5);
    // Enough health to survive two minutes of flying through obstacles; a lost ship would end the
    // run early.
    ship->_defaultHealth = ship->_currentHealth = 1e9f;
    Environment* env = Environments(w.world, 2);
    auto* s0 = env->_sceneEnvironments[0]->GetComponent<EnvironmentScene>();
    auto* s1 = env->_sceneEnvironments[1]->GetComponent<EnvironmentScene>();
    GameObject* rock0 = w.Obstacle("Rock0", 1, false, {s0});
    GameObject* rock1 = w.Obstacle("Rock1", 1, true, {s1});
    GameObject* gem = w.Pickup("Gem");
    GameObject* gate = w.Gate("Gate");
    GameObject* raider = w.Raider("Raider");
    w.MakeSpawner([&](Spawner& s) {
      if (!c.templates) return;
      s.EnemyObjects = {rock0, rock1};
      s.CollectableObjects = {gem};
      s.PortalObjects = {gate};
      s.EnemyShipObjects = {raider};
    });
    for (int i = 0; i < 6000; ++i) {  // two minutes, shooting down every ship a second after it comes
      w.world.Frames(1);
      for (auto& [at, ref] : log.ships)
        if (EnemyEntity* e = ref.Get(); e && !e->_dead && w.world.engine.Time() > at + 1) e->ApplyDamage(1000);
    }
    if (c.templates) {
      // Guards the test itself: a run in which hardly any ships came would say little about the
      // routines that restart after them.
      EXPECT_GE(log.ships.size(), 10u);
      EXPECT_GE(w.world.engine.PhysicsStepCount(), 6000u);
    }
    EXPECT_EQ(w.StopAndCountSpawnerRoutines(), c.routines);
  }
}

// An object is cleared when two things hold: it carries a lane tag, and it sits under the enemy,
// collectable or portal parent. The ship and the untagged pick-up fail the first condition, and
// the blockade, made from the same tagged template as the cleared rock, fails the second.
TEST(SpawnerTest, ClearingTheLanesHandsBackEveryTaggedObjectUnderTheThreeLaneParentsOnly) {
  if (!kRecycling) GTEST_SKIP() << "this build hands nothing back for reuse";
  SpawnerWorld w;
  w.MakePlayer();
  w.MakeSpawner();
  GameObject* rock = w.Obstacle("Rock");
  GameObject* gem = w.Pickup("Gem");
  // The pick-up and portal templates come without a SpawnedObject, so the tag is added here; the
  // obstacle template already has one.
  gem->AddComponent<SpawnedObject>()->_ObjectType = SpawnedObject::ObjectType::Collectable;
  GameObject* untagged = w.Pickup("Untagged");
  GameObject* gate = w.Gate("Gate");
  gate->AddComponent<SpawnedObject>()->_ObjectType = SpawnedObject::ObjectType::Portal;
  GameObject* raider = w.Raider("Raider");
  auto under = [](GameObject* tpl, GameObject* parent, glm::vec3 pos) {
    GameObject* c = SpawnAt(tpl, pos);
    c->GetTransform().SetParent(&parent->GetTransform(), true);
    return c;
  };
  GameObject* r = under(rock, w.enemies, {0, 0, 10});
  GameObject* ship = under(raider, w.enemies, {0, 1, 12});
  GameObject* g = under(gem, w.collectables, {1, 0, 10});
  GameObject* u = under(untagged, w.collectables, {-1, 0, 10});
  GameObject* p = under(gate, w.portals, {0.5f, 0, 8});
  GameObject* blockade = under(rock, w.environments, {0, 0, 0.5f});
  w.world.Frames(1);
  Spawner::DestroyAllObjects();
  EXPECT_FALSE(r->IsActiveSelf());
  EXPECT_FALSE(g->IsActiveSelf());
  EXPECT_FALSE(p->IsActiveSelf());
  EXPECT_TRUE(ship->IsActiveSelf()) << "an enemy ship carries no lane tag";
  EXPECT_TRUE(u->IsActiveSelf());
  EXPECT_TRUE(blockade->IsActiveSelf()) << "blockades are not cleared";
  // The blockade is still active and so can't be handed out again, which leaves r as the one rock
  // free for reuse.
  EXPECT_EQ(SpawnAt(rock, {0, 0, 20}), r) << "handed back to the pool, reused by the next placement";
}

// The boss encounter

class BossBattleTest : public ::testing::Test {
 protected:
  SpawnerWorld w;
  SpawnerLog log;
  GameObject* boss = nullptr;

  // The boss belongs to the environment's only scene, not to the spawner, so the scene must be set
  // up before the spawner goes live. configure runs last and can add to or replace the default
  // obstacle and pick-up.
  void Make(const std::function<void(Spawner&)>& configure = {}, bool armedBoss = false, bool armedPlayer = true) {
    w.MakePlayer(0, armedPlayer);
    boss = w.Boss("Dreadnought", 30, armedBoss);
    Environment* env = Environments(w.world, 1);
    env->_sceneEnvironments[0]->GetComponent<EnvironmentScene>()->_boss = boss;
    rock = w.Obstacle("Rock");
    gem = w.Pickup("Gem");
    w.MakeSpawner([&](Spawner& s) {
      s.EnemyObjects = {rock};
      s.CollectableObjects = {gem};
      if (configure) configure(s);
    });
  }
  // Searches the log for a boss that still exists, skipping enemy ships. A dead boss is still
  // returned until its wreck is removed, so a null result means gone, not merely beaten.
  EnemyEntity* Boss() const {
    for (const auto& [at, ref] : log.ships)
      if (EnemyEntity* e = ref.Get(); e && e->_subClass == EnemyEntity::SubClass::Boss) return e;
    return nullptr;
  }
  // Counts enemies by name because the boss is placed under the same parent as the obstacles and
  // must not count as one.
  std::size_t LaneObjects() const {
    std::size_t n = SpawnerWorld::Placed(w.collectables).size();
    for (GameObject* o : SpawnerWorld::Placed(w.enemies)) n += o->Name() == "Rock";
    return n;
  }
  void RunUntil(const std::function<bool()>& done, double limit) {
    const double end = w.world.engine.Time() + limit;
    while (!done() && w.world.engine.Time() < end) w.world.Frames(1);
  }

  GameObject* rock = nullptr;
  GameObject* gem = nullptr;
};

// The encounter runs on a timer of 20 s that starts anew when a battle ends, not when the boss
// appeared. The player stands still, so obstacles already placed stay where they are and an
// unchanged count means that no new wave came.
TEST_F(BossBattleTest, TheBossComesAfterTwentySecondsHoldsTheLanesAndItsDeathEndsTheBattleWithAReward) {
  Make();
  w.world.Seconds(19.9);
  EXPECT_EQ(Boss(), nullptr);
  EXPECT_FALSE(w.spawner->_bossBattle);
  RunUntil([&] { return Boss() != nullptr; }, 0.5);
  EnemyEntity* b = Boss();
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(w.world.engine.Time(), 20.0, 0.05);
  EXPECT_TRUE(w.spawner->_bossBattle);
  EXPECT_EQ(w.spawner->GetActiveBoss(), b);
  EXPECT_TRUE(b->IsEnemy());
  EXPECT_EQ(b->GetTransform().Position(), glm::vec3(0, 0, 300));
  EXPECT_EQ(b->GetTransform().Parent(), &w.enemies->GetTransform());
  ASSERT_FALSE(log.warnings.empty());
  EXPECT_EQ(log.warnings.back().second, "Boss Incoming!");

  const std::size_t before = LaneObjects();
  w.world.Seconds(10);
  EXPECT_EQ(LaneObjects(), before) << "no obstacle or collectable wave during the battle";
  // From z = 300 to z = 9 the boss covers 291 units, which at 40 units per second takes about 7.3
  // s, so it has arrived well within the 10 s.
  EXPECT_NEAR(b->GetTransform().Position().z, 9, 1e-3) << "on station ahead of the player";

  ScoreManager::_coins = 0;
  b->ApplyDamage(1000);
  EXPECT_FALSE(w.spawner->_bossBattle);
  EXPECT_EQ(ScoreManager::_coins, 25);
  b->ApplyDamage(1000);  // the wreck is hit again before it is removed
  EXPECT_EQ(ScoreManager::_coins, 25) << "paid once";
  const double ended = w.world.engine.Time();
  // Longer than the longest obstacle interval at level 1, 1.95 s, so at least one wave is due by
  // now.
  w.world.Seconds(2.1);
  EXPECT_GT(LaneObjects(), before) << "the waves resume";
  EXPECT_EQ(Boss(), nullptr) << "the wreck is removed";

  RunUntil([&] { return Boss() != nullptr; }, 21);
  ASSERT_NE(Boss(), nullptr) << "the encounter repeats";
  EXPECT_NEAR(w.world.engine.Time() - ended, 20.0, 0.05);
}

// The boss leaves alive after one second on station. Its departure must clear _bossBattle as a
// death does, but raise no onDestroyedE and pay no coins.
TEST_F(BossBattleTest, ABossThatFliesOffEndsTheBattleWithoutADeathOrAReward) {
  Make();
  boss->GetComponent<HighwayBoss>()->_battleDuration = 1;
  int deaths = 0;
  // Kept in a named variable because Leave at the end needs the same object that was joined.
  std::function<void(Entity*)> onDeath = [&](Entity*) { ++deaths; };
  Entity::onDestroyedE.Join(onDeath);
  RunUntil([&] { return Boss() != nullptr; }, 21);
  ASSERT_NE(Boss(), nullptr);
  ScoreManager::_coins = 0;
  // 291 units in at 40 u/s, one second on station, 60 units out at 25 u/s.
  w.world.Seconds(7.3 + 1 + 2.4 + 0.2);
  EXPECT_EQ(Boss(), nullptr);
  EXPECT_FALSE(w.spawner->_bossBattle);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(ScoreManager::_coins, 0);
  Entity::onDestroyedE.Leave(onDeath);
}

// Without a weapon the player could never end the battle, so the boss does it after three seconds.
// The checks at 2.9 s and 3.1 s bracket that moment. The 25 coins paid for a kill must not be paid
// here.
TEST_F(BossBattleTest, AnArmedBossBlowsItselfUpAgainstAnUnarmedPlayerAndPaysNothing) {
  Make({}, /*armedBoss=*/true, /*armedPlayer=*/false);
  RunUntil([&] { return Boss() != nullptr; }, 21);
  ASSERT_NE(Boss(), nullptr);
  ScoreManager::_coins = 0;
  w.world.Seconds(2.9);
  EXPECT_TRUE(w.spawner->_bossBattle);
  w.world.Seconds(0.2);
  EXPECT_FALSE(w.spawner->_bossBattle);
  EXPECT_EQ(Boss(), nullptr);
  EXPECT_EQ(ScoreManager::_coins, 0);
}

// The boss comes at 20 s and the ship is due at 21 s, inside the battle. Its warning is held back,
// not dropped: it follows within a second of the battle's end, without a new delay of 21 s.
TEST_F(BossBattleTest, NoEnemyShipIsAnnouncedOrPlacedDuringABattleAndTheBattleEndsWhenTheBossLeaves) {
  GameObject* raider = w.Raider("Raider");
  Make([&](Spawner& s) {
    s.EnemyShipObjects = {raider};
    s.enemyShipTimeMin = s.enemyShipTimeMax = 21;  // due during the battle
  });
  boss->GetComponent<HighwayBoss>()->_battleDuration = 6;
  RunUntil([&] { return Boss() != nullptr; }, 21);
  ASSERT_NE(Boss(), nullptr);
  const double began = w.world.engine.Time();
  RunUntil([&] { return !w.spawner->_bossBattle; }, 30);
  // 291 units in at 40 units per second, then 6 s on station: the battle is over as it turns away.
  EXPECT_NEAR(w.world.engine.Time() - began, 291.0 / 40 + 6, 0.1);
  EXPECT_NE(Boss(), nullptr) << "still flying off";
  EXPECT_EQ(log.warnings.size(), 1u) << "only the boss was announced";
  RunUntil([&] { return log.warnings.size() > 1; }, 1);
  ASSERT_EQ(log.warnings.size(), 2u) << "the ship that was due comes once the battle is over";
  EXPECT_EQ(log.warnings.back().second, "Enemy Ship Incoming!");
  EXPECT_NEAR(w.spawner->GetRunCounters().bossBattleSeconds, 291.0 / 40 + 6, 0.1);
}

// At levels 1 and 11 the set must hold exactly the scene's own boss; from level 12 on, the variant
// joins it without replacing it. Sixty draws make it very unlikely that one of two candidates is
// missed.
TEST_F(BossBattleTest, LaterLevelsDrawAmongTheBossAndTheVariantsTheLevelAllows) {
  Make();
  GameObject* prime = w.Boss("Prime");
  prime->GetComponent<EnemyEntity>()->_minimumLevelToSpawn = 12;
  EnvironmentScene* scene = Environment::instance.Value()->_sceneEnvironments[0]->GetComponent<EnvironmentScene>();
  scene->_bossVariants = {prime};
  for (const int level : {1, 11, 12, 30}) {
    SCOPED_TRACE(level);
    w.world.control->gameLevel = level;
    std::set<const GameObject*> drawn;
    for (int i = 0; i < 60; ++i) drawn.insert(w.spawner->GetBossTemplate());
    EXPECT_EQ(drawn.size(), level >= 12 ? 2u : 1u);
    EXPECT_TRUE(drawn.count(boss));
  }
}

// The boss is due at 20 s but the ship placed at 18 s still holds the lanes, so at 25 s it has not
// come. Its timer has already run out by then, so it appears within two frames of the ship's
// death.
TEST_F(BossBattleTest, TheBossWaitsUntilNoEnemyShipIsInPlay) {
  GameObject* raider = w.Raider("Raider");
  Make([&](Spawner& s) {
    s.EnemyShipObjects = {raider};
    s.enemyShipTimeMin = s.enemyShipTimeMax = 15;  // announced at 15 s, placed at 18 s
  });
  w.world.Seconds(25);
  EXPECT_EQ(Boss(), nullptr);
  EXPECT_FALSE(w.spawner->_bossBattle);
  ASSERT_EQ(log.ships.size(), 1u);
  log.ships[0].second->ApplyDamage(1000);
  w.world.Frames(2);
  EXPECT_NE(Boss(), nullptr);
  EXPECT_TRUE(w.spawner->_bossBattle);
}

}  // namespace
