/*
 * Translates SDL events into the engine's InputEvents and pushes them to the Input system, which
 * is looked up on first use. Handle takes one event at a time: keys are mapped by keycode and then
 * by physical position, the left mouse button acts as one extra finger, and real fingers are
 * scaled to the window size. Controller buttons, sticks and triggers go through SetSource, which
 * remembers per pad what is held and sends key events only on a change. Window, app and context
 * state meet in UpdatePause, which tells the engine when their combination switches between paused
 * and running.
 */
#include "platform/desktop/SdlInput.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace starvane {
namespace {

// Stick and trigger hysteresis, so a resting stick near the threshold does not chatter.
constexpr int kAxisPress = 16384;   // half way
constexpr int kAxisRelease = 9830;  // 30 %

// The range cases add an offset to the first key of a block (SDLK_c gives Key::A + 2), so letters,
// digits and function keys must each stay consecutive and in order in Key.
Key FromKeycode(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
    // Android's back button arrives as this keycode.
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftCtrl;
    case SDLK_RCTRL:
      return Key::RightCtrl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    default:
      return Key::None;
  }
}

// Layouts whose letter keys produce no Latin keycode still have the physical key.
Key FromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (s - SDL_SCANCODE_1));
  // Scancodes run from 1 to 9 with 0 after them, so 0 needs its own case, unlike the keycodes
  // above.
  if (s == SDL_SCANCODE_0) return Key::Digit0;
  return Key::None;
}

// The keycode goes first so that letters follow the user's layout; the physical position counts
// only when the keycode maps to nothing.
Key MapKey(const SDL_Keysym& ks) {
  const Key k = FromKeycode(ks.sym);
  return k != Key::None ? k : FromScancode(ks.scancode);
}

}  // namespace

SdlInputBridge::SdlInputBridge(Engine& engine) : engine_(engine) {}

SdlInputBridge::~SdlInputBridge() {
  for (Pad& p : pads_)
    if (p.controller) SDL_GameControllerClose(p.controller);
}

// A failed lookup is tried again on the next call; a found Input is kept, so it has to stay alive
// while the bridge handles events.
Input* SdlInputBridge::GetInput() {
  if (!input_) input_ = engine_.GetSystem<Input>();
  return input_;
}

void SdlInputBridge::Queue(const InputEvent& e) {
  if (Input* in = GetInput()) in->Push(e);
}

void SdlInputBridge::SetWindowSize(int w, int h) {
  // An empty size is ignored and the last good one stays, because finger positions are scaled by
  // it.
  if (w <= 0 || h <= 0) return;
  width_ = w;
  height_ = h;
  if (Input* in = GetInput()) in->SetScreenSize(w, h);
}

// Any one of the four conditions pauses, and all must clear to resume. Losing focus and then being
// minimized therefore notifies the engine once, and restoring the window resumes only when focus
// is back too.
void SdlInputBridge::UpdatePause() {
  const bool paused = !focused_ || minimized_ || background_ || contextLost_;
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    // Forgetting the button here means that its later release matches the stored state and sends
    // no second TouchEnd.
    mouseDown_ = false;
    Queue(InputEvent::MakeReleaseAll());
  }
  engine_.NotifyApplicationPause(paused);
}

// Controllers

Key SdlInputBridge::SourceKey(Source s) {
  switch (s) {
    case kDpadLeft:
    case kStickLeft:
    case kShoulderLeft:
      return Key::LeftArrow;
    case kDpadRight:
    case kStickRight:
    case kShoulderRight:
      return Key::RightArrow;
    case kDpadUp:
    case kStickUp:
    case kButtonX:
    case kButtonY:
      return Key::UpArrow;
    case kDpadDown:
    case kStickDown:
    case kButtonB:
    case kTriggerLeft:
      return Key::DownArrow;
    case kButtonA:
    case kTriggerRight:
      return Key::Space;
    case kStart:
    case kBack:
      return Key::Escape;
    default:
      return Key::None;
  }
}

