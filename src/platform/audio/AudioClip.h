#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace starvane {

/// A sound in memory: interleaved float PCM (mono or stereo) at a fixed rate, with a name.
/// Clips are immutable once made; backends cache their own converted copy by `Serial()`.
class AudioClip {
 public:
  /// The rate every synthesised clip uses.
  static constexpr int kDefaultSampleRate = 44100;

  /// Takes interleaved samples. Channels outside 1..2 count as mono, a rate <= 0 as the default,
  /// a trailing partial frame is dropped and non-finite samples become 0; all are clamped to [-1, 1].
  AudioClip(std::string name, std::vector<float> samples, int channels = 1, int sampleRate = kDefaultSampleRate);
  /// A clip from 16-bit PCM (interleaved, `count` samples in all).
  static AudioClip FromInt16(std::string name, const std::int16_t* data, std::size_t count, int channels = 1,
                             int sampleRate = kDefaultSampleRate);
  /// Moves the samples and the identity; the source is left empty with serial 0.
  AudioClip(AudioClip&& other) noexcept;
  /// Moves the samples and the identity; the source is left empty with serial 0.
  AudioClip& operator=(AudioClip&& other) noexcept;
  /// Not copyable: two clips with one serial would share a backend cache entry.
  AudioClip(const AudioClip&) = delete;
  /// Not copyable.
  AudioClip& operator=(const AudioClip&) = delete;

  /// The clip's name.
  const std::string& Name() const { return name_; }
  /// Length in seconds at normal pitch.
  float Length() const { return static_cast<float>(static_cast<double>(FrameCount()) / sampleRate_); }
  /// Number of sample frames (one sample per channel each).
  std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  /// 1 (mono) or 2 (stereo).
  int Channels() const { return channels_; }
  /// Frames per second.
  int SampleRate() const { return sampleRate_; }
  /// Interleaved samples in [-1, 1].
  const std::vector<float>& Samples() const { return samples_; }
  /// Largest absolute sample.
  float Peak() const { return peak_; }
  /// Identity unique among all clips made in this program (0 for a moved-from clip).
  std::uint64_t Serial() const { return serial_; }

 private:
  std::string name_;
  std::vector<float> samples_;
  int channels_ = 1;
  int sampleRate_ = kDefaultSampleRate;
  std::uint64_t serial_ = 0;
  float peak_ = 0;
};

/// Named clips with stable addresses: components keep plain `const AudioClip*` pointers to them,
/// so a library must outlive every user (the shared one lives for the whole program).
class AudioLibrary {
 public:
  /// An empty library.
  AudioLibrary() = default;
  /// Not copyable: users hold pointers into it.
  AudioLibrary(const AudioLibrary&) = delete;
  /// Not copyable.
  AudioLibrary& operator=(const AudioLibrary&) = delete;

  /// The program-wide library the game's content fills once.
  static AudioLibrary& Shared();

  /// Stores a clip; nullptr (and nothing changes) when a clip of that name is already there,
  /// because replacing it would leave users with a dangling pointer.
  const AudioClip* Add(AudioClip clip);
  /// Moves the clips of `other` whose names this library lacks into it; they keep their
  /// addresses, so pointers into `other` stay valid. The rest stay in `other`.
  void Adopt(AudioLibrary& other);
  /// The clip of that name, or nullptr.
  const AudioClip* Find(std::string_view name) const;
  /// Number of clips.
  std::size_t Size() const { return clips_.size(); }
  /// Clip by insertion index.
  const AudioClip& At(std::size_t index) const { return *clips_[index]; }

 private:
  std::vector<std::unique_ptr<AudioClip>> clips_;
};

}  // namespace starvane
