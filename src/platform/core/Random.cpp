/*
 * Produces repeatable random integers, floats and rotations from four 32-bit words of state. Seed
 * fills the state, NextU32 advances it, and the other draws are built on NextU32, so the number of
 * draws made so far decides what the next one returns. The Random functions forward to the running
 * engine's generator.
 */
#include "platform/core/Random.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace starvane {
namespace {
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
// Advances x by a fixed step and scrambles a copy of it, so neighbouring seeds such as 0 and 1
// still give very different words.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  const std::uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would yield zeros forever, as each step is an xor, shift, rotation or sum.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t RandomGenerator::NextU32() {
  const std::uint32_t result = Rotl(s_[0] + s_[3], 7) + s_[0];
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int RandomGenerator::Range(int a, int b) {
  if (b <= a) return a;
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
  // Lemire's multiply-and-reject: unbiased.
  std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // Equals 2^32 mod span, the number of surplus low values to reject; for span 6 it is 4. It is
    // always below span, so the division is needed only when low < span.
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(m >> 32));
}

float RandomGenerator::Range(float a, float b) {
  // 24 bits over [0, 2^24 - 1] so both ends are reachable.
  const float u = static_cast<float>(NextU32() >> 8) / 16777215.0f;
  const float v = a + (b - a) * u;
  // Rounding can push the sum past an end, so the result is clamped; a may be larger than b.
  if (a <= b) return v < a ? a : (v > b ? b : v);
  return v > a ? a : (v < b ? b : v);
}

glm::quat RandomGenerator::Rotation() {
  // Shoemake's method: uniform over the unit quaternions.
  const float u1 = static_cast<float>(NextU32()) / 4294967296.0f;
  const float u2 = static_cast<float>(NextU32()) / 4294967296.0f * 6.28318530718f;
  const float u3 = static_cast<float>(NextU32()) / 4294967296.0f * 6.28318530718f;
  const float s1 = std::sqrt(1.0f - u1), s2 = std::sqrt(u1);
  return glm::normalize(glm::quat(s2 * std::cos(u3), s1 * std::sin(u2), s1 * std::cos(u2), s2 * std::sin(u3)));
}

int Random::Range(int a, int b) { return Engine::Get().Rng().Range(a, b); }
float Random::Range(float a, float b) { return Engine::Get().Rng().Range(a, b); }
float Random::Value() { return Engine::Get().Rng().Value(); }
glm::quat Random::Rotation() { return Engine::Get().Rng().Rotation(); }

}  // namespace starvane
