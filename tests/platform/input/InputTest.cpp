/*
 * Checks how queued input events become the key, touch, text and swipe state that a game reads
 * each frame. Tests queue events, either through ScriptedInput with a delay in frames or directly
 * with Push, then run frames and read the static Input and SwipeManager queries. An event with no
 * delay shows in the next frame that runs, and one with delay n shows n frames later. Several
 * tests queue conflicting events together to show that changes are spread over frames, so none is
 * lost to the game.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

using namespace starvane;

namespace {

// The engine takes ownership of the input system, and the raw pointer is kept for calls that need
// the instance. The engine must be declared first, because the pointer's initializer uses it.
struct InputFixture : ::testing::Test {
  Engine engine;
  Input* input = engine.AddSystem(std::make_unique<Input>());
  void Frame() { engine.RunFrame(1.0 / 60); }
};

// Bundles the three key queries, so that a whole sequence of frames can be compared in one
// expectation.
struct KeyState {
  bool held, down, up;
  bool operator==(const KeyState&) const = default;
};
KeyState Left() {
  return {Input::GetKey(Key::LeftArrow), Input::GetKeyDown(Key::LeftArrow), Input::GetKeyUp(Key::LeftArrow)};
}

TEST_F(InputFixture, KeyIsPressedHeldAndReleasedInSuccessiveFrames) {
  ScriptedInput::PressKey(Key::LeftArrow);
  // The press shows in frame 1 and the release, delayed by 2, in frame 3. Down and up each last
  // for a single frame.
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
  // The release would undo a press that the game has not seen yet, so it is held for the next
  // frame. Events behind it wait as well, which keeps their order.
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
  // The first release leaves one source holding the key, so frame 3 still reads held. The second,
  // in frame 4, produces the one key-up. The second press likewise gives no new key-down in frame
  // 2.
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
  // Nothing is queued for delay 1, so the second frame reads Stationary.
  ScriptedInput::TouchMove({130, 260}, ScriptedInput::kFinger, 2);
  ScriptedInput::TouchEnd({140, 270}, ScriptedInput::kFinger, 3);
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 4; ++i) {
    Frame();
    // An ended touch is still listed in the frame that reports its end, and it is gone in the
    // frame after.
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
  // In this third frame one finger ends and the other begins. The ended touch keeps index 0 until
  // the next frame, when finger 2 moves down to it.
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
  // As with keys, a touch shows one change of phase per frame, so the end waits for the next one.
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
  // Lets go of every held key and touch at once, as on a loss of focus. Keys go up without a
  // key-up, while the touch reports Canceled.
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
  // The press and the repeat of Backspace each add one "\b" in the place where they were typed.
  // The text lasts for one frame, so the next reads empty.
  EXPECT_EQ(Input::InputString(), std::string("ab\b\bc"));
  Frame();
  EXPECT_EQ(Input::InputString(), "");
}

TEST_F(InputFixture, WhileAFieldHasTheFocusTypingKeysOnlyType) {
  ScriptedInput::PressKey(Key::RightArrow);  // held before the field took the focus
  Frame();
  input->SetWantsText(true);
  // With a field focused, an arrow key turns into a caret code in the text, while Escape still
  // arrives as a key and adds no text.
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
  // A complete new press after the focus has gone must reach the game again, so the swallowed one
  // has left nothing behind.
  ScriptedInput::TapKey(Key::LeftArrow);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::LeftArrow));
}

TEST_F(InputFixture, LongTextIsSplitAtCharacterBoundaries) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "\xC3\xA9";  // 40 bytes of two-byte characters
  ScriptedInput::Type(text);
  Frame();
  // All 40 bytes have to arrive in one frame and in order, even though the text is too long for a
  // single event.
  EXPECT_EQ(Input::InputString(), text);
}

TEST(InputStaticTest, WithoutAnInputSystemEverythingReadsEmpty) {
  // No input system is added here, so the static queries have nothing to read and must return
  // their defaults, such as the 1080 by 1920 screen.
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
  // A name that matches no key gives Key::None.
  EXPECT_EQ(KeyFromName("Nope"), Key::None);
}

// Swipes

std::vector<SwipeDirection> Answers() {
  // Collects the answer of each directional query. The two downward diagonals have none, so such a
  // swipe yields an empty list.
  std::vector<SwipeDirection> out;
  if (SwipeManager::IsSwipingLeft()) out.push_back(SwipeDirection::Left);
  if (SwipeManager::IsSwipingRight()) out.push_back(SwipeDirection::Right);
  if (SwipeManager::IsSwipingUp()) out.push_back(SwipeDirection::Up);
  if (SwipeManager::IsSwipingDown()) out.push_back(SwipeDirection::Down);
  if (SwipeManager::IsSwipingUpLeft()) out.push_back(SwipeDirection::UpLeft);
  if (SwipeManager::IsSwipingUpRight()) out.push_back(SwipeDirection::UpRight);
  return out;
}

TEST(SwipeClassifyTest, SectorsFollowTheSettings) {
  // Right covers -35 to 35 degrees, up covers 70 to 110 and down covers -130 to -50; the gaps
  // between the sectors are the diagonals. At exactly 35 degrees the side still wins.
  const SwipeSettings s;  // sides 35, up 20, down 40 degrees either side of their axis
  struct Case {
    float degrees;
    SwipeDirection expected;
  };
  const Case cases[] = {
      {0, SwipeDirection::Right},       {35, SwipeDirection::Right},      {-35, SwipeDirection::Right},
      {36, SwipeDirection::UpRight},    {69, SwipeDirection::UpRight},    {71, SwipeDirection::Up},
      {90, SwipeDirection::Up},         {109, SwipeDirection::Up},        {111, SwipeDirection::UpLeft},
      {144, SwipeDirection::UpLeft},    {146, SwipeDirection::Left},      {180, SwipeDirection::Left},
      {-146, SwipeDirection::Left},     {-144, SwipeDirection::DownLeft}, {-131, SwipeDirection::DownLeft},
      {-129, SwipeDirection::Down},     {-90, SwipeDirection::Down},      {-51, SwipeDirection::Down},
      {-49, SwipeDirection::DownRight}, {-36, SwipeDirection::DownRight},
  };
  for (const Case& c : cases) {
    const float r = glm::radians(c.degrees);
    EXPECT_EQ(SwipeManager::Classify({std::cos(r) * 100, std::sin(r) * 100}, s), c.expected) << c.degrees;
  }
  // A zero vector has no direction, so it belongs to no sector.
  EXPECT_EQ(SwipeManager::Classify({0, 0}, s), SwipeDirection::None);
}

TEST_F(InputFixture, ASwipeIsRecognisedOnceInTheFrameItsTravelPassesTheThreshold) {
  // 54 px on the portrait phone; 25 px a frame passes it with the third move (frame 4).
  const glm::vec2 from(540, 960);
  // 300 px in 12 moves is 25 px a move. With the touch-down in frame 1, the travel is 50 px in
  // frame 3 and 75 px in frame 4, the first above 54.
  ScriptedInput::Swipe(from, from + glm::vec2(-300, 0), 12);
  std::vector<int> frames;
  for (int f = 1; f <= 14; ++f) {
    Frame();
    if (SwipeManager::IsSwiping()) {
      frames.push_back(f);
      EXPECT_EQ(Answers(), std::vector<SwipeDirection>{SwipeDirection::Left}) << "exactly one of the seven queries";
      EXPECT_EQ(SwipeManager::CurrentDirection(), SwipeDirection::Left);
    }
    // Once the finger has travelled far enough for a swipe, the same touch no longer counts as a
    // tap.
    if (f >= 4 && Input::TouchCount() > 0) {
      EXPECT_FALSE(SwipeManager::IsTap(0));
    }
  }
  EXPECT_EQ(frames, std::vector<int>{4});
}

TEST_F(InputFixture, DiagonalsDownAreOnlySwipes) {
  // Equal travel left and down points to -135 degrees, between the down sector's edge at -130 and
  // the left sector's at -145.
  ScriptedInput::Swipe({540, 960}, {290, 710}, 6);
  int seen = 0;
  for (int f = 0; f < 8; ++f) {
    Frame();
    if (SwipeManager::IsSwiping()) {
      ++seen;
      EXPECT_EQ(SwipeManager::CurrentDirection(), SwipeDirection::DownLeft);
      EXPECT_TRUE(Answers().empty());
    }
  }
  EXPECT_EQ(seen, 1);
}

TEST_F(InputFixture, SwipeThresholdFollowsTheScreensShorterSide) {
  // 45 px is under 5 % of a 1080 px wide phone but over 5 % of a 720 px high window.
  ScriptedInput::Swipe({500, 500}, {545, 500}, 4);
  for (int i = 0; i < 6; ++i) {
    Frame();
    EXPECT_FALSE(SwipeManager::IsSwiping());
  }
  // The threshold is now 5 % of 720, or 36 px, so the same 45 px drag is enough; on the first
  // screen it was 54 px.
  input->SetScreenSize(1280, 720);
  ScriptedInput::Swipe({500, 500}, {545, 500}, 4);
  int seen = 0;
  for (int i = 0; i < 6; ++i) {
    Frame();
    seen += SwipeManager::IsSwipingRight() ? 1 : 0;
  }
  EXPECT_EQ(seen, 1);
}

TEST_F(InputFixture, TheTimeLimitCountsFromWhenTheFingerStartsMovingInRealTime) {
  // With resting switched off, a drag that needs more than the limit to cover the distance is
  // no swipe; the clock is real time, so a paused game does not make every drag quick.
  input->Swipes().Settings().restRadiusFraction = 0;
  // Game time stands still from here on, so a limit measured in game time would never run out.
  engine.SetTimeScale(0);
  // 80 px in 60 moves is about 1.33 px a frame, so 54 px take 41 frames, or 0.68 s.
  ScriptedInput::Swipe({500, 500}, {500, 580}, 60);  // 54 px after 0.68 s
  bool any = false;
  for (int i = 0; i < 62; ++i) {
    Frame();
    any = any || SwipeManager::IsSwiping();
  }
  EXPECT_FALSE(any);
  // The same drag after a long rest at the touch-down point: the rest does not count.
  input->Swipes().Settings() = SwipeSettings{};
  ScriptedInput::TouchBegin({500, 500});
  ScriptedInput::Swipe({500, 500}, {500, 800}, 6, ScriptedInput::kFinger + 1, 60);
  ScriptedInput::TouchEnd({500, 500}, ScriptedInput::kFinger, 70);
  int up = 0;
  for (int i = 0; i < 72; ++i) {
    Frame();
    up += SwipeManager::IsSwipingUp() ? 1 : 0;
  }
  EXPECT_EQ(up, 1);
}

TEST_F(InputFixture, RestingRestartsTheTravel) {
  // 40 px right, a rest, then 40 px up: neither leg is a swipe, and the second is measured from
  // where the finger rested rather than from the touch-down (which would make it 57 px up-right).
  ScriptedInput::TouchBegin({500, 500});
  // The moves of this leg end at delay 4 and the next leg begins at delay 21, which leaves the
  // finger resting in between.
  for (int i = 1; i <= 4; ++i) ScriptedInput::TouchMove({500.0f + 10.0f * static_cast<float>(i), 500}, 0, i);
  for (int i = 1; i <= 4; ++i) ScriptedInput::TouchMove({540, 500.0f + 10.0f * static_cast<float>(i)}, 0, 20 + i);
  ScriptedInput::TouchEnd({540, 540}, 0, 26);
  for (int i = 0; i < 28; ++i) {
    Frame();
    EXPECT_FALSE(SwipeManager::IsSwiping()) << i;
    if (i == 27) {
      EXPECT_FALSE(SwipeManager::IsTap(0));
    }
  }
}

TEST_F(InputFixture, TwoFingersSwipingInOneFrameAreReportedOneFrameApart) {
  // Both fingers travel 50 px a move and pass 54 px in the same frame. Since one direction is
  // reported per frame, the second swipe has to wait instead of being dropped.
  ScriptedInput::Swipe({300, 500}, {0, 500}, 6, 1);
  ScriptedInput::Swipe({700, 500}, {1000, 500}, 6, 2);
  std::vector<SwipeDirection> seen;
  for (int i = 0; i < 8; ++i) {
    Frame();
    if (SwipeManager::IsSwiping()) seen.push_back(SwipeManager::CurrentDirection());
  }
  EXPECT_EQ(seen, (std::vector<SwipeDirection>{SwipeDirection::Left, SwipeDirection::Right}));
}

TEST_F(InputFixture, ACancelledTouchNeverSwipesAndNeverTaps) {
  ScriptedInput::TouchBegin({100, 100});
  ScriptedInput::TouchMove({130, 100}, ScriptedInput::kFinger, 1);
  // The cancel arrives 500 px from the touch-down, far beyond the threshold, so treating its
  // position as a move would produce a swipe.
  input->Push(InputEvent::MakeTouch(InputEventType::TouchCancel, ScriptedInput::kFinger, {600, 100}), 2);
  for (int i = 0; i < 4; ++i) {
    Frame();
    EXPECT_FALSE(SwipeManager::IsSwiping());
    if (Input::TouchCount() > 0) {
      // The touch counts as a tap only in its first frame; the 30 px move ends that, although it
      // is too short for a swipe.
      EXPECT_EQ(SwipeManager::IsTap(0), i == 0) << i;
    }
  }
}

}  // namespace
