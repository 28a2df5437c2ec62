#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Key.h"
#include "platform/input/SwipeManager.h"

namespace starvane {

// Coordinates: screen pixels of the window (the unit of mouse events), origin at the bottom-left
// corner, y up. The headless screen is 1080x1920 (a portrait phone) until the window sets its size.

/// Phase of a touch in the current frame.
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger (or the mouse, which is a finger while its left button is held).
struct Touch {
  std::int64_t fingerId = 0;                ///< stable for the whole gesture
  TouchPhase phase = TouchPhase::Canceled;  ///< what happened to it this frame
  glm::vec2 position{0.0f};                 ///< where it is now
  glm::vec2 deltaPosition{0.0f};            ///< movement this frame
  glm::vec2 startPosition{0.0f};            ///< where it touched down
  double startTime = 0;                     ///< input clock (real seconds) when it touched down
};

/// Editing codes that Input puts into the typed text, in order with the characters typed.
namespace TextCode {
inline constexpr char kBackspace = '\b';  ///< delete the character before the caret
inline constexpr char kDelete = '\x7f';   ///< delete the character after the caret
inline constexpr char kEnter = '\n';      ///< submit
inline constexpr char kLeft = '\x11';     ///< caret one character left
inline constexpr char kRight = '\x12';    ///< caret one character right
inline constexpr char kHome = '\x13';     ///< caret to the start
inline constexpr char kEnd = '\x14';      ///< caret to the end
}  // namespace TextCode

/// Kind of an input event.
enum class InputEventType : std::uint8_t {
  KeyDown,      ///< a key went down
  KeyUp,        ///< a key came up
  KeyRepeat,    ///< auto-repeat of a held key (only editing keys use it, for the typed text)
  TouchBegin,   ///< a finger touched down
  TouchMove,    ///< a finger moved
  TouchEnd,     ///< a finger lifted
  TouchCancel,  ///< the system took the finger away
  PointerMove,  ///< the mouse moved (with or without a button held)
  Scroll,       ///< mouse wheel, `position.y` notches, positive away from the user
  Text,         ///< UTF-8 text typed
  ReleaseAll    ///< focus lost: keys let go silently, touches cancelled
};

/// One event in the input queue. Real devices, scripted input, bots and tests all produce these.
struct InputEvent {
  InputEventType type = InputEventType::PointerMove;  ///< kind
  Key key = Key::None;                                ///< for key events
  std::int64_t finger = 0;                            ///< for touch events
  glm::vec2 position{0.0f};                           ///< touch/pointer position, or scroll amount
  char text[32] = {};                                 ///< for Text: NUL-terminated UTF-8

  /// A key event.
  static InputEvent MakeKey(InputEventType type, Key key);
  /// A touch event of `finger` at `position`.
  static InputEvent MakeTouch(InputEventType type, std::int64_t finger, glm::vec2 position);
  /// Pointer moved to `position`.
  static InputEvent MakePointer(glm::vec2 position);
  /// Wheel scrolled by `notches`.
  static InputEvent MakeScroll(float notches);
  /// Text typed (truncated to 31 bytes at a character boundary).
  static InputEvent MakeText(std::string_view utf8);
  /// Focus lost.
  static InputEvent MakeReleaseAll();
};

/// Watches what reaches the input system, in the order it arrives (a session recorder).
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  /// `event` was queued to be applied in engine frame `frame`, by producer `origin`.
  virtual void Queued(const InputEvent& event, std::uint64_t frame, std::uint8_t origin) = 0;
  /// The screen size changed; input queued from now on is in the new size.
  virtual void Resized(glm::ivec2 size, std::uint64_t frame) = 0;
};

/// The input system: at the start of each frame it turns the events queued since the last frame
/// into this frame's state (keys, touches, pointer, typed text, wheel) and runs the swipe detector.
/// Game code reads it through the class-wide functions.
///
/// Events are applied in order; an event that would undo a change already made this frame to the
/// same key or finger (a release after a press, a lift after a touch-down, a touch-down after a
/// lift) waits for the next frame together with everything queued after it, so every press and
/// every release is seen in some frame. While a text field has the focus, the keys that type or
/// edit (letters, digits, space, arrows, enter, backspace...) only type: the game does not see
/// them pressed; Escape, function and modifier keys still reach it.
class Input final : public EngineSystem {
 public:
  /// Finger id of the mouse.
  static constexpr std::int64_t kMouseFinger = std::numeric_limits<std::int64_t>::min();
  /// At most this many fingers are tracked at once; more are ignored.
  static constexpr std::size_t kMaxTouches = 10;
  /// At most this many events wait in the queue; more are dropped.
  static constexpr std::size_t kMaxQueued = 4096;

  Input();
  ~Input() override;

  /// The input system of the current engine, or nullptr.
  static Input* Current() { return current_; }

  /// Applies the queued events of this frame (once per engine frame, whoever calls first).
  void BeginFrame(Engine& engine) override;
  /// Makes sure this frame's events are applied (other systems call it before reading input).
  void EnsureFrame(Engine& engine) { BeginFrame(engine); }

  /// Queues an event; it is applied `delayFrames` frames after the next frame starts.
  void Push(const InputEvent& event, int delayFrames = 0);
  /// Number of events waiting.
  std::size_t QueuedCount() const { return queue_.size(); }
  /// The engine frame that the next event queued without delay is applied in.
  std::uint64_t NextFrame() const { return lastFrame_ + 1; }
  /// Sets the observer told of every event queued and every size change (nullptr: none).
  void SetObserver(InputObserver* observer) { observer_ = observer; }
  /// Tags the events queued from now on with their producer (0: devices and scripts); only the
  /// observer sees the tag.
  void SetOrigin(std::uint8_t origin) { origin_ = origin; }

