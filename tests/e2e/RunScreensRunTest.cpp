// The in-game screens end to end in the real lane scenes: a death shows the death screen and Retry
// loads the level again; a win shows the victory screen a second later, banks once and Next goes
// one level on; a pause freezes the run until Resume, also when it came while the scene loaded;
// and a shot landing after a win leaves the run won.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/LaneRun.h"
#include "flow/ShipLoader.h"
#include "platform/input/Input.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UISystem.h"
#include "progress/ResourceData.h"
#include "progress/ScoreManager.h"
#include "ships/Weapon.h"
#include "ui/UI.h"
#include "ui/UIFixedFormat.h"
#include "ui/UIFormat.h"
#include "ui/UIPause.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

using Screens = std::vector<std::string>;

bool Has(const Screens& s, const char* name) { return std::find(s.begin(), s.end(), name) != s.end(); }

// A missing label reads as "<missing>", so the comparison fails with readable text instead of
// reading an empty optional.
std::string Label(const char* path) { return UIQuery::LabelText(path).value_or("<missing>"); }

// Taps an on-screen button as a finger would, and lets the tap land.
void Tap(LaneRun& run, const char* path) {
  // ASSERT_TRUE returns only from this helper: a button that cannot be clicked is recorded as a
  // failure, but the calling test goes on with its own checks.
  ASSERT_TRUE(UIQuery::Click(path)) << path;
  run.Run(3.0 / 60);
}

// The player's explosion on screen: an active copy of its template.
bool ExplosionShowing(Engine& engine) {
  for (GameObject* root : engine.ActiveScene().Roots())
    if (root->IsActiveInHierarchy() && root->Name() == "PlayerExplosion") return true;
  return false;
}

TEST(RunScreensRunTest, ADeathShowsTheRunsResultAndRetryLoadsTheLevelAgain) {
  LaneRun run("Game-Lanes", 40, 4);  // a target of 5000: the bot dies long before
  ASSERT_TRUE(run.RunUntil(LaneRun::Over, 300));
  ASSERT_EQ(LaneRun::State(), GameState::Dead);
  // The death beat first: slowed time over the explosion, and no panel for at least 0.7 s.
  EXPECT_LT(Time::TimeScale(), 0.5f);
  int frames = 0, explosionFrames = 0;
  while (UI::VisibleScreens() != Screens{"UIDeadGUI"} && frames < 120) {
    explosionFrames += ExplosionShowing(run.engine()) ? 1 : 0;
    run.engine().RunFrame(LaneRun::kFrame);  // fixed real steps: game time runs slow meanwhile
    ++frames;
  }
  EXPECT_GE(frames, 42) << "the panel waits for the beat";
  EXPECT_LE(frames, 62) << "and comes within about a second";
  EXPECT_GE(explosionFrames, 40) << "the explosion plays through the beat";
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "the world is back at full speed under the panel";
  EXPECT_EQ(UI::VisibleScreens(), Screens{"UIDeadGUI"});
  const float score = ScoreManager::_score;
  const int coins = ScoreManager::_coins;
  EXPECT_EQ(Label("RunCanvas/DeadScreen/Panel/Result"), uiformat::F0(score) + "m");
  EXPECT_EQ(Label("RunCanvas/DeadScreen/Panel/DarkMatter").rfind(std::to_string(coins) + " \n(Distance Bonus: ", 0),
            0u);
  const std::string cause = Label("RunCanvas/DeadScreen/Panel/Cause");
  EXPECT_FALSE(cause.empty() || cause == "<missing>") << "what ended the run";
  const std::string best = Label("RunCanvas/DeadScreen/Panel/Best");
  EXPECT_TRUE(best == "NEW BEST!" || best.rfind("BEST ", 0) == 0) << best;

  run.Run(1.0);
  Tap(run, "RunCanvas/DeadScreen/Panel/Buttons/Retry");
  EXPECT_EQ(LaneRun::State(), GameState::Intro);
  EXPECT_EQ(ScoreManager::_score.Value(), 0.0f);
  EXPECT_EQ(GameControl::_instance.Value()->gameLevel, 40) << "the same level again";
  run.Run(0.1);
  EXPECT_EQ(UI::VisibleScreens(), (Screens{"UIPlayGUI", "countdown"}));
  EXPECT_EQ(Label("RunCanvas/Countdown"), "3");
  ASSERT_TRUE(run.RunUntil([] { return LaneRun::State() == GameState::Playing; }, 4));
}