// A pad that is already known must be looked for in every slot before a free one is taken, or it
// could end up in two. A negative id marks a free slot. Returns null when the pad is unknown and
// `create` is off, or when no slot is left.
SdlInputBridge::Pad* SdlInputBridge::FindPad(SDL_JoystickID id, bool create) {
  for (Pad& p : pads_)
    if (p.id == id) return &p;
  if (!create) return nullptr;
  for (Pad& p : pads_)
    if (p.id < 0) {
      p = Pad{};
      p.id = id;
      return &p;
    }
  return nullptr;
}

void SdlInputBridge::SetSource(SDL_JoystickID pad, Source s, bool down) {
  // Only a press may claim a slot; a release from an unknown pad has nothing to undo.
  Pad* p = FindPad(pad, down);
  if (!p || p->held[s] == down) return;
  p->held[s] = down;
  // Input counts presses per key, so a d-pad and a stick holding the same arrow overlap cleanly.
  const InputEventType type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
  Queue(InputEvent::MakeKey(type, SourceKey(s)));
  // Menus read B as "back"; runs keep reading it as its game key.
  if (s == kButtonB) Queue(InputEvent::MakeKey(type, Key::PadB));
}

// Each held source is released through SetSource first, which finds the pad by its id, so the slot
// may be cleared only at the end. Otherwise the keys of an unplugged controller would stay down.
void SdlInputBridge::ReleasePad(Pad& pad) {
  for (int s = 0; s < kSourceCount; ++s)
    if (pad.held[static_cast<std::size_t>(s)]) SetSource(pad.id, static_cast<Source>(s), false);
  if (pad.controller) SDL_GameControllerClose(pad.controller);
  pad = Pad{};
}

void SdlInputBridge::Axis(SDL_JoystickID pad, std::uint8_t axis, std::int16_t value) {
  auto held = [&](Source s) {
    const Pad* p = FindPad(pad, false);
    return p && p->held[s];
  };
  // Positive and negative halves of an axis are two sources with hysteresis each.
  auto half = [&](Source neg, Source pos) {
    const int v = value;
    // A stick at 16384 presses; falling back to 12000 it stays held, and at 9830 it releases. The
    // negative half mirrors this. Both halves are updated on each event, so a jump from full left
    // to full right releases one arrow and presses the other.
    SetSource(pad, neg, held(neg) ? v < -kAxisRelease : v <= -kAxisPress);
    SetSource(pad, pos, held(pos) ? v > kAxisRelease : v >= kAxisPress);
  };
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      half(kStickLeft, kStickRight);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      half(kStickUp, kStickDown);
      break;  // SDL's y axis points down
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      // Triggers rest at 0 and only go positive, so each is a single source.
      SetSource(pad, kTriggerLeft, held(kTriggerLeft) ? value > kAxisRelease : value >= kAxisPress);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      SetSource(pad, kTriggerRight, held(kTriggerRight) ? value > kAxisRelease : value >= kAxisPress);
      break;
    default:
      break;
  }
}

// Events

