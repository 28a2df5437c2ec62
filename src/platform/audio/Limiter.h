#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace starvane {

/// The master bus's peak limiter: the mix runs in float so that sums above full scale survive until
/// here, then a channel-linked gain with instant attack holds every sample under the ceiling and
/// releases slowly enough not to pump. Loud moments get quieter instead of square.
class Limiter {
 public:
  /// Highest sample the limiter lets through (-1 dBFS).
  static constexpr float kCeiling = 0.89f;
  /// Headroom taken before limiting, so the limiter rests in quiet passages.
  static constexpr float kPreGain = 0.9f;

  /// Sets the sample rate and the channel count of the interleaved buffers Process sees.
  void Configure(int rate, int channels) {
    channels_ = std::max(1, channels);
    release_ = 1.0f - std::exp(-1.0f / (0.18f * static_cast<float>(std::max(rate, 1))));
  }

  /// Limits `count` interleaved samples in place (non-finite samples become silence).
  void Process(float* samples, std::size_t count) {
    const std::size_t ch = static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i + ch <= count; i += ch) {
      float peak = 0;
      for (std::size_t c = 0; c < ch; ++c) {
        float& s = samples[i + c];
        s = std::isfinite(s) ? s * kPreGain : 0.0f;
        peak = std::max(peak, std::fabs(s));
      }
      const float wanted = peak * gain_ > kCeiling ? kCeiling / peak : 1.0f;
      if (wanted < gain_)
        gain_ = wanted;
      else
        gain_ += (wanted - gain_) * release_;
      for (std::size_t c = 0; c < ch; ++c) samples[i + c] = std::clamp(samples[i + c] * gain_, -kCeiling, kCeiling);
    }
  }

  /// The gain applied to the latest frame (1 at rest).
  float Gain() const { return gain_; }

 private:
  int channels_ = 2;
  float release_ = 1e-4f;
  float gain_ = 1;
};

}  // namespace starvane
