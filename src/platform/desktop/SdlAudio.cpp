#include "platform/desktop/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Limiter.h"
#include "platform/services/Log.h"

namespace starvane {
namespace {

int MixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

// Carries the device's output from the audio thread to the main thread while recording: one
// writer (the post-mix hook), one reader (the frame), no locks. What does not fit is dropped.
class OutputRing {
 public:
  void Allocate(std::size_t samples) { data_.assign(samples, 0.0f); }
  void Push(const float* in, std::size_t n) {
    const std::size_t cap = data_.size(), head = head_.load(std::memory_order_relaxed);
    const std::size_t used = head - tail_.load(std::memory_order_acquire);
    if (cap == 0 || used + n > cap) return;
    for (std::size_t i = 0; i < n; ++i) data_[(head + i) % cap] = in[i];
    head_.store(head + n, std::memory_order_release);
  }
  // Hands what arrived to `sink` in at most two contiguous pieces.
  template <class Sink>
  void Drain(Sink&& sink) {
    const std::size_t cap = data_.size(), tail = tail_.load(std::memory_order_relaxed);
    const std::size_t n = head_.load(std::memory_order_acquire) - tail;
    if (cap == 0 || n == 0) return;
    const std::size_t at = tail % cap, first = std::min(n, cap - at);
    sink(data_.data() + at, first);
    if (first < n) sink(data_.data(), n - first);
    tail_.store(tail + n, std::memory_order_release);
  }

 private:
  std::vector<float> data_;
  std::atomic<std::size_t> head_{0}, tail_{0};
};

class SdlAudioSystem final : public AudioSystem {
 public:
  SdlAudioSystem() {
    chunks_.reserve(128);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Write("Audio unavailable, running silent: ", SDL_GetError());
      return;
    }
    sdlAudio_ = true;
    if (Mix_OpenAudio(AudioClip::kDefaultSampleRate, AUDIO_F32SYS, 2, 1024) != 0) {
      Log::Write("Audio unavailable, running silent: ", Mix_GetError());
      return;
    }
    if (Mix_QuerySpec(&frequency_, &format_, &channels_) == 0) {
      Log::Write("Audio unavailable, running silent: ", Mix_GetError());
      Mix_CloseAudio();
      return;
    }
    Mix_AllocateChannels(kMaxVoices);
    open_ = true;
    // The listener volume reaches each channel through its bus level, not the mixer's master.
    Mix_MasterVolume(MIX_MAX_VOLUME);
    if (format_ == AUDIO_F32SYS) {
      limiter_.Configure(frequency_, channels_);
      Mix_SetPostMix(&SdlAudioSystem::PostMix, this);
    } else {
      Log::Write("Audio: the device mixes in 16 bits, so loud moments may clip");
    }
  }

  ~SdlAudioSystem() override {
    StopRecording();  // while the hook still feeds it
    if (open_) {
      Mix_SetPostMix(nullptr, nullptr);
      Mix_HaltChannel(-1);
      for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.chunk);  // the samples stay ours
      chunks_.clear();
      Mix_CloseAudio();
    }
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool HasDevice() const override { return open_; }

  void Preload(const AudioClip& clip) override {
    if (open_) ChunkFor(clip, 1.0f);
  }

  void BeginFrame(Engine& engine) override {
    AudioSystem::BeginFrame(engine);
    // Convert clips the content added to the shared library before they are first played.
    const AudioLibrary& shared = AudioLibrary::Shared();
    if (open_ && shared.Size() != sharedSeen_) {
      for (std::size_t i = sharedSeen_; i < shared.Size(); ++i) ChunkFor(shared.At(i), 1.0f);
      sharedSeen_ = shared.Size();
    }
    if (tapping_.load(std::memory_order_relaxed)) DrainRecording();
  }

 protected:
  bool RecordsOwnOutput() const override { return open_ && format_ == AUDIO_F32SYS && channels_ == 2; }
  int OutputRate() const override { return RecordsOwnOutput() ? frequency_ : AudioSystem::OutputRate(); }
  void OnRecordingChanged(bool on) override {
    if (!RecordsOwnOutput()) return;
    if (on) {
      ring_.Allocate(static_cast<std::size_t>(frequency_) * 2 * 8);  // 8 s: a long load does not lose sound
      tapping_.store(true, std::memory_order_release);
      return;
    }
    // A hook call already past its check may still push a block; the ring outlives it unread.
    tapping_.store(false, std::memory_order_release);
    DrainRecording();
  }

