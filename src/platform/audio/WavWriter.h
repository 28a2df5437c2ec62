#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace starvane {

class OutputFile;

/// Streams interleaved stereo float samples into a 16-bit PCM WAV file. The header's sizes are
/// brought up to date every second of sound and at Finish, so a program killed mid-recording still
/// leaves a playable file.
class WavWriter {
 public:
  /// Creates `path`; nullptr with the reason in `error`.
  static std::unique_ptr<WavWriter> Open(const std::string& path, int sampleRate, std::string* error);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  /// Appends `frames` stereo frames (2 samples each, clamped to [-1, 1]).
  void Append(const float* stereo, std::size_t frames);
  /// Writes the final sizes; false when any write failed.
  bool Finish();
  /// Frames written so far.
  std::uint64_t Frames() const { return frames_; }
  /// Frames per second.
  int SampleRate() const { return rate_; }

 private:
  WavWriter(std::unique_ptr<OutputFile> file, int rate);
  bool WriteHeader(bool rewrite);

  std::unique_ptr<OutputFile> file_;
  int rate_;
  std::uint64_t frames_ = 0;
  std::uint64_t sinceHeader_ = 0;
  bool ok_ = true;
  std::vector<std::uint8_t> pcm_;  // little-endian conversion buffer, grown to the largest block seen
};

}  // namespace starvane
