#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

namespace starvane::audiotest {

/// Root mean square of samples [from, to) (clamped to the buffer).
inline float Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  to = std::min(to, s.size());
  if (from >= to) return 0;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

/// A rough pitch: sign changes per second over [from, to), halved (two per cycle).
inline float CrossingHz(const std::vector<float>& s, std::size_t from, std::size_t to, int rate = 44100) {
  to = std::min(to, s.size());
  if (from + 1 >= to) return 0;
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  return static_cast<float>(crossings) * 0.5f * static_cast<float>(rate) / static_cast<float>(to - from);
}

/// Mean energy of the first difference: grows with high-frequency content.
inline float Roughness(const std::vector<float>& s, std::size_t from, std::size_t to) {
  to = std::min(to, s.size());
  double sum = 0;
  for (std::size_t i = from + 1; i < to; ++i) sum += static_cast<double>(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  return to > from + 1 ? static_cast<float>(sum / static_cast<double>(to - from - 1)) : 0.0f;
}

}  // namespace starvane::audiotest