  void OnVoiceStarted(int index, const AudioVoice& voice) override {
    if (!open_ || !voice.clip) return;
    Mix_Chunk* chunk = ChunkFor(*voice.clip, voice.pitch);
    if (!chunk) return;
    Mix_Volume(index, MixVolume(EffectiveGain(voice)));
    float left, right;
    PanGains(voice.pan, left, right);
    Mix_SetPanning(index, static_cast<Uint8>(std::lround(255.0f * left)),
                   static_cast<Uint8>(std::lround(255.0f * right)));
    if (Mix_PlayChannel(index, chunk, voice.loop ? -1 : 0) < 0) WarnOnce("Audio: a clip failed to play: ");
  }
  void OnVoiceStopped(int index) override {
    if (open_) Mix_HaltChannel(index);
  }
  void OnVoiceGain(int index, float gain) override {
    if (open_) Mix_Volume(index, MixVolume(gain));
  }

 private:
  struct Entry {
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> bytes;  // device-format samples the chunk points into
  };

  // The clip in the device format, resampled for a pitch other than 1 (speed and pitch change
  // together, as on a tape). Converted once per clip and pitch, then cached.
  Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch) {
    const auto pitchKey = static_cast<std::uint64_t>(std::lround(pitch * 1000.0f));  // 250..4000
    const std::uint64_t key = clip.Serial() * 4096u + pitchKey;
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.chunk;
    if (clip.Samples().empty()) return nullptr;

    const int sourceRate = static_cast<int>(std::lround(clip.SampleRate() * static_cast<double>(pitch)));
    SDL_AudioCVT cvt;
    const int need = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip.Channels()), sourceRate, format_,
                                       static_cast<Uint8>(channels_), frequency_);
    if (need < 0) {
      WarnOnce("Audio: a clip cannot be converted: ");
      return nullptr;
    }
    Entry& entry = chunks_[key];
    const std::size_t inBytes = clip.Samples().size() * sizeof(float);
    entry.bytes.resize(inBytes * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(entry.bytes.data(), clip.Samples().data(), inBytes);
    std::size_t outBytes = inBytes;
    if (need > 0) {
      cvt.buf = entry.bytes.data();
      cvt.len = static_cast<int>(inBytes);
      if (SDL_ConvertAudio(&cvt) != 0) {
        chunks_.erase(key);
        WarnOnce("Audio: a clip cannot be converted: ");
        return nullptr;
      }
      outBytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    entry.bytes.resize(outBytes);
    entry.bytes.shrink_to_fit();
    entry.chunk = Mix_QuickLoad_RAW(entry.bytes.data(), static_cast<Uint32>(entry.bytes.size()));
    if (!entry.chunk) {
      chunks_.erase(key);
      WarnOnce("Audio: a clip cannot be loaded: ");
      return nullptr;
    }
    return entry.chunk;
  }

  static void PostMix(void* self, Uint8* stream, int len) {
    if (len <= 0) return;
    auto* system = static_cast<SdlAudioSystem*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    const std::size_t count = static_cast<std::size_t>(len) / sizeof(float);
    system->limiter_.Process(samples, count);
    if (system->tapping_.load(std::memory_order_acquire)) system->ring_.Push(samples, count);
  }

  void DrainRecording() {
    ring_.Drain([this](const float* samples, std::size_t count) { RecordOutput(samples, count / 2); });
  }

  void WarnOnce(const char* what) {
    if (warned_) return;
    warned_ = true;
    Log::Write(what, SDL_GetError());
  }

  bool sdlAudio_ = false;
  bool open_ = false;
  bool warned_ = false;
  int frequency_ = AudioClip::kDefaultSampleRate;
  Uint16 format_ = AUDIO_S16SYS;
  int channels_ = 2;
  std::unordered_map<std::uint64_t, Entry> chunks_;
  std::size_t sharedSeen_ = 0;
  Limiter limiter_;  // touched only on the audio thread once the post-mix hook is set
  OutputRing ring_;
  std::atomic<bool> tapping_{false};
};

}  // namespace

std::unique_ptr<EngineSystem> CreateSdlAudioSystem() { return std::make_unique<SdlAudioSystem>(); }

}  // namespace starvane
