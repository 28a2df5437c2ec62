// The menu screens as the menu scene builds them, in a small scene around them: the intro and its
// fade into the hangar, the skip when coming back from a run, the overlay's labels, the game
// selection's refusal and the level list, driven by real clicks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/MenuScreens.h"
#include "content/Sounds.h"
#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "input/ControlManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/services/Application.h"
#include "platform/services/Links.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UISystem.h"
#include "progress/HighwayLevelData.h"
#include "progress/InvadersLevelData.h"
#include "progress/ProgressTestUtil.h"
#include "progress/ResourceData.h"
#include "progress/ScoreManager.h"
#include "ui/UI.h"
#include "ui/UIGameSelection.h"
#include "ui/UIGameSelectionLevels.h"
#include "ui/UIHangar.h"
#include "ui/UIIntroMenu.h"
#include "ui/UIMenu.h"
#include "ui/UIMenuNavigation.h"
#include "ui/UIMenuOverlay.h"

using namespace starvane;

namespace {

// Each test runs against a live engine whose simulated clock moves only when Frames is called, at
// 1/60 s a frame. SetUp registers two scenes and loads the first. A test then taps elements by
// path, lets frames pass and reads back visibility, labels and the state of the managers.
// googletest constructs a new fixture for each test, so engine and data directory are not shared
// between tests.
class MenuScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig config;
    config.dataDir = dir.Path();
    engine = std::make_unique<Engine>(config);
    engine->AddSystem(std::make_unique<Input>());
    engine->AddSystem(std::make_unique<UISystem>());
    engine->AddSystem(CreateHeadlessAudioSystem());
    engine->RegisterScene("Hangar", 0, [](SceneSetup& s) {
      s.Populate([] {
        Engine& e = Engine::Get();
        // The four guarded managers are created only when no instance is there, because this
        // callback runs again whenever the scene is loaded. The test for coming back from a run
        // depends on it: it writes to the GameControl of the first load and expects the second
        // load to see that value.
        if (!GameControl::_instance.Value()) e.CreateObject("GameControl")->AddComponent<GameControl>();
        if (!HighwayLevelData::control.Value()) e.CreateObject("HighwayLevelData")->AddComponent<HighwayLevelData>();
        if (!InvadersLevelData::control.Value()) e.CreateObject("InvadersLevelData")->AddComponent<InvadersLevelData>();
        if (!ResourceData::control.Value()) e.CreateObject("ResourceData")->AddComponent<ResourceData>();
        GameObject* audio = e.CreateObject("AudioManager");
        audio->AddComponent<AudioManager>();
        audio->AddComponent<AudioSource>();
        e.CreateObject("ControlManager")->AddComponent<ControlManager>();
        content::MenuScreenParts parts;
        parts.click = content::Sounds().buttonClick;
        parts.refusal = content::Sounds().buttonRefuse;
        content::BuildMenuScreens(parts);
      });
    });
    // The run scene holds just a ScoreManager, which is enough for a test to start a level and
    // recognise the switch by the active scene's name.
    engine->RegisterScene("Game-Lanes", 1, [](SceneSetup& s) {
      s.Prepare([] {});
      s.Populate([] { Engine::Get().CreateObject("ScoreManager")->AddComponent<ScoreManager>(); });
    });
    engine->LoadScene("Hangar");
    Frames(2);
  }
  void TearDown() override { engine.reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(1.0 / 60);
  }
  // Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just under a
  // whole number does not lose one. 0.3 s gives 18.5 and runs 18 frames.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // A real tap on the element: down in the next frame, up (the click) in the one after.
  void Tap(const char* path) {
    // A failed assertion here leaves only Tap, and the calling test carries on. With the press in
    // the first frame and the release in the second, the third frame runs after the click has been
    // handled.
    ASSERT_TRUE(UIQuery::Click(path)) << path;
    Frames(3);
  }
  // An object also counts as hidden when one of its parents is inactive, and so does a path that
  // finds nothing. Rename an element and its negative checks still pass, so change the paths along
  // with the screens.
  static bool Shown(const char* path) {
    const GameObject* go = UIQuery::Find(path);
    return go && go->IsActiveInHierarchy();
  }

  // Declared before the engine so that it is constructed first and destroyed last: the directory
  // exists for as long as the engine may use it.
  test::TempDir dir{"menu"};
  std::unique_ptr<Engine> engine;
};