void SdlInputBridge::Handle(const SDL_Event& e) {
  // Every event needs the Input, window and controller events included; until it exists they are
  // all passed over.
  Input* in = GetInput();
  if (!in) return;

  // The on-screen keyboard follows the focus of input fields, where there is one.
  if (in->WantsText() != textInputOn_) {
    textInputOn_ = in->WantsText();
    // The wanted state is stored above even without an on-screen keyboard, but only where there is
    // one does it switch SDL's text input.
    if (SDL_HasScreenKeyboardSupport()) {
      if (textInputOn_)
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    }
  }

  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key k = MapKey(e.key.keysym);
      if (k == Key::None) break;
      // SDL repeats the key-down event while a key is held. Repeats get their own type, so they
      // are not mistaken for new presses.
      if (e.type == SDL_KEYUP)
        Queue(InputEvent::MakeKey(InputEventType::KeyUp, k));
      else if (e.key.repeat)
        Queue(InputEvent::MakeKey(InputEventType::KeyRepeat, k));
      else
        Queue(InputEvent::MakeKey(InputEventType::KeyDown, k));
      break;
    }
    case SDL_TEXTINPUT:
      Queue(InputEvent::MakeText(e.text.text));
      break;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also makes mouse events out of touches. Those are skipped because the same finger
      // arrives through the finger events below and would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      const glm::vec2 pos(static_cast<float>(e.button.x), FlipY(static_cast<float>(e.button.y)));
      Queue(InputEvent::MakePointer(pos));
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Only a change of the button starts or ends the touch; the pointer position has been sent
      // either way.
      if (down == mouseDown_) break;
      mouseDown_ = down;
      Queue(InputEvent::MakeTouch(down ? InputEventType::TouchBegin : InputEventType::TouchEnd, Input::kMouseFinger,
                                  pos));
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      const glm::vec2 pos(static_cast<float>(e.motion.x), FlipY(static_cast<float>(e.motion.y)));
      Queue(InputEvent::MakePointer(pos));
      if (mouseDown_) Queue(InputEvent::MakeTouch(InputEventType::TouchMove, Input::kMouseFinger, pos));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float y = e.wheel.preciseY;
      // With the flipped direction SDL reports the opposite sign, so negating it gives both
      // settings the same meaning.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      if (y != 0) Queue(InputEvent::MakeScroll(y));
      break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The reverse case of the mouse check: touches that SDL makes out of mouse events.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // SDL gives finger positions as fractions from the top left, while the result counts up from
      // the bottom. In a 1280 x 720 window (0.25, 0.25) becomes (320, 540).
      const glm::vec2 pos(e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * static_cast<float>(height_));
      const InputEventType type = e.type == SDL_FINGERDOWN ? InputEventType::TouchBegin
                                  : e.type == SDL_FINGERUP ? InputEventType::TouchEnd
                                                           : InputEventType::TouchMove;
      Queue(InputEvent::MakeTouch(type, static_cast<std::int64_t>(e.tfinger.fingerId), pos));
      break;
    }

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          SetWindowSize(e.window.data1, e.window.data2);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimized_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimized_ = false;
          break;
        default:
          break;
      }
      // Runs after every window event, which costs nothing when the combined state is unchanged.
      UpdatePause();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      background_ = true;
      UpdatePause();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      UpdatePause();
      break;

    case SDL_CONTROLLERDEVICEADDED:
      // In this event `which` is a device index, while the removal, button and axis events carry
      // the instance id. The id is therefore read from the opened controller before a slot is
      // searched.
      if (SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
        // The slot takes over the handle and closes it on removal. If there is no free slot, or
        // the pad already has a controller, this extra open is closed again at once.
        if (Pad* p = FindPad(id, true); p && !p->controller)
          p->controller = gc;
        else
          SDL_GameControllerClose(gc);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (Pad* p = FindPad(e.cdevice.which, false)) ReleasePad(*p);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      // Doubles as "no source", so buttons without a mapping fall through the switch and are
      // ignored.
      Source s = kSourceCount;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          s = kDpadLeft;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          s = kDpadRight;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          s = kDpadUp;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          s = kDpadDown;
          break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
          s = kShoulderLeft;
          break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
          s = kShoulderRight;
          break;
        case SDL_CONTROLLER_BUTTON_A:
          s = kButtonA;
          break;
        case SDL_CONTROLLER_BUTTON_B:
          s = kButtonB;
          break;
        case SDL_CONTROLLER_BUTTON_X:
          s = kButtonX;
          break;
        case SDL_CONTROLLER_BUTTON_Y:
          s = kButtonY;
          break;
        case SDL_CONTROLLER_BUTTON_START:
          s = kStart;
          break;
        case SDL_CONTROLLER_BUTTON_BACK:
          s = kBack;
          break;
        default:
          break;
      }
      if (s != kSourceCount) SetSource(e.cbutton.which, s, down);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      Axis(e.caxis.which, e.caxis.axis, e.caxis.value);
      break;
    default:
      break;
  }
}

}  // namespace starvane
