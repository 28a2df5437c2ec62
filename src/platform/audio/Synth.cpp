#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace starvane {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;

// PolyBLEP residual: smooths the step of a naive square or saw over one sample on each side.
float PolyBlep(float phase, float dt) {
  if (phase < dt) {
    const float x = phase / dt;
    return x + x - x * x - 1.0f;
  }
  if (phase > 1.0f - dt) {
    const float x = (phase - 1.0f) / dt;
    return x * x + x + x + 1.0f;
  }
  return 0.0f;
}

// Topology-preserving state-variable filter (Zavalishin): stable for any cutoff below Nyquist.
struct Svf {
  float ic1 = 0, ic2 = 0;
  float a1 = 0, a2 = 0, a3 = 0, k = 1;

  void Set(float cutoff, float q, float rate) {
    const float fc = std::clamp(cutoff, 10.0f, 0.45f * rate);
    const float g = std::tan(kPi * fc / rate);
    k = 1.0f / std::max(q, 0.05f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  float Process(float v0, FilterMode mode) {
    const float v3 = v0 - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    switch (mode) {
      case FilterMode::LowPass:
        return v2;
      case FilterMode::BandPass:
        return v1;
      case FilterMode::HighPass:
        return v0 - k * v1 - v2;
      case FilterMode::None:
        break;
    }
    return v0;
  }
};

// Exponential sweep from a to b over n steps, one multiplication per step.
struct ExpSweep {
  double value, factor;
  ExpSweep(double a, double b, std::int64_t n)
      : value(a), factor(n > 0 && a > 0 && b > 0 ? std::pow(b / a, 1.0 / static_cast<double>(n)) : 1.0) {}
};

constexpr int kBlock = 16;  // samples between filter coefficient and envelope updates

// sin(2 pi p) for p in [0, 1): a parabola with one refinement step, error under 0.001.
double Fraction(double x) { return x - std::floor(x); }
// Keeps a phase in [0, 1) after a step below 1 (floor is a library call on baseline x86-64).
double Wrap(double x) { return x >= 1.0 ? x - 1.0 : x; }

float FastSin(float p) {
  const float x = p < 0.5f ? p : p - 1.0f;
  const float y = 8.0f * x - 16.0f * x * std::fabs(x);
  return 0.225f * (y * std::fabs(y) - y) + y;
}

}  // namespace

float Adsr::LevelAt(float t, float length) const {
  if (t < 0 || t >= length) return 0;
  auto held = [&](float u) {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) {
      const float x = 1.0f - u / decay;
      return sustain + (1.0f - sustain) * x * x;  // quick fall, soft landing
    }
    return sustain;
  };
  // A note shorter than twice its release gives the release its second half, so it still sounds.
  const float r = std::min(release, 0.5f * length);
  const float releaseStart = length - r;
  if (t < releaseStart || r <= 0) return held(t);
  const float x = 1.0f - (t - releaseStart) / r;
  return held(releaseStart) * x * x;
}

Synth::Synth(float seconds, std::uint32_t seed, bool wrap, int sampleRate)
    : rate_(sampleRate > 0 ? sampleRate : AudioClip::kDefaultSampleRate), wrap_(wrap), noise_(seed ? seed : 1) {
  const double frames = std::max(0.0, std::round(static_cast<double>(seconds) * rate_));
  buffer_.assign(static_cast<std::size_t>(frames), 0.0f);
}

