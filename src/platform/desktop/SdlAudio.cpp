#include "platform/desktop/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/Log.h"

namespace starvane {
namespace {

int MixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

// The master bus: the mix runs in float so that sums above full scale survive until here, then a
// stereo-linked peak limiter with instant attack holds every sample under the ceiling and releases
// slowly enough not to pump. Loud moments get quieter instead of square.
class Limiter {
 public:
  static constexpr float kCeiling = 0.89f;  // -1 dBFS
  static constexpr float kPreGain = 0.9f;   // headroom so the limiter rests in quiet passages

  void Configure(int rate, int channels) {
    channels_ = std::max(1, channels);
    release_ = 1.0f - std::exp(-1.0f / (0.18f * static_cast<float>(std::max(rate, 1))));
  }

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

 private:
  int channels_ = 2;
  float release_ = 1e-4f;
  float gain_ = 1;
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
  }

 protected:
  void OnVoiceStarted(int index, const AudioVoice& voice) override {
    if (!open_ || !voice.clip) return;
    Mix_Chunk* chunk = ChunkFor(*voice.clip, voice.pitch);
    if (!chunk) return;
    Mix_Volume(index, MixVolume(EffectiveGain(voice)));
    // Balance, not equal power: a centred sound keeps its level, a side one fades the far ear.
    const float pan = voice.pan;
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(index, left, right);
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
    static_cast<SdlAudioSystem*>(self)->limiter_.Process(reinterpret_cast<float*>(stream),
                                                         static_cast<std::size_t>(len) / sizeof(float));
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
};

}  // namespace

std::unique_ptr<EngineSystem> CreateSdlAudioSystem() { return std::make_unique<SdlAudioSystem>(); }

}  // namespace starvane
