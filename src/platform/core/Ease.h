#pragma once
#include <algorithm>

namespace starvane {

/// `from` moved the fraction `k` (0..1) of the way to `to`; works for floats and glm vectors.
template <class T>
constexpr T EaseToward(const T& from, const T& to, float k) {
  return from + (to - from) * k;
}

/// The fraction of the remaining way that an exponential follow at `rate` per second covers in
/// `elapsed` seconds (all of it once the product reaches 1).
constexpr float EaseFraction(float rate, float elapsed) { return std::clamp(rate * elapsed, 0.0f, 1.0f); }

/// One step of a timed move that eases from wherever the mover is now: advances `progress` (0..1)
/// by `dt` of `duration` and returns the fraction of the remaining way to cover in this step. While
/// time stands still (dt 0) it returns 0, so a paused frame does not step; a move without a
/// duration completes at once.
constexpr float EaseStep(float& progress, float dt, float duration) {
  if (duration <= 0) {
    progress = 1;
    return 1;
  }
  if (dt <= 0) return 0;
  progress += dt / duration;
  return std::clamp(progress, 0.0f, 1.0f);
}

}  // namespace starvane
