#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace starvane {

class Input;

/// Direction of a recognised swipe: eight sectors of 45 degrees centred on the axes and diagonals.
enum class SwipeDirection : std::uint8_t { None, Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight };

/// Thresholds of the swipe detector.
struct SwipeSettings {
  /// Shortest swipe, as a fraction of the screen's shorter side (65 px on a 1080 px wide phone).
  float minDistanceFraction = 0.06f;
  /// Longest time from touch-down to lift, in real seconds; slower drags are not swipes.
  float maxDuration = 0.5f;
};

/// The swipe detector. A gesture is one finger from touch-down to lift; it is a swipe when the
/// straight line from where it touched down to where it lifted is at least the minimum distance
/// and it took at most the maximum duration. It is recognised in the frame the finger lifts (so
/// that frame's "was that a tap?" test already knows), exactly once per gesture; a cancelled
/// touch is never a swipe. Down-left and down-right are sectors of their own: they answer only
/// IsSwiping(), like a diagonal up is not a side swipe.
class SwipeManager {
 public:
  /// Whether a swipe of any direction was recognised this frame.
  static bool IsSwiping();
  /// A left swipe this frame (not up-left or down-left).
  static bool IsSwipingLeft();
  /// A right swipe this frame.
  static bool IsSwipingRight();
  /// An upward swipe this frame.
  static bool IsSwipingUp();
  /// A downward swipe this frame.
  static bool IsSwipingDown();
  /// An up-left swipe this frame.
  static bool IsSwipingUpLeft();
  /// An up-right swipe this frame.
  static bool IsSwipingUpRight();
  /// A down-left swipe this frame.
  static bool IsSwipingDownLeft();
  /// A down-right swipe this frame.
  static bool IsSwipingDownRight();
  /// The direction recognised this frame, or None.
  static SwipeDirection CurrentDirection();

  /// The sector of a movement (screen pixels, y up); None for a zero vector.
  static SwipeDirection Classify(glm::vec2 delta);

  /// The thresholds.
  SwipeSettings& Settings() { return settings_; }
  /// Direction recognised this frame.
  SwipeDirection Direction() const { return direction_; }
  /// Movement of the swipe recognised this frame (zero when none).
  glm::vec2 Vector() const { return vector_; }
  /// Swipes recognised since the start (diagnostics).
  std::uint64_t Recognised() const { return recognised_; }
  /// Evaluates the fingers that lifted this frame (called by Input after its events).
  void Update(const Input& input);

 private:
  SwipeSettings settings_;
  SwipeDirection direction_ = SwipeDirection::None;
  glm::vec2 vector_{0.0f};
  std::uint64_t recognised_ = 0;
};

}  // namespace starvane
