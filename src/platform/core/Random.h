#pragma once
#include <cstdint>
#include <glm/gtc/quaternion.hpp>

namespace starvane {

/// The one seedable random generator of an engine (xoshiro128++): the same seed gives the same run on
/// every platform, since no standard-library distribution is involved.
class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }
  /// Restarts the sequence from a seed.
  void Seed(std::uint64_t seed);
  /// 32 random bits.
  std::uint32_t NextU32();
  /// An integer in [a, b); a when b <= a.
  int Range(int a, int b);
  /// A float in [a, b], both ends included.
  float Range(float a, float b);
  /// A float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }
  /// A rotation drawn uniformly from all rotations.
  glm::quat Rotation();

 private:
  std::uint32_t s_[4];
};

/// Class-wide access to the running engine's generator.
struct Random {
  /// An integer in [a, b).
  static int Range(int a, int b);
  /// A float in [a, b].
  static float Range(float a, float b);
  /// A float in [0, 1].
  static float Value();
  /// A uniform random rotation.
  static glm::quat Rotation();
};

}  // namespace starvane
