// Invaders runs end to end in the real scene: the bot's seeded level-1 run is won and recorded,
// a run left to the formation dies and banks its dark matter, and a bonus enemy crosses the field
// into its portal.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/InvadersTuning.h"
#include "e2e/LaneRun.h"
#include "flow/ShipLoader.h"
#include "levels/EnemyInvadersControl.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/Preferences.h"
#include "progress/InvadersLevelData.h"
#include "progress/ResourceData.h"
#include "progress/ScoreManager.h"
#include "ships/BonusInvadersEnemy.h"
#include "ships/Portal.h"
#include "ships/ShootObject.h"
#include "ui/UI.h"
#include "ui/UIWonGUI.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// Collects the direct children of `parent` that are switched on and not already marked for
// destruction, so an object on its way out is not counted. Grandchildren are not visited, and an
// empty reference gives an empty list.
std::vector<GameObject*> Under(const Ref<GameObject>& parent) {
  std::vector<GameObject*> out;
  if (!parent) return out;
  const Transform& t = parent->GetTransform();
  for (std::size_t i = 0; i < t.ChildCount(); ++i)
    if (GameObject* c = t.Child(i)->GetGameObject(); c->IsActiveSelf() && !c->IsDestroying()) out.push_back(c);
  return out;
}

TEST(InvadersRunTest, TheBotWinsLevelOneAndTheWinIsAnnouncedAtOnceAndRecorded) {
  LaneRun run("Game-Invaders", 1, 1);
  ASSERT_EQ(run.engine().ActiveScene().BuildIndex(), 2);
  std::vector<std::string> countdown;
  // Held in a named std::function because the same object is handed to Join here and to Leave at
  // the end.
  std::function<void(const std::string&)> onCount = [&](const std::string& t) { countdown.push_back(t); };
  ShipLoader::onCountdownE.Join(onCount);
  // The countdown is compared as a whole list further down, so the listener has to be joined
  // before the first step is announced.
  run.Run(LaneRun::kFrame);
  const std::size_t formation = Under(Spawner::instance.Value()->_spawnedEnemies).size();
  EXPECT_GE(formation, 18u) << "the formation stands during the intro, about nine cells in ten filled";
  // The spawner's scene objects and the control's own list must agree: an enemy in only one of
  // them would upset the count.
  EXPECT_EQ(EnemyInvadersControl::instance.Value()->_spawnedEnemies.size(), formation);
  EXPECT_EQ(LaneRun::State(), GameState::Intro);
  EXPECT_EQ(Under(Spawner::instance.Value()->_spawnedEnvironments).size(), 5u) << "five blockades across the strip";
  // `stateAtWin` starts at a state a won run cannot be in, so a listener that is not called, or is
  // called before the state changes, fails the check.
  int won = 0;
  GameState stateAtWin = GameState::PreMenu;
  std::function<void()> onWon = [&] {
    ++won;
    stateAtWin = LaneRun::State();
  };
  // Read before anything is earned: the banking check adds the run's coins and bonus to this
  // figure.
  const int balance = ResourceData::control.Value()->GetResourceValue();
  EnemyInvadersControl::onGameWonE.Join(onWon);

  // RunUntil tests its condition before each frame, so it stops right after the frame that ended
  // the run. A count of one at that point means the event came in that same frame.
  ASSERT_TRUE(run.RunUntil(LaneRun::Over, 600));
  EXPECT_EQ(LaneRun::State(), GameState::Won);
  EXPECT_EQ(won, 1) << "announced at once, not a second later";
  EXPECT_EQ(stateAtWin, GameState::Won);
  run.Run(1.05);  // the win is held a moment with its sting before the panel
  const std::vector<std::string> screens = UI::VisibleScreens();
  EXPECT_NE(std::find(screens.begin(), screens.end(), "UIWonGUI"), screens.end())
      << "the victory screen after the hold";
  const float score = ScoreManager::_score.Value();
  // Score and coins are read after the hold, and the same two values go into BonusFor, so the
  // expected balance follows the run instead of a fixed number.
  const int coins = ScoreManager::_coins.Value();
  EXPECT_GT(coins, 0) << "kill rewards were collected";
  EXPECT_EQ(ResourceData::control.Value()->GetResourceValue(), balance + coins + ScoreManager::BonusFor(score, coins))
      << "the run's dark matter and bonus are banked";
  EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "GO"}));
  EXPECT_GT(run.invadersBot()->GetStats().shots, 10u);
  EXPECT_EQ(run.bot()->GetStats().laneChanges, 0u) << "the Highway bot keeps out of it";
  // Compared with == below, so the product is formed in float from the two values themselves; a
  // score of 200 with 12 coins must be stored as 2400.
  const float record = ScoreManager::_score.Value() * static_cast<float>(ScoreManager::_coins.Value());
  bool recorded = false;
  for (const auto& r : InvadersLevelData::control.Value()->RetrieveLevels().items)
    recorded = recorded || (r && r->level == 1 && r->score == record);
  EXPECT_TRUE(recorded) << "level 1 stored with score x coins";
  // Three more seconds on the victory screen show that the event does not fire a second time.
  run.Run(3);
  EXPECT_EQ(won, 1);
  ShipLoader::onCountdownE.Leave(onCount);
  EnemyInvadersControl::onGameWonE.Leave(onWon);
}

