#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>

namespace starvane {

class Input;

/// Direction of a recognised swipe.
enum class SwipeDirection : std::uint8_t { None, Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight };

/// Thresholds of the swipe detector. Distances are fractions of the screen's shorter side, so a
/// gesture means the same on a phone and in a desktop window; times are real seconds.
struct SwipeSettings {
  /// Travel that makes a swipe.
  float minDistanceFraction = 0.05f;
  /// Longest time the travel may take to reach `minDistanceFraction`, counted from the moment
  /// the finger starts moving (resting first does not count).
  float maxDuration = 0.6f;
  /// A touch that has ever been further than this from where it touched down is no tap.
  float tapToleranceFraction = 0.025f;
  /// A finger that stays within this distance for `restTime` is resting: its travel starts again.
  float restRadiusFraction = 0.01f;
  /// See `restRadiusFraction`. Longer than a frame at 30 fps, so a skipped touch sample is no rest.
  float restTime = 0.08f;
  /// Half-width of the left and right sectors around horizontal, in degrees.
  float sideHalfAngle = 35.0f;
  /// Half-width of the up sector around vertical; up-left and up-right lie between it and the sides.
  float upHalfAngle = 20.0f;
  /// Half-width of the down sector around vertical; down-left and down-right lie between it and the sides.
  float downHalfAngle = 40.0f;
};

/// The swipe detector. Each finger is followed from touch-down to lift. Its travel starts where it
/// last rested (at first, where it touched down); once the travel reaches the minimum distance
/// within the maximum duration, the swipe is recognised in that very frame, once per touch, in
/// the direction of the travel so far. At most one swipe is reported per frame (the first finger
/// in touch order); another finger that qualifies in the same frame is reported in the next.
/// A cancelled touch that had not swiped yet never swipes.
///
/// Sectors (angles from +x, y up) are set by the settings: left and right are wide bands around
/// horizontal; up-left and up-right are distinct from them; down-left and down-right answer only
/// IsSwiping(), so a gesture halfway between a side swipe and a down swipe does neither.
class SwipeManager {
 public:
  /// Fingers followed at once (the input system tracks as many).
  static constexpr std::size_t kMaxTracked = 10;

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
  /// Whether touch `index` of this frame is still a tap: it never left the tap tolerance and
  /// never swiped (false for an index out of range).
  static bool IsTap(int index);
  /// Whether touch `index` of this frame has swiped (a touch swipes at most once).
  static bool HasSwiped(int index);

  /// The sector of a movement (screen pixels, y up) under `settings`; None for a zero vector.
  static SwipeDirection Classify(glm::vec2 delta, const SwipeSettings& settings);

  /// The thresholds.
  SwipeSettings& Settings() { return settings_; }
  /// The thresholds.
  const SwipeSettings& Settings() const { return settings_; }
  /// Direction recognised this frame.
  SwipeDirection Direction() const { return direction_; }
  /// Travel of the swipe recognised this frame (zero when none).
  glm::vec2 Vector() const { return vector_; }
  /// Swipes recognised since the start (diagnostics).
  std::uint64_t Recognised() const { return recognised_; }
  /// Whether touch `index` of this frame is still a tap (see IsTap).
  bool TouchIsTap(const Input& input, int index) const;
  /// Whether touch `index` of this frame has swiped (see HasSwiped).
  bool TouchHasSwiped(const Input& input, int index) const;
  /// Follows this frame's touches (called by Input after its events).
  void Update(const Input& input);

 private:
  struct Track {
    std::int64_t finger = 0;
    glm::vec2 anchor{0.0f};  // where the current travel started
    double anchorTime = 0;
    glm::vec2 restAt{0.0f};  // where the finger has stayed since restSince
    double restSince = 0;
    bool beyondTap = false;
    bool swiped = false;
  };
  const Track* Find(std::int64_t finger) const;

  SwipeSettings settings_;
  std::array<Track, kMaxTracked> tracks_{};
  std::size_t trackCount_ = 0;
  SwipeDirection direction_ = SwipeDirection::None;
  glm::vec2 vector_{0.0f};
  std::uint64_t recognised_ = 0;
};

}  // namespace starvane