TEST(RunScreensRunTest, AWinShowsVictoryASecondLaterBanksOnceAndNextStartsTheNextLevel) {
  LaneRun run("Game-Lanes", 1, 1);
  ResourceData& bank = *ResourceData::control.Value();
  // The later checks compare with this balance plus the earnings, so the test does not depend on
  // what the bank held at the start.
  const int before = bank.GetResourceValue();
  ASSERT_TRUE(run.RunUntil(LaneRun::Over, 600));
  ASSERT_EQ(LaneRun::State(), GameState::Won);
  // Read at the moment of the win, before anything is banked; the deposit a second later must be
  // exactly this amount.
  const int earned = ScoreManager::GetFinalCoinTotal();
  EXPECT_FALSE(run.Ship()->GetGameObject()->IsActiveSelf()) << "the ship warps away";
  // The two runs bracket the one-second delay: after 0.95 s there is neither a screen nor a
  // deposit, after 0.95 + 0.1 = 1.05 s there are both.
  run.Run(0.95);
  EXPECT_FALSE(Has(UI::VisibleScreens(), "UIWonGUI"));
  EXPECT_EQ(bank.GetResourceValue(), before);
  run.Run(0.1);
  EXPECT_EQ(UI::VisibleScreens(), (Screens{"UIPlayGUI", "UIWonGUI"}));
  EXPECT_EQ(bank.GetResourceValue(), before + earned);
  // Victory shows score times coins, unlike the death screen, which shows the score in metres.
  EXPECT_EQ(Label("RunCanvas/WonScreen/Panel/Result"),
            uiformat::General(ScoreManager::_score * static_cast<float>(ScoreManager::_coins)));
  // The victory screen stays up for two more seconds, which would expose a deposit repeated on
  // each frame.
  run.Run(2);
  EXPECT_EQ(bank.GetResourceValue(), before + earned) << "banked once";

  Tap(run, "RunCanvas/WonScreen/Panel/Buttons/Next");
  const GameControl& gc = *GameControl::_instance.Value();
  EXPECT_EQ(gc.gameLevel, 2);
  // The target grows with the level: 250 at level 2 and the 5000 noted above for level 40 both
  // come to 125 per level.
  EXPECT_EQ(gc.GetDistance(), 250.0f);
  EXPECT_EQ(LaneRun::State(), GameState::Intro);
  // Leaving through Next must not bank the same run a second time.
  EXPECT_EQ(bank.GetResourceValue(), before + earned);
  ASSERT_TRUE(run.RunUntil([] { return LaneRun::State() == GameState::Playing; }, 4));
  run.Run(1);  // "GO" has gone
  EXPECT_EQ(UI::VisibleScreens(), Screens{"UIPlayGUI"});
}