TEST_F(MenuScreensTest, TheSceneOpensOnTheIntroAndTheEnterButtonFadesIntoTheHangar) {
  EXPECT_TRUE(Shown("MenuCanvas/Intro"));
  EXPECT_TRUE(Shown("IntroScenery"));
  for (const char* hidden :
       {"MenuCanvas/Hangar", "MenuCanvas/GameSelection", "MenuCanvas/LevelSelection", "BlackoutCanvas/Blackout"})
    EXPECT_FALSE(Shown(hidden)) << hidden;
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::PreMenu);
  EXPECT_EQ(UI::VisibleScreens(), std::vector<std::string>{"UIIntroMenu"});

  Tap("MenuCanvas/Intro/Enter");
  EXPECT_EQ(GameControl::_instance.Value()->_gameType, GameControl::GameType::Menu);
  EXPECT_TRUE(Shown("BlackoutCanvas/Blackout")) << "fading to black";
  EXPECT_TRUE(Shown("MenuCanvas/Intro")) << "the intro stays until the screen is black";
  // The waits follow the transition: 0.5 s after the tap the hangar has replaced the intro under a
  // mostly black screen, at 0.8 s its input is live, and at 1.1 s the blackout is gone. Changing a
  // fade time or the input delay shifts these points.
  Seconds(0.5);
  EXPECT_FALSE(Shown("MenuCanvas/Intro"));
  EXPECT_FALSE(Shown("IntroScenery"));
  EXPECT_TRUE(Shown("MenuCanvas/Hangar"));
  EXPECT_TRUE(Shown("MenuCanvas/Hangar/Overlay"));
  // The comparison is exact, order included. The extra parentheses keep the macro from splitting
  // the braced list at its commas.
  EXPECT_EQ(UI::VisibleScreens(), (std::vector<std::string>{"UIHangar", "UIMenuOverlay", "UIShipDetail"}));
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::PreMenu) << "hangar input waits 0.25 s";
  // This pointer is read again after the fade, so the blackout object has to survive its
  // deactivation.
  const Image* black = UIQuery::Find("BlackoutCanvas/Blackout")->GetComponent<Image>();
  EXPECT_GT(black->Color().a, 0.5f);
  Seconds(0.3);
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Menu);
  Seconds(0.3);
  EXPECT_FALSE(Shown("BlackoutCanvas/Blackout")) << "the blackout ends deactivated";
  EXPECT_LT(black->Color().a, 0.1f);
}

TEST_F(MenuScreensTest, ThePrivacyButtonOpensThePolicyWithoutAClick) {
  std::vector<std::string> opened;
  Application::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Tap("MenuCanvas/Intro/Privacy");
  // The opener holds a reference to the local vector, so it is removed before that vector goes out
  // of scope.
  Application::SetUrlOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{links::PrivacyPolicy()});
}

TEST_F(MenuScreensTest, ComingBackFromARunSkipsTheIntro) {
  GameControl::_instance.Value()->_lastSceneName = "Game-Lanes";
  engine->LoadScene("Hangar");
  Frames(2);
  EXPECT_FALSE(Shown("MenuCanvas/Intro"));
  EXPECT_FALSE(Shown("IntroScenery"));
  EXPECT_TRUE(Shown("MenuCanvas/Hangar"));
  EXPECT_FALSE(Shown("BlackoutCanvas/Blackout")) << "no fade";
  EXPECT_EQ(GameControl::_instance.Value()->_gameType, GameControl::GameType::Menu);
}

TEST_F(MenuScreensTest, TheOverlayShowsTheBalanceAtOnceAndTheHighScoreWithItsDecimals) {
  // Stored before the overlay first appears, so the label has to pick the value up from the
  // preferences.
  engine->Prefs().SetFloat("highScoreLanes", 812.5f);
  Tap("MenuCanvas/Intro/Enter");
  Seconds(0.6);
  EXPECT_EQ(UIQuery::LabelText("MenuCanvas/Hangar/Overlay/TopBar/HighScore"), "812.5");
  EXPECT_EQ(UIQuery::LabelText("MenuCanvas/Hangar/Overlay/TopBar/Balance"), "0");
  // No frame runs between this call and the next check, so a label refreshed only by a later frame
  // would fail.
  ResourceData::control.Value()->SetResourceValue(1250);
  EXPECT_EQ(UIQuery::LabelText("MenuCanvas/Hangar/Overlay/TopBar/Balance"), "1250");
}

