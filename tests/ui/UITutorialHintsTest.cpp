// The lanes tutorial teaches each gesture on screen until the player does it; the first countdown
// of a player's first run shows the controls, and never again.
#include <gtest/gtest.h>

#include "e2e/LaneRun.h"
#include "flow/GameControl.h"
#include "platform/input/Input.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UISystem.h"
#include "ui/UITutorialHints.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// A path that finds nothing also counts as not visible, so a check for a hidden object means
// something only once the same path has been seen visible.
bool Visible(const char* path) {
  const GameObject* go = UIQuery::Find(path);
  return go && go->IsActiveInHierarchy();
}

TEST(UITutorialHintsTest, EachHintStaysUntilTheGestureIsDoneThenTheNextComes) {
  LaneRun run("Tutorial-Lanes", 1, 2, false);
  UITutorialHints* hints = run.engine().FindObjectOfType<UITutorialHints>();
  ASSERT_NE(hints, nullptr);
  EXPECT_FALSE(hints->Showing()) << "a moment of flight first";
  run.Run(1.5);
  ASSERT_TRUE(hints->Showing());
  EXPECT_EQ(hints->Current(), UITutorialHints::Step::Lanes);
  // An absent label becomes an empty text, which fails the comparison instead of stopping the
  // test.
  EXPECT_EQ(UIQuery::LabelText("RunCanvas/HUD/TutorialHint/Caption").value_or(""), "SWIPE LEFT OR RIGHT");
  run.Run(3);
  EXPECT_TRUE(hints->Showing()) << "it waits for the player";

  ScriptedInput::TapKey(Key::LeftArrow);
  // Current() already names the next step during the gap while Showing() is false, so the two are
  // checked separately. The gap is over by 1.6 s after the key.
  run.Run(0.6);
  EXPECT_EQ(hints->Current(), UITutorialHints::Step::Fire);
  EXPECT_FALSE(hints->Showing()) << "done: gone, and a short gap before the next";
  run.Run(1.0);
  ASSERT_TRUE(hints->Showing());
  EXPECT_EQ(UIQuery::LabelText("RunCanvas/HUD/TutorialHint/Caption").value_or(""), "TAP THE SCREEN");

  ScriptedInput::TapKey(Key::Space);
  run.Run(1.2);
  // Only says that firing is finished, because the step that follows depends on what the ship
  // carries.
  EXPECT_NE(hints->Current(), UITutorialHints::Step::Fire);
  // Whatever the ship carries is taught in turn, and then the hints are done.
  for (Key k : {Key::UpArrow, Key::DownArrow}) {
    // The 1.2 s after each key outlasts the gap, so the next hint is up before its gesture
    // arrives.
    ScriptedInput::TapKey(k);
    run.Run(1.2);
  }
  EXPECT_EQ(hints->Current(), UITutorialHints::Step::Done);
  EXPECT_FALSE(hints->Showing());
}

TEST(UITutorialHintsTest, TheFirstRunsCountdownShowsTheControlsOnce) {
  LaneRun run("Game-Lanes", 1, 2, false);
  run.Run(0.5);
  EXPECT_TRUE(Visible("RunCanvas/ControlsCard")) << "under the first countdown";
  run.Run(3.2);
  EXPECT_FALSE(Visible("RunCanvas/ControlsCard")) << "gone at GO";
  // The stored key is what outlives the restart below and keeps the card away.
  EXPECT_TRUE(Preferences::HasKey("ControlsSeenLanes"));
  GameControl::RestartGame();
  run.Run(0.5);
  // Makes sure a countdown is really due; outside Intro a hidden card would prove nothing.
  ASSERT_EQ(LaneRun::State(), GameState::Intro);
  EXPECT_FALSE(Visible("RunCanvas/ControlsCard")) << "the next run counts down without it";
}

}  // namespace
