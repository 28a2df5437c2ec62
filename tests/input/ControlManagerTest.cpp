#include <gtest/gtest.h>

#include "input/ControlManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ships/CombatFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

constexpr double kFrame = 1.0 / 60;

// A run with a player ship that has a primary gun, a secondary gun and a shield, driven by the
// controls through scripted input.
struct Rig {
  explicit Rig(GameControl::GameType type = GameControl::GameType::Highway, GameState state = GameState::Playing)
      : world(type, state) {
    control = world.engine.CreateObject("Controls")->AddComponent<ControlManager>();
    GameObject* primary = world.WeaponTemplate("Gun", world.ShotTemplate("Bolt", 0));
    GameObject* secondary = world.WeaponTemplate("Launcher", world.ShotTemplate("Rocket", 0));
    GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 1, primary);
    auto* f = tpl->GetComponent<FriendlyEntity>();
    GameObject* special = world.engine.CreateTemplate("SpecialBarrel", &tpl->GetTransform());
    f->_specialBarrelObjs.push_back(special);
    f->_specialWeaponObj = secondary;
    f->_shieldObj = world.ShieldTemplate("Bubble");
    f->_shieldUnlocked = true;
    f->_entityStats[0]._currentMovementSpeed = 0;
    ship = world.PlaceAs<FriendlyEntity>(tpl);
    Frames(3);
  }
  void Frames(int n) { world.Frames(n, kFrame); }
  int Shots(const char* name) const {
    int n = 0;
    for (ShootObject* s : world.Shots()) n += s->GetGameObject()->Name() == name;
    return n;
  }
  float X() const { return ship->GetTransform().Position().x; }

  CombatWorld world;
  ControlManager* control = nullptr;
  FriendlyEntity* ship = nullptr;
};

// Screen points of a portrait phone (1080 x 1920, y up).
constexpr glm::vec2 kCentre{540, 900};

struct Gesture {
  const char* name;
  std::function<void()> perform;
  int primary;
  int special;
  bool shield;
  float x;
};

TEST(ControlManagerTest, EachGestureAndKeyDrivesItsAction) {
  auto swipe = [](glm::vec2 by) { return [by] { ScriptedInput::Swipe(kCentre, kCentre + by, 6); }; };
  auto key = [](Key k) { return [k] { ScriptedInput::TapKey(k, 3); }; };
  const Gesture table[] = {
      {"tap", [] { ScriptedInput::Tap(kCentre); }, 1, 0, false, 0},
      {"swipe left", swipe({-300, 0}), 0, 0, false, -0.5f},
      {"swipe right", swipe({300, 0}), 0, 0, false, 0.5f},
      {"swipe up", swipe({0, 300}), 0, 1, false, 0},
      {"swipe up-left", swipe({-250, 250}), 0, 1, false, 0},
      {"swipe up-right", swipe({250, 250}), 0, 1, false, 0},
      {"swipe down", swipe({0, -300}), 0, 0, true, 0},
      {"swipe down-left", swipe({-250, -250}), 0, 0, false, 0},
      {"left arrow", key(Key::LeftArrow), 0, 0, false, -0.5f},
      {"right arrow", key(Key::RightArrow), 0, 0, false, 0.5f},
      {"up arrow", key(Key::UpArrow), 0, 1, false, 0},
      {"down arrow", key(Key::DownArrow), 0, 0, true, 0},
      {"space bar", key(Key::Space), 1, 0, false, 0},
      // A tap whose finger drifts a little is still a tap; a short quick flick is a swipe.
      {"tap with 20 px drift", [] { ScriptedInput::Swipe(kCentre, kCentre + glm::vec2(20, 0), 4); }, 1, 0, false, 0},
      {"60 px flick", swipe({-60, 0}), 0, 0, false, -0.5f},
      {"slow half-second swipe", [] { ScriptedInput::Swipe(kCentre, kCentre + glm::vec2(-400, 0), 30); }, 0, 0, false,
       -0.5f},
  };
  for (const Gesture& g : table) {
    Rig rig;
    g.perform();
    rig.Frames(60);
    EXPECT_EQ(rig.Shots("Bolt"), g.primary) << g.name;
    EXPECT_EQ(rig.Shots("Rocket"), g.special) << g.name;
    EXPECT_EQ(rig.ship->_shieldActivated, g.shield) << g.name;
    EXPECT_FLOAT_EQ(rig.X(), g.x) << g.name;
  }
}

