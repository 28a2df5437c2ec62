#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace starvane {

/// Frame periods of a window session, for the report: rate, median, 99th percentile and the worst
/// frame, leaving out a warm-up (the scene load and the first frames' shader and texture work).
class FrameStats {
 public:
  /// Seconds of the session before frames count.
  static constexpr double kWarmUp = 2.0;

  /// Room for `expected` frames without growing while the session runs.
  explicit FrameStats(std::size_t expected = 60 * 600);

  /// One frame of `period` seconds, `elapsed` seconds into the session.
  void Add(double period, double elapsed);

  /// Frames counted.
  std::size_t Count() const { return periods_.size(); }
  /// The JSON fields (without braces): "fps", "frame_ms_p50", "frame_ms_p99", "frame_ms_worst".
  std::string JsonFields() const;

 private:
  std::vector<float> periods_;
  double counted_ = 0;  // seconds of counted frames
};

}  // namespace starvane