  /// Sets the screen size in pixels (the window calls it; zero or negative sizes are ignored).
  void SetScreenSize(int width, int height);
  /// Screen size in pixels.
  glm::ivec2 ScreenSizePixels() const { return screen_; }

  // State of this frame.
  /// Whether the key is held.
  bool IsHeld(Key key) const { return held_[Index(key)] > 0; }
  /// Whether the key went down this frame.
  bool WentDown(Key key) const { return down_[Index(key)]; }
  /// Whether the key came up this frame.
  bool WentUp(Key key) const { return up_[Index(key)]; }
  /// Touches in the order their fingers touched down (ended ones stay for the frame they end in).
  const Touch* Touches() const { return touches_.data(); }
  /// Number of touches.
  int Count() const { return static_cast<int>(touchCount_); }
  /// The pointer: the first touch if any, else the mouse or the last touch position.
  glm::vec2 Pointer() const { return pointer_; }
  /// Text typed this frame, with TextCode editing codes in order.
  const std::string& Typed() const { return typed_; }
  /// Wheel notches this frame.
  float Wheel() const { return wheel_; }
  /// Real seconds since the input system started (unscaled, so it runs while the game is paused).
  double Clock() const { return clock_; }
  /// The swipe detector.
  SwipeManager& Swipes() { return swipes_; }
  /// The swipe detector.
  const SwipeManager& Swipes() const { return swipes_; }
  /// Whether a text field has the focus (typing keys only type; the bridge opens the on-screen keyboard).
  bool WantsText() const { return wantsText_; }
  /// Set by the UI while an input field has the focus.
  void SetWantsText(bool on) { wantsText_ = on; }

  // Class-wide access for game code (false / zero without an input system).
  /// Whether the key is held.
  static bool GetKey(Key key);
  /// Whether the key went down this frame.
  static bool GetKeyDown(Key key);
  /// Whether the key came up this frame.
  static bool GetKeyUp(Key key);
  /// Number of touches this frame.
  static int TouchCount();
  /// Touch `index` (0 is the first); out of range gives a Canceled touch at the pointer.
  static Touch GetTouch(int index);
  /// The pointer position (first touch, else mouse).
  static glm::vec2 MousePosition();
  /// Text typed this frame (with editing codes).
  static std::string_view InputString();
  /// Wheel notches this frame.
  static float MouseScrollDelta();
  /// Screen size in pixels.
  static glm::vec2 ScreenSize();
  /// Queues an event on the current input system (dropped when there is none).
  static void Inject(const InputEvent& event, int delayFrames = 0);

 private:
  struct Queued {
    InputEvent event;
    std::uint64_t frame;  // applied at the first frame >= this
  };
  struct TouchFlags {
    bool began = false;
    bool ended = false;
  };

  static std::size_t Index(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? i : 0;
  }
  bool Apply(const InputEvent& e);  // false: must wait for the next frame
  int FindTouch(std::int64_t finger) const;
  void AppendTyped(std::string_view s);
  void ReleaseAllNow();

  static inline Input* current_ = nullptr;

  std::vector<Queued> queue_;
  std::uint64_t lastFrame_ = 0;  // engine frame last applied
  bool anyFrame_ = false;
  double clock_ = 0;
  glm::ivec2 screen_{1080, 1920};

  std::array<std::uint8_t, kKeyCount> held_{};
  std::array<std::uint8_t, kKeyCount> typing_{};  // presses that went to a focused text field
  std::array<bool, kKeyCount> down_{};
  std::array<bool, kKeyCount> up_{};
  std::array<Touch, kMaxTouches> touches_{};
  std::array<TouchFlags, kMaxTouches> flags_{};
  std::size_t touchCount_ = 0;
  glm::vec2 pointer_{0.0f};
  glm::vec2 mouse_{0.0f};
  std::string typed_;
  float wheel_ = 0;
  bool wantsText_ = false;
  SwipeManager swipes_;
  InputObserver* observer_ = nullptr;
  std::uint8_t origin_ = 0;
};

/// Scripted input for tests, bots and demo runs: every call queues events on the current input
/// system, `delay` frames after the next frame starts, through the same queue as real devices.
struct ScriptedInput {
  /// Finger used by the gesture helpers.
  static constexpr std::int64_t kFinger = 0;
  /// A key goes down.
  static void PressKey(Key key, int delay = 0);
  /// A key comes up.
  static void ReleaseKey(Key key, int delay = 0);
  /// A key goes down and comes up `holdFrames` frames later.
  static void TapKey(Key key, int holdFrames = 1, int delay = 0);
  /// A finger touches down.
  static void TouchBegin(glm::vec2 pos, std::int64_t finger = kFinger, int delay = 0);
  /// A finger moves.
  static void TouchMove(glm::vec2 pos, std::int64_t finger = kFinger, int delay = 0);
  /// A finger lifts.
  static void TouchEnd(glm::vec2 pos, std::int64_t finger = kFinger, int delay = 0);
  /// A finger touches down at `from`, moves in a straight line and lifts at `to`, `frames` frames later.
  static void Swipe(glm::vec2 from, glm::vec2 to, int frames = 6, std::int64_t finger = kFinger, int delay = 0);
  /// A touch-down and a lift at `pos` one frame apart.
  static void Tap(glm::vec2 pos, std::int64_t finger = kFinger, int delay = 0);
  /// Types UTF-8 text (split into events as needed).
  static void Type(std::string_view utf8, int delay = 0);
  /// Moves the mouse pointer.
  static void MoveMouse(glm::vec2 pos, int delay = 0);
  /// Turns the wheel.
  static void Scroll(float notches, int delay = 0);
};

}  // namespace starvane