TEST(RunScreensRunTest, FocusLossShowsThePauseScreenAndResumeContinuesExactlyWhereItWas) {
  LaneRun run("Game-Lanes", 3, 4);
  ASSERT_TRUE(run.RunUntil([] { return LaneRun::State() == GameState::Playing; }, 5));
  run.Run(4);
  FriendlyEntity* ship = run.Ship();
  // Position, score and engine time are copied before the pause and compared exactly afterwards,
  // without tolerance, because not even one step of the run may happen while it is frozen.
  const glm::vec3 at = ship->GetTransform().Position();
  const float score = ScoreManager::_score;
  const double time = run.engine().Time();

  run.engine().NotifyApplicationPause(true);
  run.Run(0);
  EXPECT_TRUE(Has(UI::VisibleScreens(), "UIPause"));
  // 120 frames pass during the application pause and 60 more after its end. The second group shows
  // that coming back to the application does not resume the run; only the button does.
  for (int i = 0; i < 120; ++i) run.engine().RunFrame(LaneRun::kFrame);
  run.engine().NotifyApplicationPause(false);
  for (int i = 0; i < 60; ++i) run.engine().RunFrame(LaneRun::kFrame);
  EXPECT_EQ(ship->GetTransform().Position(), at) << "frozen, also after coming back";
  EXPECT_EQ(ScoreManager::_score.Value(), score);
  EXPECT_EQ(run.engine().Time(), time);

  // Clicked directly and followed by just two frames, not through Tap with its 0.05 s, so that a
  // jump at the moment of resuming shows before normal flight moves the ship on.
  ASSERT_TRUE(UIQuery::Click("RunCanvas/PauseScreen/Panel/Resume"));
  for (int i = 0; i < 2; ++i) run.engine().RunFrame(LaneRun::kFrame);
  EXPECT_FALSE(Has(UI::VisibleScreens(), "UIPause"));
  EXPECT_EQ(ship->GetTransform().Position(), at) << "resumed from the very same spot";
  EXPECT_EQ(ScoreManager::_score.Value(), score);
  run.Run(1);
  // More than one unit of forward travel in a second proves that the run really goes on, and that
  // the equal positions above were not those of a ship that can no longer move.
  EXPECT_GT(ship->GetTransform().Position().z, at.z + 1.0f);
  EXPECT_EQ(LaneRun::State(), GameState::Playing);
}

// A phone has no Escape key: the HUD's pause button freezes the run, held upright or on its side,
// without the tap reaching the ship as a shot.
TEST(RunScreensRunTest, TheHudsPauseButtonPausesARunAtBothShapes) {
  for (const glm::ivec2 size : {glm::ivec2(720, 1280), glm::ivec2(1280, 720)}) {
    SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
    LaneRun run("Game-Lanes", 3, 4, false);
    Input::Current()->SetScreenSize(size.x, size.y);
    ASSERT_TRUE(run.RunUntil([] { return LaneRun::State() == GameState::Playing; }, 5));
    run.Run(0.5);
    std::vector<Weapon*> guns;
    run.Ship()->GetGameObject()->GetComponentsInChildren<Weapon>(guns);
    ASSERT_FALSE(guns.empty());
    const float ammo = guns[0]->_currentAmmo;
    const GameObject* pause = UIQuery::Find("RunCanvas/HUD/Pause");
    ASSERT_NE(pause, nullptr);
    const RectTransform* button = pause->GetComponent<RectTransform>();
    // A thumb's 9 mm across a phone about 70 mm wide.
    const float thumb = 0.125f * static_cast<float>(std::min(size.x, size.y));
    EXPECT_GE(button->ScreenRect().Width(), thumb);
    EXPECT_GE(button->ScreenRect().Height(), thumb);

    // Game time stands still once paused: the taps are counted in frames.
    ASSERT_TRUE(UIQuery::Click("RunCanvas/HUD/Pause"));
    for (int i = 0; i < 3; ++i) run.engine().RunFrame(LaneRun::kFrame);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Has(UI::VisibleScreens(), "UIPause"));
    EXPECT_EQ(guns[0]->_currentAmmo, ammo) << "the tap fired nothing";
    ASSERT_TRUE(UIQuery::Click("RunCanvas/PauseScreen/Panel/Resume"));
    for (int i = 0; i < 3; ++i) run.engine().RunFrame(LaneRun::kFrame);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Has(UI::VisibleScreens(), "UIPause"));
  }
}