TEST(InvadersRunTest, TheVictoryScreensNextLevelLaysOutAFreshFormationOneLevelOn) {
  LaneRun run("Game-Invaders", 1, 6);
  ASSERT_TRUE(run.RunUntil(LaneRun::Over, 600));
  ASSERT_EQ(LaneRun::State(), GameState::Won);
  run.Run(1.05);  // the held win
  UIWonGUI* won = run.engine().FindObjectOfType<UIWonGUI>();
  ASSERT_NE(won, nullptr);
  // Calls the button's handler directly, so this test covers the reload and not the tap.
  won->OnButtonRestart();
  run.Run(3 * LaneRun::kFrame);  // the reload, then the layout
  // This also guards the second run below: if the state were still Won, RunUntil(Over) would
  // return at once without a frame played.
  EXPECT_EQ(LaneRun::State(), GameState::Intro);
  EXPECT_EQ(GameControl::_instance.Value()->gameLevel, 2);
  // Fetched only after the reload, so that the checks look at the new scene's control.
  const EnemyInvadersControl* control = EnemyInvadersControl::instance;
  ASSERT_NE(control, nullptr);
  EXPECT_FALSE(control->_won);
  EXPECT_GE(control->_spawnedEnemies.size(), 18u);
  // The expected value comes from the tuning curve itself, so rebalancing the curve does not break
  // the test, while staying on level 1's value does wherever the two differ.
  EXPECT_FLOAT_EQ(control->DifficultyModifier(), content::tuning::invaders::kCurve.health.At(2))
      << "the health of level 2";
  ASSERT_TRUE(run.RunUntil(LaneRun::Over, 600));
  EXPECT_EQ(LaneRun::State(), GameState::Won) << "level 2 is won as well";
}

TEST(InvadersRunTest, ARunLeftToTheFormationDiesAtThePlayersLineAndBanksItsDarkMatter) {
  LaneRun run("Game-Invaders", 2, 4);
  // Stops on the second coin or on the end of the run, whichever is first; the next assertion
  // tells the two apart.
  ASSERT_TRUE(run.RunUntil([] { return ScoreManager::_coins.Value() >= 2 || LaneRun::Over(); }, 120));
  ASSERT_FALSE(LaneRun::Over()) << "the bot earns some kill rewards first";
  run.invadersBot()->active = false;
  // At least two coins are already collected here, yet the final check adds the full coin count to
  // this balance. It therefore also demands that coins stay out of the balance until the run ends.
  const int before = ResourceData::control.Value()->GetResourceValue();
  ASSERT_TRUE(run.RunUntil(LaneRun::Over, 300));
  EXPECT_EQ(LaneRun::State(), GameState::Dead);
  EXPECT_TRUE(run.Ship()->_dead);
  const float score = ScoreManager::_score.Value();
  const int coins = ScoreManager::_coins.Value();
  EXPECT_EQ(ResourceData::control.Value()->GetResourceValue(), before + coins + ScoreManager::BonusFor(score, coins))
      << "coins and the end-of-run bonus are banked";
  // The default of -1 makes a missing entry fail instead of passing for a score.
  EXPECT_FLOAT_EQ(Preferences::GetFloat("highScoreInvaders", -1), score);
  EXPECT_TRUE(InvadersLevelData::control.Value()->RetrieveLevels().items.empty()) << "nothing recorded";
}

