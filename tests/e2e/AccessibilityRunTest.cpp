// The accessibility options in the real scenes: less motion keeps the camera and the ship still,
// the game-speed assist slows the whole run and marks its record, the on-screen buttons steer
// and fire, and a fire key remapped in the settings fires.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/Look.h"
#include "e2e/LaneRun.h"
#include "input/KeyBindings.h"
#include "platform/input/Input.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "progress/Accessibility.h"
#include "ships/ShootObject.h"

namespace starvane::testing {
namespace {

// What Watch gathers over one run. The figures only grow, so one tilted or shaken frame is enough
// to show, and a zero at the end means zero in every frame sampled.
struct Motion {
  float shake = 0;  // the largest camera offset
  float roll = 0;   // the largest sideways tilt of the ship's up
  int laneChanges = 0;
  int hullHits = 0;
};

// Both calls build the run from the same arguments, so the preference is the only difference
// between the two results.
Motion Watch(bool reduced) {
  LaneRun run("Game-Lanes", 4, 21);
  Preferences::SetInt(Accessibility::kReducedMotion, reduced ? 1 : 0);
  Motion m;
  // A health of -1 means none has been read yet, so the first sample cannot count as a hit.
  float lastX = 0, lastHealth = -1;
  run.RunUntil(
      [&] {
        FriendlyEntity* ship = run.Ship();
        // Frames outside play, or without a ship, are not sampled.
        if (LaneRun::State() == GameState::Playing && ship) {
          if (const content::CameraShake* shake = Engine::Get().FindObjectOfType<content::CameraShake>())
            m.shake = std::max(m.shake, glm::length(shake->GetTransform().LocalPosition()));
          // For a ship rolled about its forward axis this is the sine of the angle: 0 is level,
          // and the 0.2 asked for below is about 12 degrees.
          m.roll = std::max(m.roll, std::abs(ship->GetTransform().Up().x));
          const float x = ship->GetTransform().Position().x;
          // Counts sideways travel in steps of more than 0.2, not whole lanes: a slide from 0 to
          // 0.5 in moves of 0.05 counts at 0.25 and again at 0.5.
          if (std::abs(x - lastX) > 0.2f) ++m.laneChanges, lastX = x;
          // A drop of whatever size is one hit; a rise only moves the mark for the next
          // comparison.
          if (lastHealth >= 0 && ship->_currentHealth < lastHealth) ++m.hullHits;
          lastHealth = ship->_currentHealth;
        }
        return LaneRun::Over();
      },
      90);
  return m;
}

TEST(AccessibilityRunTest, LessMotionKeepsTheCameraStillAndTheShipLevel) {
  const Motion normal = Watch(false);
  ASSERT_GT(normal.laneChanges, 3);
  EXPECT_GT(normal.roll, 0.2f) << "the test sees a roll when there is one";
  const Motion still = Watch(true);
  // Without this a ship that never moved would pass the two zero checks that follow.
  ASSERT_GT(still.laneChanges, 3);
  EXPECT_EQ(still.roll, 0.0f) << "no barrel roll";
  EXPECT_EQ(still.shake, 0.0f) << "no camera shake, " << still.hullHits << " hull hits";
  // The camera learns the hull's level from the first hit, so the second one is the first to shake.
  if (normal.hullHits > 1) {
    EXPECT_GT(normal.shake, 0.0f) << "the test sees a shake when there is one";
  }
}

TEST(AccessibilityRunTest, TheGameSpeedAssistSlowsTheRunToItsShare) {
  double normalTime = 0;
  long long normalFrames = 0;
  {
    // The inner block ends this run before the slow one is built; only its clock and frame count
    // are kept.
    LaneRun normal("Game-Lanes", 1, 5, false);
    normal.Run(20);
    normalTime = normal.engine().Time();
    normalFrames = static_cast<long long>(normal.engine().FrameCount());
  }

  LaneRun slow("Game-Lanes", 1, 5, false);
  Preferences::SetInt(Accessibility::kGameSpeed, 70);
  slow.engine().LoadScene("Game-Lanes");  // the assist applies from the next run's scene
  slow.engine().RunFrame(LaneRun::kFrame);
  const long long start = static_cast<long long>(slow.engine().FrameCount());
  const double t0 = slow.engine().Time();
  // Both runs step the same number of frames, so the ratio of their clocks is the speed: frames
  // worth 20 s at full speed should give about 14 s here, and 14 / 20 is 0.7.
  for (long long i = 0; i < normalFrames; ++i) slow.engine().RunFrame(LaneRun::kFrame);
  EXPECT_NEAR((slow.engine().Time() - t0) / normalTime, 0.7, 0.02) << "frames from " << start;
  EXPECT_FLOAT_EQ(slow.engine().SpeedFactor(), 0.7f);
  Preferences::SetInt(Accessibility::kGameSpeed, 55);
  EXPECT_EQ(Accessibility::GameSpeedPercent(), 100) << "a speed not offered is full speed";
}

// Presses a run's on-screen button by name, as a finger's tap would.
void Press(const char* name) {
  UISystem* ui = UISystem::Current();
  ASSERT_NE(ui, nullptr);
  GameObject* go = nullptr;
  std::vector<Button*> buttons;
  for (GameObject* root : Engine::Get().ActiveScene().Roots()) root->GetComponentsInChildren<Button>(buttons);
  // The loop has no early exit, so of several buttons with one name the last is pressed.
  for (Button* b : buttons)
    if (b->GetGameObject()->Name() == name) go = b->GetGameObject();
  ASSERT_NE(go, nullptr) << name;
  // Calls the handler directly, with no pointer involved, so this does not show that the button
  // can be reached by a finger.
  go->GetComponent<Button>()->onClick.Invoke();
}

TEST(AccessibilityRunTest, OnScreenButtonsSteerAndFire) {
  LaneRun run("Game-Lanes", 2, 9, false);
  Preferences::SetInt(Accessibility::kTouchButtons, 1);
  // The scene is loaded again after the preference is stored, so the run under test starts with
  // the buttons turned on.
  run.engine().LoadScene("Game-Lanes");
  ASSERT_TRUE(run.RunUntil([] { return LaneRun::State() == GameState::Playing; }, 10));
  run.Run(0.5);
  FriendlyEntity* ship = run.Ship();
  ASSERT_NE(ship, nullptr);
  const float x0 = ship->GetTransform().Position().x;
  Press("TouchRight");
  run.Run(0.6);
  EXPECT_NEAR(ship->GetTransform().Position().x, x0 + 0.5f, 1e-3f) << "one lane to the right";
  Press("TouchLeft");
  run.Run(0.6);
  EXPECT_NEAR(ship->GetTransform().Position().x, x0, 1e-3f);
  auto shots = [] {
    std::vector<ShootObject*> out;
    Engine::Get().FindObjectsOfType<ShootObject>(out);
    return out.size();
  };
  const std::size_t before = shots();
  Press("TouchFire");
  run.engine().RunFrame(LaneRun::kFrame);
  EXPECT_GT(shots(), before) << "a shot in flight";
}

// Returns the largest number of shots alive in one frame, not the total fired: shots that have
// gone by then are not counted.
std::size_t ShotsFiredHolding(bool holdToFire) {
  LaneRun run("Game-Lanes", 2, 9, false);
  Preferences::SetInt(Accessibility::kHoldFire, holdToFire ? 1 : 0);
  EXPECT_TRUE(run.RunUntil([] { return LaneRun::State() == GameState::Playing; }, 10));
  // Pressed once and released only after the loop, so without the assist the game sees a single
  // press.
  ScriptedInput::PressKey(Key::Space);
  std::size_t most = 0;
  for (int i = 0; i < 90; ++i) {
    run.engine().RunFrame(LaneRun::kFrame);
    std::vector<ShootObject*> shots;
    Engine::Get().FindObjectsOfType<ShootObject>(shots);
    most = std::max(most, shots.size());
  }
  ScriptedInput::ReleaseKey(Key::Space);
  return most;
}

TEST(AccessibilityRunTest, HoldToFireKeepsAHeldKeyFiring) {
  const std::size_t once = ShotsFiredHolding(false);
  const std::size_t held = ShotsFiredHolding(true);
  EXPECT_GE(once, 1u);
  EXPECT_GT(held, once + 2) << "a held key keeps firing at the weapon's rate";
}

}  // namespace
}  // namespace starvane::testing
