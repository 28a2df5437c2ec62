#pragma once
#include <array>
#include <cmath>
#include <cstddef>

namespace starvane {

/// The five lanes of the Highway: where the spawner places, the ships move and the bot steers.
struct Lanes {
  /// Number of lanes.
  static constexpr int count = 5;
  /// Lateral position of each lane, left to right.
  static constexpr std::array<float, count> x{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
  /// Distance between neighbouring lanes: one lane change.
  static constexpr float spacing = 0.5f;

  /// Lateral position of lane `index` (0 = leftmost).
  static constexpr float X(int index) { return x[static_cast<std::size_t>(index)]; }
  /// The lane nearest to the lateral position `px`.
  static int Nearest(float px) {
    int best = 0;
    for (int i = 1; i < count; ++i)
      if (std::abs(X(i) - px) < std::abs(X(best) - px)) best = i;
    return best;
  }
};

}  // namespace starvane
