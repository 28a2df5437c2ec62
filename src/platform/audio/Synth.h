#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace starvane {

/// Oscillator shapes (square and saw are band-limited with PolyBLEP).
enum class Waveform { Sine, Square, Saw, Triangle, Noise };

/// How a sweep moves between its two values.
enum class SweepShape { Linear, Exponential };

/// Filter applied to one tone (state-variable filter, stable at every cutoff).
enum class FilterMode { None, LowPass, BandPass, HighPass };

/// Attack-decay-sustain-release envelope: times in seconds, sustain as a level 0..1. The release
/// ends with the tone, so it takes the last `release` seconds of the tone's length (at most half).
struct Adsr {
  float attack = 0.002f;  ///< rise from 0 to 1
  float decay = 0.0f;     ///< fall from 1 to the sustain level
  float sustain = 1.0f;   ///< level held until the release
  float release = 0.01f;  ///< fall to 0 at the end of the tone

  /// The level `t` seconds into a tone of `length` seconds.
  float LevelAt(float t, float length) const;
};

/// One sound event: an oscillator with a pitch sweep, an envelope, an optional swept filter,
/// vibrato and tremolo.
struct Tone {
  Waveform wave = Waveform::Sine;              ///< oscillator
  float start = 0;                             ///< seconds into the clip
  float length = 0.1f;                         ///< seconds, release included
  float frequency = 440;                       ///< Hz at the start
  float frequencyEnd = 0;                      ///< Hz at the end; 0 keeps `frequency`
  SweepShape sweep = SweepShape::Exponential;  ///< pitch sweep shape
  float duty = 0.5f;                           ///< pulse width of the square wave
  float gain = 1;                              ///< linear level
  Adsr envelope;                               ///< amplitude envelope
  FilterMode filter = FilterMode::None;        ///< tone filter
  float cutoff = 1000;                         ///< filter frequency at the start, Hz
  float cutoffEnd = 0;                         ///< filter frequency at the end; 0 keeps `cutoff` (always exponential)
  float resonance = 0.707f;                    ///< filter Q
  float vibratoRate = 0;                       ///< Hz
  float vibratoDepth = 0;                      ///< fraction of the frequency
  float tremoloRate = 0;                       ///< Hz
  float tremoloDepth = 0;                      ///< fraction of the level, 0..1
  float preroll = 0;                           ///< seconds the oscillator and filter run silently first (settles loops)
};

/// Builds one clip by mixing tones into a mono buffer. Deterministic: the same tones in the same
/// order with the same seed give the same samples.
class Synth {
 public:
  /// A buffer of `seconds`; with `wrap` tones that run past the end continue at the start, so the
  /// clip loops without a seam.
  explicit Synth(float seconds, std::uint32_t seed = 1, bool wrap = false,
                 int sampleRate = AudioClip::kDefaultSampleRate);

  /// Mixes one tone in.
  void Add(const Tone& tone);
  /// A swept filter over the whole buffer so far.
  void Filter(FilterMode mode, float cutoff, float cutoffEnd = 0, float resonance = 0.707f);
  /// Scales the buffer so its largest sample is `peak` (a silent buffer stays silent).
  void Normalize(float peak);
  /// Multiplies every sample by `factor`.
  void Scale(float factor);
  /// Soft saturation (tanh) with a drive factor, for grit.
  void Saturate(float drive);

  /// Frames per second.
  int SampleRate() const { return rate_; }
  /// The mixed samples.
  const std::vector<float>& Samples() const { return buffer_; }
  /// The clip; the synth is empty afterwards.
  AudioClip Build(std::string name);

 private:
  float NextNoise();
  template <Waveform W>
  float Oscillate(float phase, float dt, float duty);
  template <Waveform W>
  void AddTone(const Tone& tone);

  std::vector<float> buffer_;
  int rate_;
  bool wrap_;
  std::uint32_t noise_;
};

}  // namespace starvane