class GameSelectionTest : public MenuScreensTest {
 protected:
  void SetUp() override {
    MenuScreensTest::SetUp();
    Tap("MenuCanvas/Intro/Enter");
    // 1.1 s is the sum of the waits in the intro test (0.5 + 0.3 + 0.3), after which the blackout
    // no longer covers the screen.
    Seconds(1.1);
    UIGameSelection::instance.Value()->Show();
    Frames(1);
  }
  // Returns the level and score texts as displayed, in the order the buttons are found under the
  // list. Buttons already marked for destruction are left out, since a rebuilt list can still hold
  // its old ones for a while.
  std::vector<std::pair<std::string, std::string>> Levels() {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<UIGameSelectionLevelsButton*> buttons;
    UIQuery::Find("MenuCanvas/LevelSelection/Column/List/Content")->GetComponentsInChildren(buttons);
    for (const auto* b : buttons)
      if (!b->GetGameObject()->IsDestroying()) out.emplace_back(b->levelText->Value(), b->scoreText->Value());
    return out;
  }
};

TEST_F(GameSelectionTest, InvadersWithoutAWeaponIsRefusedWithAFadingMessage) {
  Tap("MenuCanvas/GameSelection/Column/Invaders");
  EXPECT_TRUE(Shown("MenuCanvas/GameSelection"));
  EXPECT_FALSE(Shown("MenuCanvas/LevelSelection"));
  const char* msg = "MenuCanvas/GameSelection/Column/WeaponRequired";
  ASSERT_TRUE(Shown(msg));
  const Text* t = UIQuery::Find(msg)->GetComponent<Text>();
  // About halfway through the 0.5 s fade-in, hence the wide band around half opacity. The later
  // samples fall at 0.75 s (opaque), 2.85 s (transparent but still active) and 3.85 s
  // (deactivated).
  Seconds(0.25);
  EXPECT_GT(t->Color().a, 0.2f);
  EXPECT_LT(t->Color().a, 0.8f);
  Seconds(0.5);
  EXPECT_GT(t->Color().a, 0.9f) << "faded in over 0.5 s";
  Seconds(2.1);
  EXPECT_LT(t->Color().a, 0.1f) << "faded out after two seconds";
  EXPECT_TRUE(Shown(msg));
  Seconds(1.0);
  EXPECT_FALSE(Shown(msg)) << "gone one second later";
}

TEST_F(GameSelectionTest, TheLevelListShowsTheStoredRecordsInOrderAndTheNextLevel) {
  Tap("MenuCanvas/GameSelection/Column/Highway");
  EXPECT_FALSE(Shown("MenuCanvas/GameSelection"));
  ASSERT_TRUE(Shown("MenuCanvas/LevelSelection"));
  EXPECT_EQ(UIQuery::LabelText("MenuCanvas/LevelSelection/Column/Title"), "Highway");
  Frames(1);
  EXPECT_EQ(Levels(), (std::vector<std::pair<std::string, std::string>>{{"1", "0"}})) << "no record: level 1";

  HighwayLevelData* data = HighwayLevelData::control;
  // Level 2 is stored before level 1 on purpose. A sorted list would show 1 first, and a next
  // level taken from the last record would be 2 instead of 3.
  data->AddToLevels(2, 244.5f);
  data->AddToLevels(1, 90);
  // Leaving and reopening the selection is what makes the list pick up the new records.
  Tap("MenuCanvas/LevelSelection/Column/Return");
  Tap("MenuCanvas/GameSelection/Column/Highway");
  Frames(1);
  EXPECT_EQ(Levels(), (std::vector<std::pair<std::string, std::string>>{{"2", "244.5"}, {"1", "90"}, {"3", "0"}}))
      << "stored order, not sorted; the next level after the highest";
}