TEST(RunScreensRunTest, ThePauseScreensMuteLabelFollowsSpaceVolume) {
  LaneRun run("Game-Lanes", 1, 2, false);
  Preferences::SetInt("SpaceVolume", 0);
  run.engine().NotifyApplicationPause(true);
  run.engine().RunFrame(LaneRun::kFrame);
  // The label names what a tap will do, not the current state: a stored 0 means muted and reads
  // "UNMUTE"; after the tap the stored value is 1 and the label reads "MUTE".
  EXPECT_EQ(Label("RunCanvas/PauseScreen/Panel/Mute"), "UNMUTE");
  ASSERT_TRUE(UIQuery::Click("RunCanvas/PauseScreen/Panel/Mute"));
  for (int i = 0; i < 3; ++i) run.engine().RunFrame(LaneRun::kFrame);
  EXPECT_EQ(Label("RunCanvas/PauseScreen/Panel/Mute"), "MUTE");
  // The default of -1 keeps a missing key from passing for a stored value.
  EXPECT_EQ(Preferences::GetInt("SpaceVolume", -1), 1);
  EXPECT_TRUE(Has(UI::VisibleScreens(), "UIPause")) << "muting does not resume";
}

TEST(RunScreensRunTest, APauseWhileTheGameSceneLoadsReachesTheSceneThatShows) {
  LaneRun run("Game-Lanes", 1, 3, false);
  // By handle: the new screen may well take the storage of the old one.
  const Ref<UIPause> old = UIPause::instance.Value();
  // The handle must be live here. If it were empty already, the wait below would take the old
  // scene's screen for the new one.
  ASSERT_TRUE(old);
  GameControl::PlayGame("Game-Lanes");
  // The pause arrives after the load was requested but before another frame has run, so the old
  // scene's screen is still the one in place. Time stops at once, as the next line checks.
  run.engine().NotifyApplicationPause(true);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  // Both halves are needed: the old handle turns empty when its screen is destroyed, and only then
  // does a non-null instance belong to the new scene.
  auto showing = [&] { return !old && UIPause::instance.Value() != nullptr; };
  // The limit of 600 frames turns a load that never finishes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 600 && !showing(); ++i) run.engine().RunFrame(LaneRun::kFrame);
  ASSERT_TRUE(showing()) << "the new scene is showing";
  run.engine().RunFrame(LaneRun::kFrame);
  EXPECT_TRUE(Has(UI::VisibleScreens(), "UIPause")) << "the pause screen is up in the new scene";
  for (int i = 0; i < 300; ++i) run.engine().RunFrame(LaneRun::kFrame);
  EXPECT_EQ(LaneRun::State(), GameState::Intro) << "the countdown waits";

  ASSERT_TRUE(UIQuery::Click("RunCanvas/PauseScreen/Panel/Resume"));
  // Once resumed, the countdown that was held back runs out and play starts within 4 seconds.
  ASSERT_TRUE(run.RunUntil([] { return LaneRun::State() == GameState::Playing; }, 4));
}

TEST(RunScreensRunTest, AShotLandingAfterTheWinLeavesTheRunWonWithOneEndScreen) {
  LaneRun run("Game-Lanes", 1, 1);
  ASSERT_TRUE(run.RunUntil(LaneRun::Over, 600));
  ASSERT_EQ(LaneRun::State(), GameState::Won);
  // Saved before the late hits, because a death would be able to write this preference; -1 stands
  // for a key that does not exist.
  const float highScore = Preferences::GetFloat("highScoreLanes", -1);
  FriendlyEntity* ship = run.Ship();
  const float health = ship->_currentHealth;
  ship->ApplyDamage(1e6f);  // a shot fired before the win arrives now
  // A million points of damage must leave the health untouched, so the hit is ignored as a whole
  // and not merely kept from ending the run.
  EXPECT_EQ(ship->_currentHealth, health);
  ship->Dead();  // or an instant-death object
  EXPECT_EQ(LaneRun::State(), GameState::Won);
  EXPECT_EQ(Preferences::GetFloat("highScoreLanes", -1), highScore) << "no high score as for a death";
  // 1.5 s is past the one-second delay of the victory screen, so the list would also show a death
  // screen opened by the late hits.
  run.Run(1.5);
  EXPECT_EQ(UI::VisibleScreens(), (Screens{"UIPlayGUI", "UIWonGUI"}));
}

}  // namespace
