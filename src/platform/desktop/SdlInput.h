#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>

namespace starvane {

class Engine;
class Input;
struct InputEvent;
enum class Key : std::uint8_t;

/// Feeds SDL events into the engine's input queue, so real and injected input take the same path.
///
/// - Keys by keycode (letters and digits follow the keyboard layout; other keys fall back to the
///   scancode); auto-repeat only repeats the editing keys for the typed text; keypad enter is
///   Enter, the Android back key is Escape.
/// - The left mouse button is the first touch on the desktop; the pointer follows the mouse.
///   Fingers become touches in window pixels. Mouse events SDL makes from touches and finger
///   events it makes from the mouse are dropped, so whichever SDL hints are set nothing counts twice.
/// - Text input feeds input fields; the on-screen keyboard opens while a field has the focus
///   (only where SDL has one).
/// - Focus lost, minimised, hidden or sent to the background pauses the application; all of them
///   cleared resumes it (each change notified once). Pausing lets go of keys and cancels touches.
/// - Game controllers (the host must init SDL_INIT_GAMECONTROLLER): d-pad and left stick are the
///   arrow keys (swipe directions: left/right lane change, up special weapon, down shield), the
///   shoulder buttons left/right, A and the right trigger Space (fire), X and Y Up (special),
///   B and the left trigger Down (shield), Start and Back Escape.
class SdlInputBridge {
 public:
  /// Bridges into `engine`'s input system (found when the first event arrives).
  explicit SdlInputBridge(Engine& engine);
  ~SdlInputBridge();
  SdlInputBridge(const SdlInputBridge&) = delete;
  SdlInputBridge& operator=(const SdlInputBridge&) = delete;

  /// Handles one SDL event.
  void Handle(const SDL_Event& event);
  /// The window's size in window coordinates (the unit of mouse events).
  void SetWindowSize(int w, int h);
  /// Holds the application paused while there is no GL context to draw with (a browser dropped it).
  void SetContextLost(bool lost) {
    contextLost_ = lost;
    UpdatePause();
  }

  /// Whether the bridge currently holds the application paused.
  bool Paused() const { return paused_; }

 private:
  static constexpr int kMaxPads = 4;
  // Controller inputs that act as keys; each is tracked so a key goes down and up once per change.
  enum Source : std::uint8_t {
    kDpadLeft,
    kDpadRight,
    kDpadUp,
    kDpadDown,
    kStickLeft,
    kStickRight,
    kStickUp,
    kStickDown,
    kShoulderLeft,
    kShoulderRight,
    kButtonA,
    kButtonB,
    kButtonX,
    kButtonY,
    kStart,
    kBack,
    kTriggerLeft,
    kTriggerRight,
    kSourceCount
  };
  struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    std::array<bool, kSourceCount> held{};
  };

  Input* GetInput();
  void Queue(const InputEvent& e);
  float FlipY(float y) const { return static_cast<float>(height_) - y; }
  void UpdatePause();
  void SetSource(SDL_JoystickID pad, Source s, bool down);
  Pad* FindPad(SDL_JoystickID id, bool create);
  void ReleasePad(Pad& pad);
  void Axis(SDL_JoystickID pad, std::uint8_t axis, std::int16_t value);
  static Key SourceKey(Source s);

  Engine& engine_;
  Input* input_ = nullptr;
  int width_ = 1080;
  int height_ = 1920;
  bool mouseDown_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool background_ = false;
  bool contextLost_ = false;
  bool paused_ = false;
  bool textInputOn_ = false;
  std::array<Pad, kMaxPads> pads_{};
};

}  // namespace starvane
