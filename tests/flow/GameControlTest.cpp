/*
 * Runs the game-flow controller inside a real Engine with small scenes and checks loads, restarts,
 * the return to the menu, wins, pauses and the start of a session. The fixture joins recorders to
 * the controller's events and loads the hangar; a test then makes a request, often through the
 * live scene's Act, steps frames of 1/60 s and reads the outcome. Much of that outcome is static
 * state, which a new Engine puts back. The frame counts matter, because a load advances frame by
 * frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/GameControl.h"
#include "flow/TutorialLanes.h"
#include "platform/core/Engine.h"
#include "platform/services/Preferences.h"
#include "progress/HighwayLevelData.h"
#include "progress/ProgressTestUtil.h"
#include "progress/ScoreManager.h"

using namespace starvane;

namespace {

// Runs an action in its per-frame step, as a button handler would.
struct Act : Component {
  STARVANE_COMPONENT(Act)
  std::function<void()> action;
  void Update() override {
    // The exchange empties action before the call, so a request runs once and not again in the
    // next frame. The function being run lives in the temporary until the call ends.
    if (action) std::exchange(action, nullptr)();
  }
};

// A launch countdown standing in for the ship loader's: counts steps of one second of game time.
struct Countdown : Component {
  STARVANE_COMPONENT(Countdown)
  int steps = 0;
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    // The count reaches 1 after one second of game time and stops at 4. While the time scale is 0
    // the wait makes no progress.
    for (int i = 0; i < 4; ++i) {
      co_await WaitForSeconds(1.0f);
      ++steps;
    }
  }
};

struct Recorder {
  std::vector<float> values;
  void operator()(float v) { values.push_back(v); }
};
struct Counter {
  int n = 0;
  void operator()() { ++n; }
};

// The four scenes in miniature: the menu holds the controller and the level holder; each game
// scene has a ScoreManager and two units of preparation work, so a load reports 0.45 and 0.9.
class GameControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig config;
    config.dataDir = dir.Path();
    // Differs from the 60 the controller sets at start-up, so the frame-rate check cannot pass on
    // the configured value.
    config.targetFrameRate = 30;
    engine = std::make_unique<Engine>(config);
    engine->RegisterScene("Hangar", 0, [this](SceneSetup& s) {
      s.Populate([this] {
        engine->CreateObject("GameControl")->AddComponent<GameControl>();
        engine->CreateObject("HighwayLevelData")->AddComponent<HighwayLevelData>();
        act = engine->CreateObject("Act")->AddComponent<Act>();
      });
    });
    auto game = [this](SceneSetup& s) {
      // Reads gameSteps when the scene loads, not when it is registered, so a test can change the
      // number of steps between loads. The same holds for withCountdown and tutorialSteps.
      for (int i = 0; i < gameSteps; ++i) s.Prepare([] {});
      s.Populate([this] {
        engine->CreateObject("ScoreManager")->AddComponent<ScoreManager>();
        act = engine->CreateObject("Act")->AddComponent<Act>();
        if (withCountdown) countdown = engine->CreateObject("Countdown")->AddComponent<Countdown>();
      });
    };
    engine->RegisterScene("Game-Lanes", 1, game);
    engine->RegisterScene("Game-Invaders", 2, game);
    engine->RegisterScene("Tutorial-Lanes", 3, [this](SceneSetup& s) {
      for (int i = 0; i < tutorialSteps; ++i) s.Prepare([] {});
      s.Populate([this] {
        engine->CreateObject("TutorialLanes")->AddComponent<TutorialLanes>();
        act = engine->CreateObject("Act")->AddComponent<Act>();
      });
    });
    GameControl::onGameLoadingE.Join(loading);
    GameControl::onGameStateE.Join(stateChanged);
    GameControl::onGamePaused.Join(paused);
    GameControl::onGameWonE.Join(won);
    engine->LoadScene("Hangar");
    Frames(2);
    control = GameControl::_instance;
    ASSERT_NE(control, nullptr);
  }
  // Ends the engine while the recorders and the data directory still exist. Left to the member
  // destructors, the recorders would go first, since they are declared after the engine.
  void TearDown() override { engine.reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(1.0 / 60);
  }
  // Runs `action` inside the next frame's per-frame step.
  void InFrame(std::function<void()> action) {
    // act must refer to a live component, so a scene has to be up before this is called.
    act.Get()->action = std::move(action);
    Frames(1);
  }
  // From the hangar into a game scene, through the controller's own load.
  void EnterGame(GameControl::GameType type) {
    control->_gameType = type;
    InFrame([type] { GameControl::PlayGame(type); });
    // Enough for the default two preparation steps: the request frame reports 0, the next two
    // report 0.5 and 1, and the switch follows. With more steps a test has to run more frames.
    Frames(4);
  }
  std::string Active() { return engine->ActiveScene().Name(); }

  test::TempDir dir{"flow"};
  std::unique_ptr<Engine> engine;
  GameControl* control = nullptr;
  Ref<Act> act;
  Ref<Countdown> countdown;
  bool withCountdown = false;
  int gameSteps = 2;
  int tutorialSteps = 0;
  Recorder loading;
  Counter stateChanged, paused, won;
};

TEST_F(GameControlTest, StartUpKeepsOneControllerAliveAndSetsTheFrameRate) {
  EXPECT_EQ(engine->TargetFrameRate(), 60);
  EXPECT_EQ(GameStateManager::GameState, GameState::PreMenu);
  EXPECT_FALSE(control->ConfirmSceneMatchDetails());  // first start: nothing was left yet
  // The menu scene loads again and brings a second controller, which removes itself.
  engine->LoadScene("Hangar");
  Frames(2);
  std::vector<GameControl*> all;
  // The second argument takes in inactive objects too, so a duplicate that was merely switched off
  // would still be counted.
  engine->FindObjectsOfType(all, true);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], control);
  EXPECT_EQ(GameControl::_instance.Value(), control);
  EXPECT_EQ(ScoreManager::_ScoreChanged.Count(), 1u);  // only the kept controller judges wins
}

TEST_F(GameControlTest, LoadingReportsScaledProgressAndReleasesTheHoldAtNinetyPercent) {
  InFrame([] { GameControl::PlayGame(GameControl::GameType::Highway); });
  EXPECT_EQ(GameStateManager::GameState, GameState::Intro);
  EXPECT_EQ(control->_lastSceneName, "Hangar");
  EXPECT_EQ(stateChanged.n, 0);  // the load announces no state change
  // Listeners get the raw progress divided by 0.9, so 0.45 arrives as 0.5 and 0.9 as 1.
  Frames(5);
  EXPECT_EQ(Active(), "Game-Lanes");
  // Raw 0 in the frame of the request, then 0.45 and 0.9; the switch follows the release.
  EXPECT_EQ(loading.values, (std::vector<float>{0.0f, 0.5f, 1.0f}));
  EXPECT_TRUE(control->ConfirmSceneMatchDetails());
}

TEST_F(GameControlTest, EachModeLoadsItsSceneAndTheTutorialRunsInTheTutorialState) {
  struct Case {
    GameControl::GameType type;
    const char* scene;
    GameState state;
  };
  for (const Case& c : {Case{GameControl::GameType::Invaders, "Game-Invaders", GameState::Intro},
                        Case{GameControl::GameType::Tutorial, "Tutorial-Lanes", GameState::Tutorial},
                        Case{GameControl::GameType::Highway, "Game-Lanes", GameState::Intro}}) {
    control->_gameType = GameControl::GameType::Menu;
    InFrame([&] { GameControl::PlayGame(c.type); });
    EXPECT_EQ(GameStateManager::GameState, c.state) << c.scene;
    Frames(4);
    EXPECT_EQ(Active(), c.scene);
  }
  // The tutorial scene's marker set Highway at creation.
  GameControl::ReturnToMenu();
  Frames(2);
  InFrame([] { GameControl::PlayGame(GameControl::GameType::Tutorial); });
  EXPECT_EQ(control->_gameType, GameControl::GameType::Menu);  // the tutorial request keeps the mode
  Frames(3);
  EXPECT_EQ(control->_gameType, GameControl::GameType::Highway);
  EXPECT_EQ(GameStateManager::GameState, GameState::Tutorial);
}

TEST_F(GameControlTest, RequestsThatCannotLoadChangeNothing) {
  GameStateManager::GameState = GameState::Menu;
  InFrame([] {
    GameControl::PlayGame(GameControl::GameType::Menu);
    GameControl::PlayGame(std::string("No-Such-Scene"));
  });
  Frames(5);
  EXPECT_EQ(Active(), "Hangar");
  EXPECT_EQ(GameStateManager::GameState, GameState::Menu);
  EXPECT_TRUE(control->_lastSceneName.empty());
  EXPECT_TRUE(loading.values.empty());
}

TEST_F(GameControlTest, ASecondRequestReplacesTheFirstLoadWithoutLeavingItsRoutineBehind) {
  InFrame([] {
    GameControl::PlayGame(GameControl::GameType::Highway);
    GameControl::PlayGame(GameControl::GameType::Invaders);
  });
  Frames(4);
  EXPECT_EQ(Active(), "Game-Invaders");
  // Each request reports 0 at once, which gives the two zeros; from then on only the second load
  // reports 0.5 and 1. A routine left over from the first would add values here or in the ten
  // frames below.
  EXPECT_EQ(loading.values, (std::vector<float>{0.0f, 0.0f, 0.5f, 1.0f}));
  Frames(10);
  EXPECT_EQ(loading.values.size(), 4u);
}

// 0.9f * n / n is not 0.9f for 3, 6, 9, 12, 18 or 19 steps: a hold released at exactly 0.9 would
// never let such a load switch.
TEST_F(GameControlTest, EveryNumberOfPreparationStepsEndsInTheSwitch) {
  for (int steps = 1; steps <= 20; ++steps) {
    // The comparison is exact: all steps done must give the very float 0.9f, and one step fewer
    // must stay below it, so the hold ends with the last step and not earlier.
    EXPECT_EQ(SceneLoader::PreparationProgress(static_cast<std::size_t>(steps), static_cast<std::size_t>(steps)), 0.9f);
    EXPECT_LT(SceneLoader::PreparationProgress(static_cast<std::size_t>(steps - 1), static_cast<std::size_t>(steps)),
              0.9f);
    gameSteps = steps;
    loading.values.clear();
    InFrame([] { GameControl::PlayGame(GameControl::GameType::Highway); });
    // One frame has gone in the request, and each preparation step takes another. With 3 steps the
    // reports are 0, 1/3, 2/3 and 1, four in all, and the remaining frames cover the switch.
    Frames(steps + 2);
    ASSERT_EQ(Active(), "Game-Lanes") << steps << " steps";
    EXPECT_EQ(loading.values.back(), 1.0f) << steps << " steps";
    EXPECT_EQ(loading.values.size(), static_cast<std::size_t>(steps + 1)) << "one report per frame until the switch";
    GameControl::ReturnToMenu();
    Frames(2);
    ASSERT_EQ(Active(), "Hangar");
  }
}

// The first load is part of the way through its five steps when the second, with nine, takes over,
// so the hold has to be released by the new load's own progress.
TEST_F(GameControlTest, ALoadReplacedByATutorialRequestStillSwitches) {
  gameSteps = 5;
  tutorialSteps = 9;
  InFrame([] { GameControl::PlayGame(GameControl::GameType::Highway); });
  Frames(1);
  InFrame([] { GameControl::PlayGame(GameControl::GameType::Tutorial); });
  Frames(12);
  EXPECT_EQ(Active(), "Tutorial-Lanes");
  EXPECT_EQ(GameStateManager::GameState, GameState::Tutorial);
  const std::size_t reports = loading.values.size();
  Frames(5);
  EXPECT_EQ(loading.values.size(), reports) << "no loading reports once the scene is live";
}

// The distance is 125 per level, so level 3 gives 375. The restart clears score and coins at once,
// before the scene loads again, and keeps level and distance.
TEST_F(GameControlTest, SetDistanceScalesTheLevelAndRestartKeepsIt) {
  control->gameLevel = 3;
  control->SetDistance();
  EXPECT_FLOAT_EQ(control->GetDistance(), 375.0f);
  EnterGame(GameControl::GameType::Highway);
  // A Ref notices when its object is destroyed, so it shows the scene was rebuilt although the
  // active scene's name stays the same.
  const Ref<ScoreManager> first = ScoreManager::instance.Value();
  ScoreManager::_score = 300.0f;
  ScoreManager::_coins = 4;
  GameStateManager::GameState = GameState::Dead;
  GameControl::RestartGame();
  EXPECT_EQ(ScoreManager::_previousScore, 300.0f);
  EXPECT_EQ(ScoreManager::_score, 0.0f);
  EXPECT_EQ(ScoreManager::_coins, 0);
  EXPECT_EQ(GameStateManager::GameState, GameState::Intro);
  EXPECT_EQ(stateChanged.n, 1);
  Frames(1);
  EXPECT_EQ(Active(), "Game-Lanes");
  EXPECT_FALSE(first);  // the scene started again with a new ScoreManager
  EXPECT_NE(ScoreManager::instance.Value(), nullptr);
  EXPECT_EQ(control->gameLevel, 3);
  EXPECT_FLOAT_EQ(control->GetDistance(), 375.0f);
}

TEST_F(GameControlTest, ReturnToMenuLeavesTheRunAndSkipsTheIntroNextTime) {
  EnterGame(GameControl::GameType::Highway);
  ScoreManager::_score = 80.0f;
  ScoreManager::_coins = 2;
  GameStateManager::GameState = GameState::Won;
  // The score moves to _previousScore before _score is cleared, so the 80 survives there. The
  // state event comes once, while a load through PlayGame raises none.
  GameControl::ReturnToMenu();
  EXPECT_EQ(control->_gameType, GameControl::GameType::Menu);
  EXPECT_EQ(control->_lastSceneName, "Game-Lanes");
  EXPECT_EQ(ScoreManager::_previousScore, 80.0f);
  EXPECT_EQ(ScoreManager::_score, 0.0f);
  EXPECT_EQ(ScoreManager::_coins, 0);
  EXPECT_EQ(GameStateManager::GameState, GameState::Menu);
  EXPECT_EQ(stateChanged.n, 1);
  Frames(1);
  EXPECT_EQ(Active(), "Hangar");
  EXPECT_TRUE(control->ConfirmSceneMatchDetails());
}

// The scene name is checked before anything else is touched; if the reset came first, the run
// would go on without its score.
TEST_F(GameControlTest, ReturnToAnUnknownMenuSceneIsRefusedAndChangesNothing) {
  EnterGame(GameControl::GameType::Highway);
  control->_menuSceneName = "No-Such-Menu";
  ScoreManager::_score = 80.0f;
  GameStateManager::GameState = GameState::Playing;
  GameControl::ReturnToMenu();
  Frames(2);
  EXPECT_EQ(Active(), "Game-Lanes");
  EXPECT_EQ(GameStateManager::GameState, GameState::Playing);
  EXPECT_EQ(control->_gameType, GameControl::GameType::Highway);
  EXPECT_EQ(ScoreManager::_score, 80.0f);
  EXPECT_EQ(stateChanged.n, 0);
}

TEST_F(GameControlTest, LoadTutorialSceneAnnouncesTheTutorialState) {
  control->_gameType = GameControl::GameType::Invaders;
  control->LoadTutorialScene();
  EXPECT_EQ(control->_gameType, GameControl::GameType::Highway);
  EXPECT_EQ(GameStateManager::GameState, GameState::Tutorial);
  EXPECT_EQ(stateChanged.n, 1);
  Frames(1);
  EXPECT_EQ(Active(), "Tutorial-Lanes");
  EXPECT_EQ(control->GetTutorialSceneName(), "Tutorial-Lanes");
}

// ApplyScore raises the change that the controller judges, so state and mode have to be in place
// before it is called. Level 2 means a distance of 250: 250 wins, 249.9 does not, and even 900
// wins nothing in the other states and mode listed.
TEST_F(GameControlTest, HighwayWinCheck) {
  struct Case {
    GameState state;
    GameControl::GameType type;
    float score;
    bool wins;
  };
  const Case cases[] = {
      {GameState::Playing, GameControl::GameType::Highway, 250.0f, true},  // exactly the distance
      {GameState::Playing, GameControl::GameType::Highway, 900.0f, true},
      {GameState::Playing, GameControl::GameType::Highway, 249.9f, false},
      {GameState::Tutorial, GameControl::GameType::Highway, 900.0f, false},
      {GameState::Intro, GameControl::GameType::Highway, 900.0f, false},
      {GameState::Dead, GameControl::GameType::Highway, 900.0f, false},
      {GameState::Playing, GameControl::GameType::Invaders, 900.0f, false},
  };
  control->gameLevel = 2;
  control->SetDistance();
  for (const Case& c : cases) {
    // ApplyScore adds to the score, so without this reset the points of earlier cases would carry
    // over and 249.9 would win.
    ScoreManager::_score = 0.0f;
    GameStateManager::GameState = c.state;
    control->_gameType = c.type;
    ScoreManager::ApplyScore(c.score);
    EXPECT_EQ(GameStateManager::GameState == GameState::Won, c.wins) << c.score << " " << int(c.state);
  }
}

TEST_F(GameControlTest, AWinRecordsTheLevelAndAnnouncesItOneSecondLater) {
  EnterGame(GameControl::GameType::Highway);
  control->gameLevel = 1;
  control->SetDistance();
  GameStateManager::GameState = GameState::Playing;
  // Coins are applied before the winning score because the record is computed at the win: 125
  // points times 3 coins is 375.
  ScoreManager::ApplyCoins(3);
  ScoreManager::ApplyScore(100.0f);
  EXPECT_EQ(GameStateManager::GameState, GameState::Playing);
  ScoreManager::ApplyScore(25.0f);
  EXPECT_EQ(GameStateManager::GameState, GameState::Won);
  // The record is score times coins.
  const SaveList<HighwayLevel>& levels = HighwayLevelData::control.Value()->RetrieveLevels();
  ASSERT_EQ(levels.items.size(), 1u);
  EXPECT_EQ(*levels.items[0], (HighwayLevel{1, 375.0f}));
  // Decodes the file with no frame run since the win, so the record must reach the disk during the
  // win itself.
  const auto stored = test::DecodeFile<HighwayLevels>(dir.File("sv-hwlevel.dat"));
  ASSERT_TRUE(stored.levels && stored.levels->items.size() == 1);
  EXPECT_EQ(*stored.levels->items[0], (HighwayLevel{1, 375.0f}));
  // 58 frames are about 0.97 s, just short of the one-second delay; three more make about 1.02 s
  // and pass it.
  Frames(58);
  EXPECT_EQ(won.n, 0);
  Frames(3);
  EXPECT_EQ(won.n, 1);
  EXPECT_EQ(stateChanged.n, 0);  // a win raises no state event
  // Further score changes after the win change nothing.
  ScoreManager::ApplyScore(500.0f);
  Frames(120);
  EXPECT_EQ(won.n, 1);
  EXPECT_EQ(levels.items.size(), 1u);
}

// Going to the background stops time and raises the event in Intro and Playing alone. Coming back
// does not restart time; UnPause does.
TEST_F(GameControlTest, PauseFreezesOnlyRunsAndWaitsForTheResumeButton) {
  struct Case {
    GameState state;
    bool freezes;
  };
  for (const Case& c : {Case{GameState::Intro, true}, Case{GameState::Playing, true}, Case{GameState::Menu, false},
                        Case{GameState::PreMenu, false}, Case{GameState::Dead, false}, Case{GameState::Won, false},
                        Case{GameState::Tutorial, false}}) {
    paused.n = 0;
    GameStateManager::GameState = c.state;
    engine->NotifyApplicationPause(true);
    EXPECT_EQ(engine->TimeScale(), c.freezes ? 0.0f : 1.0f) << int(c.state);
    EXPECT_EQ(paused.n, c.freezes ? 1 : 0) << int(c.state);
    engine->NotifyApplicationPause(false);
    EXPECT_EQ(engine->TimeScale(), c.freezes ? 0.0f : 1.0f) << int(c.state);
    control->UnPause();
    EXPECT_EQ(engine->TimeScale(), 1.0f);
  }
}

TEST_F(GameControlTest, PausingDuringTheCountdownHoldsItUntilResume) {
  withCountdown = true;
  EnterGame(GameControl::GameType::Highway);
  ASSERT_TRUE(countdown);
  // 70 frames plus the few left over from EnterGame lie between one and two seconds, so one step
  // is done. The 600 paused frames add no game time, and 60 running frames bring the second step.
  Frames(70);
  EXPECT_EQ(countdown->steps, 1);
  engine->NotifyApplicationPause(true);
  Frames(300);
  engine->NotifyApplicationPause(false);
  Frames(300);
  EXPECT_EQ(countdown->steps, 1);
  control->UnPause();
  Frames(60);
  EXPECT_EQ(countdown->steps, 2);
}

// In these cases only a stored -1 is rewritten, to 0. Other values stay, and a missing key is not
// created.
TEST_F(GameControlTest, RatingPreferenceMigration) {
  struct Case {
    bool present;
    int stored;
    bool presentAfter;
    int after;
  };
  for (const Case& c :
       {Case{false, 0, false, 0}, Case{true, -1, true, 0}, Case{true, 5, true, 5}, Case{true, 0, true, 0}}) {
    Preferences::DeleteAll();
    if (c.present) Preferences::SetInt("StarvaneRatingEnabled", c.stored);
    control->ConfigureRating();
    EXPECT_EQ(Preferences::HasKey("StarvaneRatingEnabled"), c.presentAfter);
    EXPECT_EQ(Preferences::GetInt("StarvaneRatingEnabled", 0), c.after);
  }
  // Start-up runs the migration.
  Preferences::SetInt("StarvaneRatingEnabled", -1);
  // The old engine goes first; assigning directly would construct the new one while the old one
  // still existed.
  engine.reset();
  EngineConfig config;
  config.dataDir = dir.Path();
  engine = std::make_unique<Engine>(config);
  engine->RegisterScene("Hangar", 0, [this](SceneSetup& s) {
    s.Populate([this] { engine->CreateObject("GameControl")->AddComponent<GameControl>(); });
  });
  engine->LoadScene("Hangar");
  Frames(2);
  // The fallback 9 tells a migrated 0 apart from a missing key.
  EXPECT_EQ(Preferences::GetInt("StarvaneRatingEnabled", 9), 0);
}

// These values are static and outlive any one engine, so a new engine has to put them back. The
// event lists are emptied too; otherwise listeners of the old session would still be called.
TEST_F(GameControlTest, ANewEngineStartsTheSessionAfresh) {
  EnterGame(GameControl::GameType::Highway);
  GameStateManager::GameState = GameState::Playing;
  ScoreManager::ApplyScore(12.0f);
  engine.reset();
  engine = std::make_unique<Engine>();
  EXPECT_EQ(GameStateManager::GameState, GameState::PreMenu);
  EXPECT_EQ(GameControl::_instance.Value(), nullptr);
  EXPECT_EQ(ScoreManager::_score, 0.0f);
  EXPECT_EQ(ScoreManager::_previousScore, -1.0f);
  EXPECT_FALSE(GameControl::onGameLoadingE.HasSubscribers());
  EXPECT_FALSE(ScoreManager::_ScoreChanged.HasSubscribers());
}

}  // namespace
