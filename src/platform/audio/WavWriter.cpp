/*
 * Converts float stereo samples to 16-bit PCM and writes them to a file behind a 44-byte WAV
 * header. Open writes a header for zero frames, Append adds sample data after it, and WriteHeader
 * later overwrites it in place using the running frame count. A failed write clears ok_, which
 * turns later Append calls into no-ops. Append must come before Finish, which releases the file.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/services/Files.h"

namespace starvane {
namespace {

constexpr std::size_t kHeaderBytes = 44;
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
// A RIFF size is 32 bits: past this the header stays at its largest and the data goes on.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

// Stores the low byte first whatever the host's byte order, as WAV requires.
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, static_cast<std::uint16_t>(v));
  Put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

std::unique_ptr<WavWriter> WavWriter::Open(const std::string& path, int sampleRate, std::string* error) {
  std::unique_ptr<OutputFile> file = OutputFile::Open(path, error);
  if (!file) return nullptr;
  std::unique_ptr<WavWriter> w(new WavWriter(std::move(file), sampleRate));
  if (!w->WriteHeader(false)) {
    if (error) *error = "cannot write " + path;
    return nullptr;
  }
  return w;
}

WavWriter::WavWriter(std::unique_ptr<OutputFile> file, int rate) : file_(std::move(file)), rate_(rate) {}

WavWriter::~WavWriter() { Finish(); }

bool WavWriter::WriteHeader(bool rewrite) {
  const std::uint64_t data = std::min(frames_ * kChannels * kBytesPerSample, kMaxDataBytes);
  std::uint8_t h[kHeaderBytes];
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own 8-byte prefix: 48000 frames give 192000 data bytes and 192036
  // here.
  Put32(h + 4, static_cast<std::uint32_t>(data + kHeaderBytes - 8));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // integer PCM
  Put16(h + 22, kChannels);
  Put32(h + 24, static_cast<std::uint32_t>(rate_));
  Put32(h + 28, static_cast<std::uint32_t>(rate_ * kChannels * kBytesPerSample));
  Put16(h + 32, kChannels * kBytesPerSample);
  Put16(h + 34, 8 * kBytesPerSample);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, static_cast<std::uint32_t>(data));
  return rewrite ? file_->WriteAt(0, h, sizeof h) : file_->Append(h, sizeof h);
}

void WavWriter::Append(const float* stereo, std::size_t frames) {
  if (!ok_ || frames == 0) return;
  const std::size_t n = frames * kChannels;
  if (pcm_.size() < n * kBytesPerSample) pcm_.resize(n * kBytesPerSample);
  for (std::size_t i = 0; i < n; ++i) {
    // NaN and infinities become silence; clamping keeps the scaled value within ±32767, so the
    // 16-bit cast cannot overflow.
    const float s = std::isfinite(stereo[i]) ? std::clamp(stereo[i], -1.0f, 1.0f) : 0.0f;
    Put16(pcm_.data() + i * kBytesPerSample,
          static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
  }
  ok_ = file_->Append(pcm_.data(), n * kBytesPerSample);
  frames_ += frames;
  sinceHeader_ += frames;
  if (sinceHeader_ >= static_cast<std::uint64_t>(rate_)) {
    sinceHeader_ = 0;
    ok_ = ok_ && WriteHeader(true);
  }
}

bool WavWriter::Finish() {
  // A repeated call, such as the destructor's after an explicit Finish, just returns the stored
  // result.
  if (!file_) return ok_;
  // WriteHeader stands first so that the sizes are still written after an earlier failure.
  ok_ = WriteHeader(true) && ok_;
  file_.reset();
  return ok_;
}

}  // namespace starvane