TEST_F(GameSelectionTest, ALevelButtonSetsTheRunAndLoadsTheModesSceneWithTheListLocked) {
  HighwayLevelData* data = HighwayLevelData::control;
  data->AddToLevels(1, 100);
  data->AddToLevels(2, 200);
  Tap("MenuCanvas/GameSelection/Column/Highway");
  Frames(1);
  std::vector<UIGameSelectionLevelsButton*> buttons;
  UIQuery::Find("MenuCanvas/LevelSelection/Column/List/Content")->GetComponentsInChildren(buttons);
  ASSERT_EQ(buttons.size(), 3u);
  // Press is called directly instead of through Tap, so no frames pass and the locked list can be
  // inspected before the scene switches. Index 2 is level 3, the one after the two stored records.
  ASSERT_TRUE(buttons[2]->GetComponent<Button>()->Press());
  const GameControl* gc = GameControl::_instance;
  EXPECT_EQ(gc->gameLevel, 3);
  EXPECT_FLOAT_EQ(gc->GetDistance(), 375.0f);
  EXPECT_EQ(gc->_gameType, GameControl::GameType::Highway);
  EXPECT_TRUE(Shown("MenuCanvas/LevelSelection/Column/Loading"));
  EXPECT_FALSE(buttons[0]->GetComponent<Button>()->IsUsable()) << "no second level can be started";
  EXPECT_FALSE(UIQuery::Find("MenuCanvas/LevelSelection/Column/Return")->GetComponent<Button>()->IsUsable());
  // The button pointers are not used past this point, because these frames replace the scene they
  // belong to.
  Frames(6);
  EXPECT_EQ(engine->ActiveScene().Name(), "Game-Lanes");
}

TEST_F(GameSelectionTest, TheWheelAndTheKeysScrollALongLevelList) {
  HighwayLevelData* data = HighwayLevelData::control;
  for (int level = 1; level <= 20; ++level) data->AddToLevels(level, static_cast<float>(level * 10));
  Tap("MenuCanvas/GameSelection/Column/Highway");
  const char* list = "MenuCanvas/LevelSelection/Column/List";
  const ScrollList* scroll = UIQuery::Find(list)->GetComponent<ScrollList>();
  ASSERT_GT(scroll->MaxOffset(), 0.0f) << "21 buttons do not fit";
  // The pointer has to be over the list first, as the wheel acts on what lies beneath it.
  ScriptedInput::MoveMouse(UIQuery::Find(list)->GetComponent<RectTransform>()->ScreenRect().Center());
  ScriptedInput::Scroll(-3);
  Frames(3);
  EXPECT_GT(scroll->Offset(), 0.0f) << "the wheel scrolls the list under the pointer";

  // Up from the first button wraps to the last one, which the list brings into view.
  ScriptedInput::Scroll(30);
  Frames(3);
  EXPECT_EQ(scroll->Offset(), 0.0f);
  ScriptedInput::TapKey(Key::UpArrow);
  Frames(3);
  const auto* nav = UIQuery::Find("MenuCanvas")->GetComponent<UIMenuNavigation>();
  ASSERT_NE(nav->Focused(), nullptr);
  EXPECT_EQ(nav->Focused()->GetGameObject()->Name(), "Return");
  // The first press put the focus on Return; this one steps back from there to the end of the
  // list. That is Level21, the next level after the 20 stored ones.
  ScriptedInput::TapKey(Key::UpArrow);
  Frames(3);
  ASSERT_NE(nav->Focused(), nullptr);
  EXPECT_EQ(nav->Focused()->GetGameObject()->Name(), "Level21");
  Frames(1);
  EXPECT_GT(scroll->Offset(), 0.0f) << "the focused button is scrolled into view";
}

TEST_F(GameSelectionTest, TheFirstPersonSwitchNamesTheNextActionAndTogglesBack) {
  Tap("MenuCanvas/GameSelection/Column/Highway");
  const char* fps = "MenuCanvas/LevelSelection/Column/FPS";
  // The label says what a tap will do, not the current state: it reads ON while fpsEnabled is
  // false.
  EXPECT_EQ(UIQuery::LabelText(fps), "FPS ON");
  Tap(fps);
  EXPECT_TRUE(GameControl::_instance.Value()->fpsEnabled);
  EXPECT_EQ(UIQuery::LabelText(fps), "FPS OFF");
  Tap(fps);
  EXPECT_FALSE(GameControl::_instance.Value()->fpsEnabled);
  EXPECT_EQ(UIQuery::LabelText(fps), "FPS ON");
}

}  // namespace
