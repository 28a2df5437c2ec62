// Highway runs end to end in the real lane scenes: the bot wins level 1, a run that stops steering
// dies and banks its dark matter, a portal clears the lanes and switches the environment, and the
// tutorial keeps its ship unhurt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/LaneRun.h"
#include "flow/Environment.h"
#include "flow/ShipLoader.h"
#include "platform/input/Input.h"
#include "platform/services/Preferences.h"
#include "progress/HighwayLevelData.h"
#include "progress/ResourceData.h"
#include "progress/ScoreManager.h"
#include "ships/Portal.h"
#include "ships/SpawnedObject.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// Plays whole Highway and tutorial runs frame by frame through LaneRun and judges them by the
// game's shared state: the run state, Spawner::instance, ScoreManager and the stored progress. The
// tests build a LaneRun with a fixed level and seed, so its scene is loaded and one frame old
// before the first check. Callbacks are joined to static events as named std::function objects,
// because the same object is handed to Leave afterwards. ActiveLaneObjects adds up the
// SpawnedObject components under the enemy, collectable and portal parents, and gives 0 when there
// is no spawner.
int ActiveLaneObjects() {
  const Spawner* s = Spawner::instance;
  if (!s) return 0;
  int n = 0;
  for (const Ref<GameObject>& parent : {s->_spawnedEnemies, s->_spawnedCollectables, s->_spawnedPortal}) {
    std::vector<SpawnedObject*> found;
    if (parent) parent->GetComponentsInChildren<SpawnedObject>(found);
    n += static_cast<int>(found.size());
  }
  return n;
}

TEST(HighwayRunTest, TheBotWinsLevelOneAfterTheCountdownAndTheLevelIsRecorded) {
  LaneRun run("Game-Lanes", 1, 1);
  std::vector<std::string> countdown;
  // Stays -1 if the run is never seen in Playing, which then fails the three-second check.
  double playingAt = -1;
  std::function<void(const std::string&)> onCount = [&](const std::string& t) { countdown.push_back(t); };
  ShipLoader::onCountdownE.Join(onCount);
  int wonEvents = 0;
  std::function<void()> onWon = [&] { ++wonEvents; };
  GameControl::onGameWonE.Join(onWon);
  // The LaneRun constructor has already run one frame, so the countdown is timed from the end of
  // that frame.
  const double start = run.engine().Time();

  ASSERT_TRUE(run.RunUntil(
      [&] {
        // Only the first sighting of Playing is kept. The state is sampled once per frame, so the
        // reading is at most about 0.017 s late, well inside the 0.05 tolerance.
        if (playingAt < 0 && LaneRun::State() == GameState::Playing) playingAt = run.engine().Time() - start;
        return LaneRun::Over();
      },
      600));
  EXPECT_EQ(LaneRun::State(), GameState::Won);
  EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "GO"}));
  EXPECT_NEAR(playingAt, 3.0, 0.05) << "GO three seconds after the scene's first frame";
  EXPECT_GE(ScoreManager::_score.Value(), 125.0f) << "125 points per level";
  EXPECT_GT(run.bot()->GetStats().laneChanges, 0u);

  // Taken before the extra 1.5 seconds, so the stored record is compared with the values at the
  // moment of the win.
  const float score = ScoreManager::_score.Value();
  const int coins = ScoreManager::_coins.Value();
  run.Run(1.5);
  EXPECT_EQ(wonEvents, 1) << "announced one second after the win";
  bool recorded = false;
  // The comparison is exact, so the record must hold the same float product: a score of 125 with
  // 10 coins has to be stored as 1250.
  for (const auto& record : HighwayLevelData::control.Value()->RetrieveLevels().items)
    recorded = recorded || (record && record->level == 1 && record->score == score * static_cast<float>(coins));
  EXPECT_TRUE(recorded) << "level 1 stored with score x coins";
  ShipLoader::onCountdownE.Leave(onCount);
  GameControl::onGameWonE.Leave(onWon);
}

