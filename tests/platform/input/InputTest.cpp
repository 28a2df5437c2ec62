#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

using namespace starvane;

namespace {

struct InputFixture : ::testing::Test {
  Engine engine;
  Input* input = engine.AddSystem(std::make_unique<Input>());
  void Frame() { engine.RunFrame(1.0 / 60); }
};

struct KeyState {
  bool held, down, up;
  bool operator==(const KeyState&) const = default;
};
KeyState Left() {
  return {Input::GetKey(Key::LeftArrow), Input::GetKeyDown(Key::LeftArrow), Input::GetKeyUp(Key::LeftArrow)};
}

TEST_F(InputFixture, KeyIsPressedHeldAndReleasedInSuccessiveFrames) {
  ScriptedInput::PressKey(Key::LeftArrow);
  ScriptedInput::ReleaseKey(Key::LeftArrow, 2);
  std::vector<KeyState> seen;
  for (int i = 0; i < 5; ++i) {
    Frame();
    seen.push_back(Left());
  }
  EXPECT_EQ(seen, (std::vector<KeyState>{{true, true, false},
                                         {true, false, false},
                                         {false, false, true},
                                         {false, false, false},
                                         {false, false, false}}));
}

TEST_F(InputFixture, PressAndReleaseQueuedInOneFrameAreSeenInTwo) {
  // A real keyboard can deliver both within one frame; the game must still see the release.
  input->Push(InputEvent::MakeKey(InputEventType::KeyDown, Key::LeftArrow));
  input->Push(InputEvent::MakeKey(InputEventType::KeyUp, Key::LeftArrow));
  input->Push(InputEvent::MakeKey(InputEventType::KeyDown, Key::Space));  // queued after: waits too
  Frame();
  EXPECT_EQ(Left(), (KeyState{true, true, false}));
  EXPECT_FALSE(Input::GetKey(Key::Space));
  Frame();
  EXPECT_EQ(Left(), (KeyState{false, false, true}));
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_EQ(input->QueuedCount(), 0u);
}

TEST_F(InputFixture, TwoSourcesHoldingOneKeyReleaseItOnlyWhenBothLetGo) {
  ScriptedInput::PressKey(Key::LeftArrow);     // keyboard
  ScriptedInput::PressKey(Key::LeftArrow, 1);  // d-pad
  ScriptedInput::ReleaseKey(Key::LeftArrow, 2);
  ScriptedInput::ReleaseKey(Key::LeftArrow, 3);
  std::vector<KeyState> seen;
  for (int i = 0; i < 4; ++i) {
    Frame();
    seen.push_back(Left());
  }
  EXPECT_EQ(seen, (std::vector<KeyState>{
                      {true, true, false}, {true, false, false}, {true, false, false}, {false, false, true}}));
}

TEST_F(InputFixture, TouchPhasesFollowTheFinger) {
  ScriptedInput::TouchBegin({100, 200});
  ScriptedInput::TouchMove({130, 260}, ScriptedInput::kFinger, 2);
  ScriptedInput::TouchEnd({140, 270}, ScriptedInput::kFinger, 3);
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 4; ++i) {
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    phases.push_back(Input::GetTouch(0).phase);
    EXPECT_EQ(Input::MousePosition(), Input::GetTouch(0).position);
  }
  EXPECT_EQ(phases,
            (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved, TouchPhase::Ended}));
  EXPECT_EQ(Input::GetTouch(0).startPosition, glm::vec2(100, 200));
  Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled) << "out of range reads as a cancelled touch";
  EXPECT_EQ(Input::MousePosition(), glm::vec2(140, 270)) << "the pointer stays where the finger lifted";
}

