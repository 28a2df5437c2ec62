/*
 * Builds clips from raw samples and stores them by name. Both construction routes end in the
 * sanitising constructor, so the peak is measured on cleaned data. The library holds each clip
 * through its own heap allocation, and its name lookup guards both ways in, so names stay unique.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace starvane {
namespace {
// Starts at 1 so that 0 can mark a moved-from clip.
std::atomic<std::uint64_t> gNextSerial{1};  // clips may be made on a thread ahead of first use
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels == 2 ? 2 : 1),
      sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate),
      serial_(gNextSerial++) {
  // Five stereo samples become four, leaving two whole frames.
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
  for (float& s : samples_) {
    // The finite test comes first because clamp would let NaN through; infinities also become 0,
    // not full scale.
    s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    peak_ = std::max(peak_, std::fabs(s));
  }
}

AudioClip AudioClip::FromInt16(std::string name, const std::int16_t* data, std::size_t count, int channels,
                               int sampleRate) {
  std::vector<float> samples(data ? count : 0);
  // Dividing by 32768 maps -32768 to exactly -1, while 32767 lands just below 1.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(data[i]) / 32768.0f;
  return AudioClip(std::move(name), std::move(samples), channels, sampleRate);
}

AudioClip::AudioClip(AudioClip&& other) noexcept
    : name_(std::move(other.name_)),
      samples_(std::move(other.samples_)),
      channels_(other.channels_),
      sampleRate_(other.sampleRate_),
      serial_(std::exchange(other.serial_, 0)),
      peak_(std::exchange(other.peak_, 0.0f)) {
  other.samples_.clear();
}

AudioClip& AudioClip::operator=(AudioClip&& other) noexcept {
  // Without this test, a self-move would clear the clip's own samples.
  if (this != &other) {
    name_ = std::move(other.name_);
    samples_ = std::move(other.samples_);
    other.samples_.clear();
    channels_ = other.channels_;
    sampleRate_ = other.sampleRate_;
    serial_ = std::exchange(other.serial_, 0);
    peak_ = std::exchange(other.peak_, 0.0f);
  }
  return *this;
}

AudioLibrary& AudioLibrary::Shared() {
  static AudioLibrary library;
  return library;
}

const AudioClip* AudioLibrary::Add(AudioClip clip) {
  if (Find(clip.Name())) return nullptr;
  // Growing the vector moves only the owning pointers, so addresses already handed out stay valid.
  clips_.push_back(std::make_unique<AudioClip>(std::move(clip)));
  return clips_.back().get();
}

void AudioLibrary::Adopt(AudioLibrary& other) {
  std::vector<std::unique_ptr<AudioClip>> kept;
  for (auto& c : other.clips_) {
    // Passing the library itself is harmless: every name is found, so every clip is kept.
    if (Find(c->Name()))
      kept.push_back(std::move(c));
    else
      clips_.push_back(std::move(c));
  }
  other.clips_ = std::move(kept);
}

const AudioClip* AudioLibrary::Find(std::string_view name) const {
  for (const auto& c : clips_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

}  // namespace starvane