TEST(ControlManagerTest, HighwayLanesChangeOnReleaseInvadersStepsWhileHeld) {
  {
    Rig highway;
    ScriptedInput::PressKey(Key::LeftArrow);
    highway.Frames(30);
    EXPECT_FLOAT_EQ(highway.X(), 0) << "nothing while held";
    ScriptedInput::ReleaseKey(Key::LeftArrow);
    highway.Frames(30);
    EXPECT_FLOAT_EQ(highway.X(), -0.5f) << "one lane at the release";
  }
  Rig invaders(GameControl::GameType::Invaders);
  ScriptedInput::PressKey(Key::LeftArrow);
  invaders.Frames(12);
  EXPECT_NEAR(invaders.X(), -0.2f, 0.02f) << "one unit per second while held";
  ScriptedInput::ReleaseKey(Key::LeftArrow);
  invaders.Frames(12);
  EXPECT_NEAR(invaders.X(), -0.2f, 0.02f);
}

TEST(ControlManagerTest, RunActionsNeedARunningState) {
  for (GameState state : {GameState::Intro, GameState::Dead, GameState::Won}) {
    Rig rig(GameControl::GameType::Highway, state);
    ScriptedInput::Swipe(kCentre, kCentre + glm::vec2(0, 300));
    ScriptedInput::Tap(kCentre, ScriptedInput::kFinger, 20);
    ScriptedInput::TapKey(Key::LeftArrow, 2, 30);
    rig.Frames(60);
    EXPECT_EQ(rig.Shots("Rocket") + rig.Shots("Bolt"), 0) << static_cast<int>(state);
    EXPECT_FLOAT_EQ(rig.X(), 0);
  }
  // The tutorial drives lanes and fire as a run does; Invaders side steps need Playing.
  {
    Rig tutorial(GameControl::GameType::Highway, GameState::Tutorial);
    ScriptedInput::TapKey(Key::RightArrow, 2);
    ScriptedInput::Tap(kCentre, ScriptedInput::kFinger, 10);
    tutorial.Frames(60);
    EXPECT_FLOAT_EQ(tutorial.X(), 0.5f);
    EXPECT_EQ(tutorial.Shots("Bolt"), 1);
  }
  Rig invadersTutorial(GameControl::GameType::Invaders, GameState::Tutorial);
  ScriptedInput::PressKey(Key::RightArrow);
  invadersTutorial.Frames(10);
  EXPECT_FLOAT_EQ(invadersTutorial.X(), 0);
}

TEST(ControlManagerTest, DisabledControlsIgnoreSwipesAndKeysButNotTaps) {
  Rig rig;
  rig.control->enabled = false;
  ScriptedInput::Swipe(kCentre, kCentre + glm::vec2(-300, 0));
  ScriptedInput::TapKey(Key::UpArrow, 2, 20);
  ScriptedInput::Tap(kCentre, ScriptedInput::kFinger, 30);
  rig.Frames(60);
  EXPECT_FLOAT_EQ(rig.X(), 0);
  EXPECT_EQ(rig.Shots("Rocket"), 0);
  EXPECT_EQ(rig.Shots("Bolt"), 1);
}

TEST(ControlManagerTest, OnlyTheFirstTouchDecidesATap) {
  Rig rig;
  // First finger down and held; a second finger taps: no fire.
  ScriptedInput::TouchBegin(kCentre, 0);
  ScriptedInput::TouchBegin(kCentre + glm::vec2(200, 0), 1, 2);
  ScriptedInput::TouchEnd(kCentre + glm::vec2(200, 0), 1, 4);
  rig.Frames(10);
  EXPECT_EQ(rig.Shots("Bolt"), 0);
  // The first finger lifts while a new one touches down: the first touch has ended, so it fires.
  ScriptedInput::TouchBegin(kCentre + glm::vec2(0, 300), 2);
  ScriptedInput::TouchEnd(kCentre, 0);
  rig.Frames(10);
  EXPECT_EQ(rig.Shots("Bolt"), 1);
}

TEST(ControlManagerTest, ALiftOverTheInterfaceIsNotATap) {
  Rig rig;
  GameObject* canvasObj = rig.world.engine.CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  canvasObj->AddComponent<RectTransform>();
  GameObject* button = rig.world.engine.CreateObject("Pause", &canvasObj->GetTransform());
  button->AddComponent<RectTransform>()->Place({0, 0}, {540, 1700}, {300, 150});
  button->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  button->AddComponent<Image>();
  ScriptedInput::Tap({540, 1700});
  rig.Frames(10);
  EXPECT_EQ(rig.Shots("Bolt"), 0);
  ScriptedInput::Tap({540, 400});
  rig.Frames(10);
  EXPECT_EQ(rig.Shots("Bolt"), 1);
}

TEST(ControlManagerTest, TheNewestManagerIsTheInstance) {
  CombatWorld world;
  auto* a = world.engine.CreateObject("A")->AddComponent<ControlManager>();
  EXPECT_EQ(ControlManager::instance.Value(), a);
  auto* b = world.engine.CreateObject("B")->AddComponent<ControlManager>();
  EXPECT_EQ(ControlManager::instance.Value(), b);
  world.engine.Destroy(b->GetGameObject());
  world.Frames(1);
  EXPECT_EQ(ControlManager::instance.Value(), nullptr);
}

}  // namespace