TEST_F(InputFixture, SecondFingerDownWhileTheFirstLiftsKeepsTheFirstFirst) {
  ScriptedInput::TouchBegin({100, 100}, 1);
  ScriptedInput::TouchEnd({100, 100}, 1, 2);
  ScriptedInput::TouchBegin({500, 500}, 2, 2);
  Frame();
  Frame();
  Frame();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

TEST_F(InputFixture, TapInOneBurstStillShowsBeganThenEnded) {
  input->Push(InputEvent::MakeTouch(InputEventType::TouchBegin, 7, {10, 10}));
  input->Push(InputEvent::MakeTouch(InputEventType::TouchEnd, 7, {10, 10}));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputFixture, LosingFocusLetsGoSilentlyAndCancelsTouches) {
  ScriptedInput::PressKey(Key::RightArrow);
  ScriptedInput::TouchBegin({10, 10});
  Frame();
  input->Push(InputEvent::MakeReleaseAll());
  Frame();
  EXPECT_FALSE(Input::GetKey(Key::RightArrow));
  EXPECT_FALSE(Input::GetKeyUp(Key::RightArrow)) << "a focus loss is not a key release the game acts on";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  ScriptedInput::ReleaseKey(Key::RightArrow);  // the device's late release is ignored
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(Key::RightArrow));
}

TEST_F(InputFixture, TypedTextKeepsEditingKeysInOrder) {
  ScriptedInput::Type("ab");
  input->Push(InputEvent::MakeKey(InputEventType::KeyDown, Key::Backspace));
  input->Push(InputEvent::MakeKey(InputEventType::KeyRepeat, Key::Backspace));
  ScriptedInput::Type("c\x01");  // control characters are not text
  Frame();
  EXPECT_EQ(Input::InputString(), std::string("ab\b\bc"));
  Frame();
  EXPECT_EQ(Input::InputString(), "");
}

TEST_F(InputFixture, WhileAFieldHasTheFocusTypingKeysOnlyType) {
  ScriptedInput::PressKey(Key::RightArrow);  // held before the field took the focus
  Frame();
  input->SetWantsText(true);
  ScriptedInput::PressKey(Key::LeftArrow);
  ScriptedInput::PressKey(Key::Escape);
  ScriptedInput::ReleaseKey(Key::RightArrow);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::LeftArrow)) << "moving the caret must not steer the game";
  EXPECT_EQ(Input::InputString(), std::string(1, TextCode::kLeft));
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKeyUp(Key::RightArrow)) << "a press from before the focus still ends";
  input->SetWantsText(false);
  ScriptedInput::ReleaseKey(Key::LeftArrow);  // the caret key's release is not a game release either
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(Key::LeftArrow));
  ScriptedInput::TapKey(Key::LeftArrow);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::LeftArrow));
}

TEST_F(InputFixture, LongTextIsSplitAtCharacterBoundaries) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "\xC3\xA9";  // 40 bytes of two-byte characters
  ScriptedInput::Type(text);
  Frame();
  EXPECT_EQ(Input::InputString(), text);
}

TEST(InputStaticTest, WithoutAnInputSystemEverythingReadsEmpty) {
  Engine engine;
  engine.RunFrame(1.0 / 60);
  EXPECT_FALSE(Input::GetKey(Key::Space));
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FALSE(SwipeManager::IsSwiping());
  ScriptedInput::Tap({1, 1});  // dropped, not a crash
  EXPECT_EQ(Input::ScreenSize(), glm::vec2(1080, 1920));
}

TEST(KeyNameTest, NamesRoundTrip) {
  for (std::size_t i = 1; i < kKeyCount; ++i) EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(i))), static_cast<Key>(i));
  EXPECT_EQ(KeyName(Key::F11), "F11");
  EXPECT_EQ(KeyFromName("Nope"), Key::None);
}

// ---------------------------------------------------------------------------------------------
// Swipes

struct Gesture {
  const char* name;
  glm::vec2 delta;
  int frames;
  SwipeDirection expected;
};

std::vector<SwipeDirection> Answers() {
  std::vector<SwipeDirection> out;
  if (SwipeManager::IsSwipingLeft()) out.push_back(SwipeDirection::Left);
  if (SwipeManager::IsSwipingRight()) out.push_back(SwipeDirection::Right);
  if (SwipeManager::IsSwipingUp()) out.push_back(SwipeDirection::Up);
  if (SwipeManager::IsSwipingDown()) out.push_back(SwipeDirection::Down);
  if (SwipeManager::IsSwipingUpLeft()) out.push_back(SwipeDirection::UpLeft);
  if (SwipeManager::IsSwipingUpRight()) out.push_back(SwipeDirection::UpRight);
  return out;
}