TEST(InvadersRunTest, ABonusEnemyCrossesTheFieldAndLeavesThroughItsPortal) {
  LaneRun run("Game-Invaders", 1, 2, false);
  // The formation holds still, so the run lasts until the bonus enemy has come and gone.
  EnemyInvadersControl::instance.Value()->_movementSpeed = 0;
  // The bot is off and the ship does not dodge, so enemy fire could end the run before the
  // crossing is over.
  EnemyInvadersControl::instance.Value()->_shootChance = 0;
  const Spawner* spawner = Spawner::instance;
  // The bonus enemy and its portal share one parent, so each is told apart by its component. The
  // return type is spelled out because the two returns, a pointer and nullptr, would not deduce to
  // one type.
  auto saucer = [&]() -> GameObject* {
    for (GameObject* go : Under(spawner->_spawnedBonusEnemy))
      if (go->GetComponent<BonusInvadersEnemy>()) return go;
    return nullptr;
  };
  ASSERT_TRUE(run.RunUntil([&] { return saucer() != nullptr; }, 40));
  EXPECT_GE(run.engine().Time(), content::tuning::invaders::kSpawner.bonusTimeMin)
      << "no sooner than the shortest wait";
  GameObject* bonus = saucer();
  GameObject* portal = nullptr;
  for (GameObject* go : Under(spawner->_spawnedBonusEnemy))
    if (go->GetComponent<Portal>()) portal = go;
  ASSERT_NE(portal, nullptr);
  const float c = GameControl::_instance.Value()->_gameInvadersMovementConstraints;
  // The enemy may already have moved in the frame it is first seen, hence the tolerance; the
  // portal's place is checked exactly. With c at 2 they would stand at 2.25 and -2.5.
  EXPECT_NEAR(bonus->GetTransform().Position().x, c + 0.25f, 0.05f);
  EXPECT_FLOAT_EQ(portal->GetTransform().Position().x, -0.5f - c);
  const int before = ScoreManager::_coins.Value();
  float lastX = bonus->GetTransform().Position().x;
  bool steady = true;
  ASSERT_TRUE(run.RunUntil(
      [&] {
        // Activity is checked before the position is read, so `lastX` keeps the last place where
        // the enemy was still on the field.
        if (!bonus->IsActiveSelf()) return true;
        const float x = bonus->GetTransform().Position().x;
        steady = steady && x <= lastX;
        lastX = x;
        return false;
      },
      30));
  EXPECT_TRUE(steady) << "right to left all the way";
  EXPECT_LT(lastX, -c) << "it reached the portal beyond the left edge";
  EXPECT_FALSE(portal->IsActiveSelf()) << "the portal leaves with it";
  EXPECT_EQ(LaneRun::State(), GameState::Playing) << "no transition: the run goes on";
  // An enemy that leaves without being shot pays nothing.
  EXPECT_EQ(ScoreManager::_coins.Value(), before);
}

}  // namespace

