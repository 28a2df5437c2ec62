/*
 * Drives a real Engine with synthetic SDL events and checks what the game side then sees: touches,
 * clicks, swipes, keys, text and pause calls. The helpers build zeroed events, Push queues them in
 * SDL, and Frame drains the queue into the bridge before running one engine step. Expectations are
 * therefore read after Frame, and events pushed between two Frame calls land in the same step.
 * Edge queries such as GetKeyDown describe just the latest step, so each is checked right after
 * the frame it belongs to.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/desktop/SdlInput.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"

using namespace starvane;

namespace {

// Keeps every pause call in order rather than a single flag, so a repeated pause shows up as an
// extra entry. The log pointer has to be set before the first pause change.
struct PauseProbe : Component {
  STARVANE_COMPONENT(PauseProbe)
  std::vector<bool>* log = nullptr;
  void OnApplicationPause(bool paused) override { log->push_back(paused); }
};

// Real SDL events through SDL's own queue: SDL_PushEvent, SDL_PollEvent, then the bridge.
struct SdlBridgeTest : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  Engine engine;
  Input* input = engine.AddSystem(std::make_unique<Input>());
  UISystem* ui = engine.AddSystem(std::make_unique<UISystem>());
  // Declared after the engine because members are built in this order and the bridge takes the
  // engine in its constructor; it is also destroyed first.
  SdlInputBridge bridge{engine};

  SdlBridgeTest() {
    // SDL's queue belongs to the process, not to the fixture, so events left by an earlier test
    // would otherwise reach this bridge.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    bridge.SetWindowSize(1280, 720);  // a landscape desktop window
  }
  // SDL copies the event, so passing the address of the parameter is enough. A result of 0 means
  // an event filter dropped it, which is why exactly 1 is required.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // With n above 1, the first pass takes the queued events and the later ones run without new
  // input from the test.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) bridge.Handle(e);
      engine.RunFrame(1.0 / 60);
    }
  }
  // The motion and button structs share one union, so just the one that matches the type is
  // filled. The which field separates a real mouse (0 here) from SDL_TOUCH_MOUSEID.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // Here x and y are fractions of the window, not pixels as in Mouse.
  static SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID touch = 1, SDL_FingerID finger = 5) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event KeyEv(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    return e;
  }
  static SDL_Event Window(Uint8 what, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
  }
  static SDL_Event PadButton(Uint32 type, Uint8 button, SDL_JoystickID pad = 3) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
  }
  static SDL_Event PadAxis(Uint8 axis, Sint16 value, SDL_JoystickID pad = 3) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
  }
};

TEST_F(SdlBridgeTest, MouseClickReachesAButtonInALandscapeWindow) {
  GameObject* canvasObj = engine.CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  GameObject* go = engine.CreateObject("Play", &canvasObj->GetTransform());
  // At scale 0.375 the width is 400 * 0.375 = 150 pixels around x 640, and the offset 200 * 0.375
  // = 75 pixels down from the top edge. The click at y 110 is inside.
  go->AddComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -200}, {400, 200});  // near the top
  go->AddComponent<Image>();
  int clicks = 0;
  go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

  // Canvas scale 0.375: the button covers x 565..715, y 75..150 from the window's top edge.
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 640, 610));  // the same spot mirrored: must miss
  Frame();
  // Were the y axis taken the wrong way round, 610 would become 720 - 610 = 110 and the click
  // would count.
  Push(Mouse(SDL_MOUSEBUTTONUP, 640, 610));
  Frame();
  EXPECT_EQ(clicks, 0);

  Push(Mouse(SDL_MOUSEMOTION, 640, 110));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 640, 110));
  Frame();
  EXPECT_TRUE(UIQuery::IsPointerOverUI());
  ASSERT_EQ(Input::TouchCount(), 1) << "the mouse is the first touch";
  EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFinger);
  Push(Mouse(SDL_MOUSEBUTTONUP, 640, 110));
  Frame();
  EXPECT_EQ(clicks, 1);

  // The mouse events SDL makes up from a touch screen are not a second pointer.
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 640, 110, SDL_TOUCH_MOUSEID));
  Frame();
  Push(Mouse(SDL_MOUSEBUTTONUP, 640, 110, SDL_TOUCH_MOUSEID));
  // The extra frame gives a late click time to show. The count stays at the one real click.
  Frame(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SdlBridgeTest, FingerSwipeAndMouseDragAreSwipes) {
  Push(Finger(SDL_FINGERDOWN, 0.3f, 0.5f));
  Push(Finger(SDL_FINGERDOWN, 0.3f, 0.5f, SDL_MOUSE_TOUCHID, 0));  // SDL's copy of a mouse press: dropped
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  // 0.3 * 1280 = 384 and 0.5 * 720 = 360, using the size given to SetWindowSize.
  EXPECT_NEAR(Input::GetTouch(0).position.x, 384, 0.01f);
  EXPECT_NEAR(Input::GetTouch(0).position.y, 360, 0.01f);
  int swipes = 0;
  // Each step is 0.1 * 1280 = 128 pixels. The sum must be 1, so the flag may be up in one of the
  // three frames, whichever recognises the swipe.
  for (float x : {0.4f, 0.5f, 0.6f}) {
    Push(Finger(SDL_FINGERMOTION, x, 0.5f));
    Frame();
    swipes += SwipeManager::IsSwipingRight() ? 1 : 0;
  }
  Push(Finger(SDL_FINGERUP, 0.7f, 0.5f));
  Frame();
  EXPECT_FALSE(SwipeManager::IsSwiping()) << "recognised while moving, not again at the lift";
  EXPECT_EQ(swipes, 1);

  // A mouse drag upwards on screen (SDL's y shrinks) is an up swipe.
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 600, 500));
  Frame();
  int up = 0;
  Push(Mouse(SDL_MOUSEMOTION, 600, 400));
  Frame();
  up += SwipeManager::IsSwipingUp() ? 1 : 0;
  // The last move and the release share a frame, so the total also covers a swipe reported twice
  // around the lift.
  Push(Mouse(SDL_MOUSEMOTION, 600, 300));
  Push(Mouse(SDL_MOUSEBUTTONUP, 600, 300));
  Frame();
  up += SwipeManager::IsSwipingUp() ? 1 : 0;
  EXPECT_EQ(up, 1);
}

TEST_F(SdlBridgeTest, KeysRepeatsAndLayoutFallback) {
  Push(KeyEv(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::LeftArrow));
  Push(KeyEv(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, 1));  // auto-repeat: no new press
  Frame();
  EXPECT_TRUE(Input::GetKey(Key::LeftArrow));
  EXPECT_FALSE(Input::GetKeyDown(Key::LeftArrow));
  Push(KeyEv(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::LeftArrow));

  Push(KeyEv(SDL_KEYDOWN, 0x0444, SDL_SCANCODE_A));  // a Cyrillic layout's key where A is
  Push(KeyEv(SDL_KEYDOWN, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER));
  Push(KeyEv(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11));
  Frame();
  // Keycode 0x0444 is no Latin letter, so Key::A has to come from the scancode, which names the
  // physical position. Keypad Enter shares Key::Enter with the main one.
  EXPECT_TRUE(Input::GetKeyDown(Key::A));
  EXPECT_TRUE(Input::GetKeyDown(Key::Enter));
  EXPECT_TRUE(Input::GetKeyDown(Key::F11));
}

TEST_F(SdlBridgeTest, TextInputFillsTheFocusedField) {
  GameObject* canvasObj = engine.CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  GameObject* go = engine.CreateObject("Code", &canvasObj->GetTransform());
  go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {800, 200});
  go->AddComponent<Image>();
  InputField* field = go->AddComponent<InputField>();
  // The field is anchored at the window's centre, so 640, 360 hits it and the click gives it
  // focus. Text is sent after that.
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360));
  Frame();
  Push(Mouse(SDL_MOUSEBUTTONUP, 640, 360));
  Frame();
  ASSERT_TRUE(field->IsFocused());
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::strcpy(t.text.text, "GIFT");
  Push(t);
  // Text and both deletions arrive in one frame and must keep their order: GIFT, GIF, GI. Unlike
  // GetKeyDown, editing does act on the auto-repeat.
  Push(KeyEv(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
  Push(KeyEv(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 1));
  Frame();
  EXPECT_EQ(field->Value(), "GI");
}

TEST_F(SdlBridgeTest, FocusMinimiseAndBackgroundPauseOnceAndResume) {
  std::vector<bool> log;
  engine.CreateObject("Probe")->AddComponent<PauseProbe>()->log = &log;
  Push(KeyEv(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT));
  Frame();
  ASSERT_TRUE(Input::GetKey(Key::RightArrow));

  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  // Two reasons to pause in one frame must give a single true in the log.
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));
  Frame();
  EXPECT_EQ(log, std::vector<bool>{true});
  EXPECT_FALSE(Input::GetKey(Key::RightArrow)) << "keys held when the window went away are let go";
  Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));  // still minimised
  Frame();
  EXPECT_EQ(log, std::vector<bool>{true});
  Push(Window(SDL_WINDOWEVENT_RESTORED));
  Frame();
  EXPECT_EQ(log, (std::vector<bool>{true, false}));

  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  Push(bg);
  Frame();
  SDL_Event fg{};
  fg.type = SDL_APP_DIDENTERFOREGROUND;
  Push(fg);
  Frame();
  EXPECT_EQ(log, (std::vector<bool>{true, false, true, false}));

  Push(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1080, 1920));
  Frame();
  EXPECT_EQ(Input::ScreenSize(), glm::vec2(1080, 1920));
}

TEST_F(SdlBridgeTest, ControllerActsAsArrowKeysAndFire) {
  Push(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::LeftArrow));
  Push(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -20000));  // the stick leans the same way
  // Two sources hold LeftArrow at this point, so letting go of one must not release the key.
  Push(PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
  Frame();
  EXPECT_TRUE(Input::GetKey(Key::LeftArrow)) << "still held by the stick";
  Push(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -12000));  // inside the hysteresis band
  Frame();
  EXPECT_TRUE(Input::GetKey(Key::LeftArrow));
  Push(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::LeftArrow)) << "the release a lane change acts on";
  Push(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000));  // stick up: SDL's y points down
  Push(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
  Push(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B));
  Frame();
  EXPECT_TRUE(Input::GetKey(Key::UpArrow));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::DownArrow));

  // The id matches the default pad of PadButton and PadAxis. No release events are sent, so the
  // removal alone has to free the three keys.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 3;
  Push(removed);
  Frame();
  EXPECT_FALSE(Input::GetKey(Key::UpArrow)) << "an unplugged pad lets go of its keys";
  EXPECT_FALSE(Input::GetKey(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::DownArrow));
}

}  // namespace