TEST(HighwayRunTest, ARunThatStopsSteeringDiesBanksItsDarkMatterAndWritesTheHighScore) {
  LaneRun run("Game-Lanes", 12, 5);
  // Also stops when the run ends, so an early death fails at the next line instead of using up the
  // 300 seconds.
  ASSERT_TRUE(run.RunUntil([] { return ScoreManager::_coins.Value() >= 3 || LaneRun::Over(); }, 300));
  ASSERT_FALSE(LaneRun::Over()) << "the bot gathers some dark matter first";
  // Read in mid-run, yet the final sum adds all the run's coins to it. That holds only if coins
  // stay out of the balance until the end: 50 before, 4 coins and a bonus of 2 must give 56.
  const int before = ResourceData::control.Value()->GetResourceValue();
  int stateEvents = 0;
  std::function<void()> onState = [&] { ++stateEvents; };
  // Joined only now, so the state changes from the start of the run are not counted.
  GameControl::onGameStateE.Join(onState);

  run.bot()->active = false;  // hands off: the ship flies straight into what comes
  ASSERT_TRUE(run.RunUntil(LaneRun::Over, 400));
  EXPECT_EQ(LaneRun::State(), GameState::Dead);
  EXPECT_EQ(stateEvents, 1) << "the death is announced";
  const float score = ScoreManager::_score.Value();
  const int coins = ScoreManager::_coins.Value();
  EXPECT_GE(coins, 3);
  EXPECT_EQ(ResourceData::control.Value()->GetResourceValue(), before + coins + ScoreManager::BonusFor(score, coins))
      << "coins and the end-of-run bonus are banked";
  EXPECT_FLOAT_EQ(Preferences::GetFloat("highScoreLanes", -1), score);
  EXPECT_TRUE(run.Ship()->_dead);
  GameControl::onGameStateE.Leave(onState);
}

TEST(HighwayRunTest, FlyingThroughAPortalClearsTheLanesAndSwitchesTheEnvironment) {
  LaneRun run("Game-Lanes", 1, 3);
  // Searches afresh on every call and returns null until an active direct child with a Portal
  // component exists, so it can serve as the wait condition.
  auto portal = []() -> GameObject* {
    const Spawner* s = Spawner::instance;
    const GameObject* parent = s ? s->_spawnedPortal.Get() : nullptr;
    if (!parent) return nullptr;
    for (std::size_t i = 0; i < parent->GetTransform().ChildCount(); ++i) {
      GameObject* go = parent->GetTransform().Child(i)->GetGameObject();
      if (go->IsActiveSelf() && go->GetComponent<Portal>()) return go;
    }
    return nullptr;
  };
  ASSERT_TRUE(run.RunUntil([&] { return portal() != nullptr || LaneRun::Over(); }, 300));
  ASSERT_FALSE(LaneRun::Over());
  // With the bot off, only the key taps below steer the ship.
  run.bot()->active = false;

  // Steer into the portal's lane with the arrow keys.
  const float target = portal()->GetTransform().Position().x;
  const float x = run.Ship()->GetTransform().Position().x;
  // One tap is taken as 0.5 units. Rounding absorbs small offsets: a gap of 0.98 gives 1.96 and so
  // 2 taps, where truncation would give 1. The sign picks the arrow key.
  const int steps = static_cast<int>(std::lround((target - x) / 0.5f));
  for (int i = 0; i < std::abs(steps); ++i)
    ScriptedInput::TapKey(steps > 0 ? Key::RightArrow : Key::LeftArrow, 1, i * 18);

  const GameObject* before = Environment::instance.Value()->_activeEnvironment.Get();
  // The -1 values tell a callback that never ran apart from one that found empty lanes or a zero
  // distance.
  int switches = 0, leftInLanes = -1;
  float distanceMark = -1;
  // Lanes and distance are sampled inside the event, because later frames may place new objects
  // and move the ship on.
  std::function<void()> onSwitch = [&] {
    ++switches;
    leftInLanes = ActiveLaneObjects();
    distanceMark = run.Ship()->_distance;
  };
  Environment::_EnvironmentChanged.Join(onSwitch);
  // Something must be in the lanes beforehand, or the zero count after the switch would prove
  // nothing.
  ASSERT_GT(ActiveLaneObjects(), 0);
  // An EXPECT lets the test go on after a failure, so the callback still leaves the event before
  // its captured locals go out of scope.
  EXPECT_TRUE(run.RunUntil([&] { return switches > 0; }, 5)) << "the ship reaches the portal";
  Environment::_EnvironmentChanged.Leave(onSwitch);

  EXPECT_EQ(switches, 1);
  EXPECT_EQ(leftInLanes, 0) << "obstacles, pick-ups and portals are all cleared first";
  EXPECT_FLOAT_EQ(distanceMark, 0.0f) << "the ship restarts its distance count";
  const GameObject* after = Environment::instance.Value()->_activeEnvironment.Get();
  EXPECT_NE(after, nullptr);
  EXPECT_NE(after, before) << "a different environment";
}