float Synth::NextNoise() {
  noise_ ^= noise_ << 13;
  noise_ ^= noise_ >> 17;
  noise_ ^= noise_ << 5;
  return static_cast<float>(noise_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

template <Waveform W>
float Synth::Oscillate(float p, float dt, float duty) {
  if constexpr (W == Waveform::Sine) {
    return FastSin(p);
  } else if constexpr (W == Waveform::Square) {
    float q = p + 1.0f - duty;
    if (q >= 1.0f) q -= 1.0f;
    // Less the pulse's mean (2 duty - 1), so narrow pulses carry no DC step at each note.
    return (p < duty ? 1.0f : -1.0f) + PolyBlep(p, dt) - PolyBlep(q, dt) - (2.0f * duty - 1.0f);
  } else if constexpr (W == Waveform::Saw) {
    return 2.0f * p - 1.0f - PolyBlep(p, dt);
  } else if constexpr (W == Waveform::Triangle) {
    return 4.0f * std::fabs(p - 0.5f) - 1.0f;
  } else {
    return NextNoise();
  }
}

void Synth::Add(const Tone& tone) {
  switch (tone.wave) {
    case Waveform::Sine:
      return AddTone<Waveform::Sine>(tone);
    case Waveform::Square:
      return AddTone<Waveform::Square>(tone);
    case Waveform::Saw:
      return AddTone<Waveform::Saw>(tone);
    case Waveform::Triangle:
      return AddTone<Waveform::Triangle>(tone);
    case Waveform::Noise:
      return AddTone<Waveform::Noise>(tone);
  }
}

template <Waveform W>
void Synth::AddTone(const Tone& tone) {
  const auto size = static_cast<std::int64_t>(buffer_.size());
  if (size == 0 || tone.length <= 0 || tone.gain == 0) return;
  const float rate = static_cast<float>(rate_);
  const float invRate = 1.0f / rate;
  const double invRateD = 1.0 / rate_;
  const auto first = static_cast<std::int64_t>(std::llround(static_cast<double>(tone.start) * rate_));
  auto count = static_cast<std::int64_t>(std::llround(static_cast<double>(tone.length) * rate_));
  const auto pre = static_cast<std::int64_t>(std::llround(static_cast<double>(std::max(0.0f, tone.preroll)) * rate_));
  if (!wrap_ && (first >= size || first + count <= 0)) return;
  const std::int64_t fullCount = count;
  if (!wrap_) count = std::min(count, size - first);  // nothing past the end is heard

  const double f0 = std::max(0.0f, tone.frequency);
  const double f1 = tone.frequencyEnd > 0 ? tone.frequencyEnd : f0;
  const bool expPitch = tone.sweep == SweepShape::Exponential && f0 > 0;
  ExpSweep pitchExp(f0, f1, fullCount);
  double pitchLin = f0;
  const double pitchStep = fullCount > 0 ? (f1 - f0) / static_cast<double>(fullCount) : 0.0;

  const bool filtered = tone.filter != FilterMode::None;
  ExpSweep cut(tone.cutoff, tone.cutoffEnd > 0 ? tone.cutoffEnd : tone.cutoff, fullCount);
  const double cutStep = std::pow(cut.factor, kBlock);
  Svf svf;
  if (filtered) svf.Set(static_cast<float>(cut.value), tone.resonance, rate);
  const float duty = std::clamp(tone.duty, 0.01f, 0.99f);
  const bool vibrato = tone.vibratoDepth != 0, tremolo = tone.tremoloDepth != 0;
  double phase = 0;

  // Preroll: the oscillator and filter run at the start pitch, unheard, so a loop's first sample
  // carries the settled state. Vibrato runs too, so its phase lines up at t = 0.
  // Low-frequency oscillators as phase accumulators, starting where t = -preroll puts them.
  const double vibratoInc = tone.vibratoRate * invRateD, tremoloInc = tone.tremoloRate * invRateD;
  double vibratoPhase = Fraction(-static_cast<double>(pre) * vibratoInc), tremoloPhase = 0;
  for (std::int64_t i = -pre; i < 0; ++i) {
    double f = f0;
    if (vibrato) {
      f *= 1.0 + tone.vibratoDepth * FastSin(static_cast<float>(vibratoPhase));
      vibratoPhase = Wrap(vibratoPhase + vibratoInc);
    }
    const double inc = std::clamp(f * invRateD, 0.0, 0.5);  // up to Nyquist, never backwards
    const float s = Oscillate<W>(static_cast<float>(phase), static_cast<float>(inc), duty);
    if (filtered) svf.Process(s, tone.filter);
    phase += inc;
    phase = Wrap(phase);
  }

  // Where sample 0 of the tone lands; a wrapped buffer takes every index modulo its size.
  std::int64_t at = first;
  if (wrap_) at = ((at % size) + size) % size;
  float* out = buffer_.data();

  // The envelope is evaluated at block edges and ramped linearly in between.
  float levelEnd = tone.envelope.LevelAt(0, tone.length);
  for (std::int64_t block = 0; block < count; block += kBlock) {
    const std::int64_t blockEnd = std::min(count, block + kBlock);
    const float levelStart = levelEnd;
    levelEnd = tone.envelope.LevelAt(static_cast<float>(blockEnd) * invRate, tone.length);
    const float levelStep = (levelEnd - levelStart) / static_cast<float>(blockEnd - block);
    float level = levelStart * tone.gain;
    const float step = levelStep * tone.gain;
    for (std::int64_t i = block; i < blockEnd; ++i, level += step) {
      double f;
      if (expPitch) {
        f = pitchExp.value;
        pitchExp.value *= pitchExp.factor;
      } else {
        f = pitchLin;
        pitchLin += pitchStep;
      }
      if (vibrato) {
        f *= 1.0 + tone.vibratoDepth * FastSin(static_cast<float>(vibratoPhase));
        vibratoPhase = Wrap(vibratoPhase + vibratoInc);
      }
      const double inc = std::clamp(f * invRateD, 0.0, 0.5);  // up to Nyquist, never backwards
      float s = Oscillate<W>(static_cast<float>(phase), static_cast<float>(inc), duty);
      phase += inc;
      phase = Wrap(phase);
      if (filtered) s = svf.Process(s, tone.filter);
      float gain = level;
      if (tremolo) {
        // Dips from full level by the depth: 1 - depth * (1 - cos) / 2.
        gain *= 1.0f - tone.tremoloDepth * 0.5f * (1.0f - FastSin(static_cast<float>(Wrap(tremoloPhase + 0.25))));
        tremoloPhase = Wrap(tremoloPhase + tremoloInc);
      }

      if (at >= 0) out[at] += s * gain;  // before the buffer (negative start) nothing is written
      if (++at == size && wrap_) at = 0;
    }
    if (filtered) {
      cut.value *= cutStep;
      svf.Set(static_cast<float>(cut.value), tone.resonance, rate);
    }
  }
}

void Synth::Filter(FilterMode mode, float cutoff, float cutoffEnd, float resonance) {
  if (mode == FilterMode::None || buffer_.empty()) return;
  const auto n = static_cast<std::int64_t>(buffer_.size());
  const float rate = static_cast<float>(rate_);
  auto pass = [&](Svf svf, bool write) {
    ExpSweep cut(cutoff, cutoffEnd > 0 ? cutoffEnd : cutoff, n);
    const double step = std::pow(cut.factor, kBlock);
    svf.Set(static_cast<float>(cut.value), resonance, rate);
    for (std::int64_t i = 0; i < n; ++i) {
      const float y = svf.Process(buffer_[static_cast<std::size_t>(i)], mode);
      if (write) buffer_[static_cast<std::size_t>(i)] = y;
      if ((i + 1) % kBlock == 0) {
        cut.value *= step;
        svf.Set(static_cast<float>(cut.value), resonance, rate);
      }
    }
    return svf;
  };
  // A loop settles the filter on one silent lap first, so the seam carries its steady state.
  pass(wrap_ ? pass(Svf{}, false) : Svf{}, true);
}

void Synth::Normalize(float peak) {
  float largest = 0;
  for (float s : buffer_) largest = std::max(largest, std::fabs(s));
  if (largest <= 0) return;
  const float scale = peak / largest;
  for (float& s : buffer_) s *= scale;
}

void Synth::Scale(float factor) {
  for (float& s : buffer_) s *= factor;
}

void Synth::Saturate(float drive) {
  if (drive <= 0) return;
  const float norm = 1.0f / std::tanh(drive);
  for (float& s : buffer_) s = std::tanh(drive * s) * norm;
}

AudioClip Synth::Build(std::string name) {
  AudioClip clip(std::move(name), std::move(buffer_), 1, rate_);
  buffer_.clear();
  return clip;
}

}  // namespace starvane