namespace {

// Screen x (pixels) of a point on the player's line, through the scene's own camera.
float ScreenXOf(float x, const FriendlyEntity& ship) {
  const glm::vec2 size = Input::ScreenSize();
  const glm::vec3 p = ship.GetTransform().Position();
  // The viewport gives a fraction of the width, so 0.5 on a 720 pixel wide screen becomes 360. The
  // ship's own y and z are used because, under a perspective camera, depth changes where x lands.
  return Camera::Main()->WorldToViewportPoint({x, p.y, p.z}, size.x / size.y).x * size.x;
}

TEST(InvadersRunTest, OnATouchScreenAHeldThumbSteersTheShipWhileTheOtherTapsToFire) {
  for (const glm::ivec2 size : {glm::ivec2(720, 1280), glm::ivec2(1280, 720)}) {
    SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
    LaneRun run("Game-Invaders", 1, 3, false);
    // Set on the running engine's input, before any touch is scripted, since the touch points
    // below are computed from this size.
    Input::Current()->SetScreenSize(size.x, size.y);
    ASSERT_TRUE(run.RunUntil([] { return LaneRun::State() == GameState::Playing; }, 10));
    EnemyInvadersControl::instance.Value()->_movementSpeed = 0;
    EnemyInvadersControl::instance.Value()->_shootChance = 0;
    FriendlyEntity* ship = run.Ship();
    ASSERT_NE(ship, nullptr);
    const float c = GameControl::_instance.Value()->_gameInvadersMovementConstraints;
    const float x0 = ship->GetTransform().Position().x;
    const float h = static_cast<float>(size.y);

    // A thumb held low at the right edge of the screen: the ship runs to the right end of the strip.
    ScriptedInput::TouchBegin({static_cast<float>(size.x) - 4, h * 0.1f}, 7);
    run.Run(0.5);
    EXPECT_GE(ship->GetTransform().Position().x - x0, 1.0f) << "at least a unit in half a second";
    // The small margin absorbs float rounding at the end of the strip.
    ASSERT_TRUE(run.RunUntil([&] { return ship->GetTransform().Position().x >= c - 1e-4f; }, 1));
    // Dragged across to the left edge: the whole strip within 0.6 s.
    ScriptedInput::TouchMove({4, h * 0.15f}, 7);
    const double start = run.engine().Time();
    ASSERT_TRUE(run.RunUntil([&] { return ship->GetTransform().Position().x <= -c + 1e-4f; }, 1));
    // 0.6 s is 36 frames; the 1e-9 covers the rounding of summing 1/60 that often.
    EXPECT_LE(run.engine().Time() - start, 0.6 + 1e-9);
    // Onto the screen point of x 0.5 on the player's line: the ship stops under the finger.
    ScriptedInput::TouchMove({ScreenXOf(0.5f, *ship), h * 0.2f}, 7);
    run.Run(0.6);
    EXPECT_NEAR(ship->GetTransform().Position().x, 0.5f, 0.02f) << "the finger's side position";
    // The other thumb taps high on the screen, away from the HUD, three times: three volleys.
    // The player's shots, each counted once.
    std::set<std::uint64_t> seen;
    // Returns the running total of different shots seen, not those alive now. Index and generation
    // together form the key, because an index may be reused by a later object: index 5, generation
    // 2 gives 5000017. Enemy shots are left out by their source.
    auto shots = [&] {
      std::vector<ShootObject*> found;
      run.engine().FindObjectsOfType<ShootObject>(found);
      for (const ShootObject* so : found)
        if (so->Source() == ship)
          seen.insert(so->GetGameObject()->GetId().index * 1000003ull + so->GetGameObject()->GetId().generation);
      return seen.size();
    };
    // The condition is there for its side effect: it calls shots() before each frame, so a shot
    // that vanishes before the end is still counted. The limit of 1000 only keeps it from stopping
    // early.
    auto runCounting = [&](double seconds) { run.RunUntil([&] { return shots() > 1000; }, seconds); };
    runCounting(0.8);
    EXPECT_EQ(shots(), 0u) << "holding the steering thumb fires nothing";
    // A different finger id from the steering thumb's 7, which stays down throughout.
    ScriptedInput::Tap({static_cast<float>(size.x) * 0.5f, h * 0.6f}, 19);
    runCounting(0.5);
    // Measured, not assumed, so the test holds for a ship that fires several shots at once.
    const std::size_t perTap = shots();
    EXPECT_GE(perTap, 1u);
    for (int k = 0; k < 3; ++k) ScriptedInput::Tap({static_cast<float>(size.x) * 0.5f, h * 0.6f}, 20 + k, 15 * k);
    runCounting(0.8);
    // The total includes the first tap: at two shots a tap, four taps make eight.
    EXPECT_EQ(shots(), 4 * perTap) << "every tap fired";
    EXPECT_NEAR(ship->GetTransform().Position().x, 0.5f, 0.02f) << "the taps did not steer";
    ScriptedInput::TouchEnd({ScreenXOf(0.5f, *ship), h * 0.2f}, 7);
    run.Run(0.2);
  }
}

}  // namespace