TEST(HighwayRunTest, TheTutorialKeepsItsShipUnhurtWhileTheWavesCome) {
  LaneRun run("Tutorial-Lanes", 1, 2, false);
  EXPECT_EQ(LaneRun::State(), GameState::Tutorial) << "no countdown: the tutorial flies at once";
  FriendlyEntity* ship = run.engine().FindObjectOfType<FriendlyEntity>();
  ASSERT_NE(ship, nullptr);
  const float full = ship->_currentHealth;
  int most = 0;
  // The condition never holds, so all 60 seconds are played and it serves only to sample the lanes
  // before each frame.
  run.RunUntil(
      [&] {
        most = std::max(most, ActiveLaneObjects());
        return false;
      },
      60);
  EXPECT_GT(most, 0) << "waves are placed in the tutorial";
  EXPECT_FLOAT_EQ(ship->_currentHealth, full);
  EXPECT_EQ(LaneRun::State(), GameState::Tutorial);
  EXPECT_GT(ScoreManager::_score.Value(), 100.0f) << "the ship flies forward";
}

TEST(HighwayRunTest, TheTutorialPlacesObstacleWavesInEveryTenSecondsOfTwoMinutes) {
  // Its enemy ships chase and leave like a run's, so no ship that is never shot empties the lanes,
  // with the bot flying and with nobody at the controls.
  for (const bool bot : {false, true})
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(::testing::Message() << (bot ? "bot" : "nobody") << " seed " << seed);
      LaneRun run("Tutorial-Lanes", 1, seed, bot);
      const Spawner* spawner = Spawner::instance;
      ASSERT_NE(spawner, nullptr);
      // Twelve windows of 10 seconds make the two minutes. The counter is copied before each
      // window and must have grown by its end.
      for (int window = 0; window < 12; ++window) {
        const int before = spawner->GetRunCounters().obstacleWaves;
        run.Run(10);
        EXPECT_GT(spawner->GetRunCounters().obstacleWaves, before) << "window " << window;
      }
      EXPECT_EQ(LaneRun::State(), GameState::Tutorial);
      const Spawner::RunCounters& c = spawner->GetRunCounters();
      EXPECT_GE(c.enemyShipsAnnounced, 2) << "each enemy ship ends, shot down or gone, and the next comes";
      EXPECT_GE(c.enemyShipsDestroyed + c.enemyShipsLeft, 1);
      // Catches gaps that straddle two windows: waves at 1 s and 19 s would satisfy both windows,
      // yet leave 18 seconds without an obstacle.
      EXPECT_LT(spawner->GetRunCounters().longestWithoutObstacle, 10.0);
    }
}

}  // namespace
