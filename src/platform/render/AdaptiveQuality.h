#pragma once
#include <cstdint>

namespace starvane {

/// Steps the quality level down when frames stay over budget for a few seconds and back up when
/// there is clear headroom. A level it had to leave is not tried again for a while (doubling each
/// time), so it settles instead of oscillating. It stands aside for good once the level is changed
/// by anyone else (the player's choice in the settings wins).
class AdaptiveQuality {
 public:
  /// Seconds of slow frames before stepping down.
  static constexpr double kDownAfter = 2.5;
  /// Seconds of fast frames before stepping up.
  static constexpr double kUpAfter = 6.0;
  /// Seconds after a change before frames count again (the new level settles).
  static constexpr double kSettle = 1.5;
  /// A frame period over budget x this is slow.
  static constexpr double kSlowFactor = 1.15;
  /// Work time under budget x this is headroom.
  static constexpr double kFastFactor = 0.55;
  /// Seconds a level that was too slow stays out of reach the first time.
  static constexpr double kFirstBan = 30.0;

  /// Off until Enable.
  AdaptiveQuality() = default;

  /// Starts adapting from the level in use, with the highest level it may reach.
  void Enable(int highestLevel);
  /// Whether it adapts.
  bool Enabled() const { return enabled_; }

  /// One frame: `period` seconds since the previous frame began, `work` seconds of it spent
  /// simulating and drawing (without pacing sleeps), `budget` seconds per frame at the target rate.
  /// Returns the level to switch to, or -1 to stay.
  int Frame(double period, double work, double budget);

  /// The frame just seen loaded a scene: its time, and that of the next kSettle seconds (the new
  /// scene's first drawing), says nothing about what the level costs.
  void Loaded();

  /// Changes made so far.
  int Changes() const { return changes_; }

 private:
  bool enabled_ = false;
  int highest_ = 0;
  int level_ = 0;     // the level it last saw or set
  double clock_ = 0;  // seconds since enabled
  double settleUntil_ = 0;
  double slowFor_ = 0, fastFor_ = 0;
  double bannedUntil_[8] = {};
  double nextBan_[8] = {};
  int changes_ = 0;
};

}  // namespace starvane