TEST_F(InputFixture, SwipeTable) {
  const Gesture gestures[] = {
      {"right", {300, 0}, 6, SwipeDirection::Right},
      {"left", {-300, 0}, 6, SwipeDirection::Left},
      {"up", {0, 300}, 6, SwipeDirection::Up},
      {"down", {0, -300}, 6, SwipeDirection::Down},
      {"up-left is not left", {-250, 250}, 6, SwipeDirection::UpLeft},
      {"up-right is not right", {250, 250}, 6, SwipeDirection::UpRight},
      {"down-left is only a swipe", {-250, -250}, 6, SwipeDirection::DownLeft},
      {"down-right is only a swipe", {250, -250}, 6, SwipeDirection::DownRight},
      {"20 degrees up is still right", {300, 109}, 6, SwipeDirection::Right},
      {"25 degrees up is up-right", {300, 140}, 6, SwipeDirection::UpRight},
      {"quick flick just past 6 %", {-70, 0}, 3, SwipeDirection::Left},
      {"short drag is a tap", {40, 0}, 6, SwipeDirection::None},
      {"slow drag is no swipe", {500, 0}, 60, SwipeDirection::None},
      {"just inside the duration", {500, 0}, 30, SwipeDirection::Right},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    const glm::vec2 from(540, 960);
    ScriptedInput::Swipe(from, from + g.delta, g.frames);
    int swipeFrames = 0;
    for (int f = 0; f <= g.frames + 2; ++f) {
      Frame();
      const bool lifted = Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended;
      if (SwipeManager::IsSwiping()) {
        ++swipeFrames;
        EXPECT_TRUE(lifted) << "recognised in the frame the finger lifts";
        EXPECT_EQ(SwipeManager::CurrentDirection(), g.expected);
      }
      const std::vector<SwipeDirection> answers = Answers();
      if (!lifted || g.expected == SwipeDirection::None || g.expected == SwipeDirection::DownLeft ||
          g.expected == SwipeDirection::DownRight)
        EXPECT_TRUE(answers.empty());
      else
        EXPECT_EQ(answers, std::vector<SwipeDirection>{g.expected}) << "exactly one of the seven queries";
    }
    EXPECT_EQ(swipeFrames, g.expected == SwipeDirection::None ? 0 : 1) << "reported exactly once";
  }
}

TEST_F(InputFixture, SwipeThresholdFollowsTheScreensShorterSide) {
  // 50 px is under 6 % of a 1080 px wide phone but over 6 % of a 720 px high window.
  ScriptedInput::Swipe({500, 500}, {550, 500}, 4);
  for (int i = 0; i < 6; ++i) {
    Frame();
    EXPECT_FALSE(SwipeManager::IsSwiping());
  }
  input->SetScreenSize(1280, 720);
  ScriptedInput::Swipe({500, 500}, {550, 500}, 4);
  int seen = 0;
  for (int i = 0; i < 6; ++i) {
    Frame();
    seen += SwipeManager::IsSwipingRight() ? 1 : 0;
  }
  EXPECT_EQ(seen, 1);
}

TEST_F(InputFixture, SwipeDurationIsRealTimeSoItWorksWhilePaused) {
  engine.SetTimeScale(0);
  ScriptedInput::Swipe({500, 500}, {500, 800}, 60);  // one real second
  bool any = false;
  for (int i = 0; i < 62; ++i) {
    Frame();
    any = any || SwipeManager::IsSwiping();
  }
  EXPECT_FALSE(any) << "a paused game clock must not make every drag quick";
  ScriptedInput::Swipe({500, 500}, {500, 800}, 6);
  for (int i = 0; i < 8; ++i) {
    Frame();
    any = any || SwipeManager::IsSwipingUp();
  }
  EXPECT_TRUE(any);
}

TEST_F(InputFixture, CancelledTouchIsNeverASwipe) {
  ScriptedInput::TouchBegin({100, 100});
  ScriptedInput::TouchMove({600, 100}, ScriptedInput::kFinger, 1);
  input->Push(InputEvent::MakeTouch(InputEventType::TouchCancel, ScriptedInput::kFinger, {600, 100}), 2);
  for (int i = 0; i < 4; ++i) {
    Frame();
    EXPECT_FALSE(SwipeManager::IsSwiping());
  }
}

}  // namespace
