/*
 * Models playback as a fixed table of voices timed against a clock that only BeginFrame moves.
 * Play fills a slot and works out its end time; a voice then counts as sounding until the clock
 * reaches that end, and Release frees the slot and tells the owning source once nothing of it
 * sounds. Loudness is derived on demand from voice gain, bus, listener and duck, so a change to
 * any of them has to be pushed to the backend through OnVoiceGain. When the backend does not
 * record its own output, each frame is mixed here from the same table before the clock advances.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavWriter.h"

namespace starvane {
namespace {

bool SameId(ObjectId a, ObjectId b) { return a.index == b.index && a.generation == b.generation; }

// Infinity becomes 0 like NaN, not 1, so a broken level is silent instead of full.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// During base destruction the virtual call inside StopRecording reaches only the base hook. A
// backend that must hand over its last output has to stop the recording in its own destructor.
AudioSystem::~AudioSystem() { StopRecording(); }

AudioSystem* AudioSystem::Current() { return Engine::Exists() ? Engine::Get().GetSystem<AudioSystem>() : nullptr; }

AudioVoiceId AudioSystem::Play(const AudioPlayRequest& request) {
  RetireFinished();
  // Counted before any Record call, because Record derives its ring slot from requests_ - 1.
  ++requests_;
  const float scale = std::isfinite(request.volumeScale) ? std::max(0.0f, request.volumeScale) : 0.0f;
  AudioPlayRecord record;
  record.clip = request.clip;
  // The scale may exceed 1, but the product may not: volume 0.5 at scale 3 gives 1. The unclamped
  // scale stays in the voice, so a later volume of 0.2 gives 0.6.
  record.gain = Clamp01(Clamp01(request.volume) * scale);
  record.pitch = std::isfinite(request.pitch) ? std::clamp(request.pitch, 0.25f, 4.0f) : 1.0f;
  record.loop = request.loop;
  record.oneShot = request.oneShot;
  record.owner = request.owner;
  record.clock = clock_;
  record.frame = frame_;
  // Logged with `started` false, but not counted as dropped, which is kept for a full table.
  if (!request.clip || request.clip->FrameCount() == 0) {
    Record(record);
    return {};
  }

  // A free slot, searched round-robin so a slot that just finished rests before reuse.
  int slot = -1;
  for (int k = 0; k < kMaxVoices; ++k) {
    const int i = (nextSlot_ + k) % kMaxVoices;
    if (!voices_[static_cast<std::size_t>(i)].active) {
      slot = i;
      break;
    }
  }
  // With a full table the non-looping voice with the smallest start time is taken; on a tie the
  // lower slot wins.
  if (slot < 0) {
    double oldest = 0;
    for (int i = 0; i < kMaxVoices; ++i) {
      const AudioVoice& v = voices_[static_cast<std::size_t>(i)];
      if (!v.loop && (slot < 0 || v.start < oldest)) {
        slot = i;
        oldest = v.start;
      }
    }
    if (slot < 0) {
      ++dropped_;
      Record(record);
      return {};
    }
    ++stolen_;
    // Must run before the slot is overwritten, since it reads the old owner to tell that source it
    // may have finished.
    Release(slot, false);  // the backend's start replaces the channel
  }
  nextSlot_ = (slot + 1) % kMaxVoices;

  AudioVoice& v = voices_[static_cast<std::size_t>(slot)];
  v.clip = request.clip;
  v.scale = scale;
  v.gain = record.gain;
  v.pitch = record.pitch;
  v.loop = request.loop;
  v.oneShot = request.oneShot;
  v.active = true;
  v.start = clock_;
  // 48000 frames at 24000 Hz and pitch 2 last 48000 / 24000 / 2 = 1 second.
  v.end = clock_ + static_cast<double>(request.clip->FrameCount()) / request.clip->SampleRate() / v.pitch;
  v.owner = request.owner;
  v.bus = request.bus;
  v.pan = std::isfinite(request.pan) ? std::clamp(request.pan, -1.0f, 1.0f) : 0.0f;
  // Makes handles to the slot's earlier voices stale, so a late Stop cannot cut off the new one.
  ++v.generation;
  record.started = true;
  Record(record);
  // A loud effect pushes the music down instead of stacking on top of it.
  if (v.bus == AudioBus::Effects && request.clip->Peak() * v.gain >= kDuckTrigger && duck_ > kDuckDepth) {
    // Only ever lowers the level; a deeper duck from DuckMusic stays. The hold time is left alone,
    // so recovery starts with the next frame unless a hold is running.
    duck_ = kDuckDepth;
    RefreshGains(true);
  }
  OnVoiceStarted(slot, v);
  return {slot, v.generation};
}

// Does not notify the source: AudioSource::Play stops its previous voice this way, and a notice
// there could destroy the object just before it plays again.
void AudioSystem::Stop(AudioVoiceId voice) {
  if (!voice.Valid() || voice.index >= kMaxVoices) return;
  AudioVoice& v = voices_[static_cast<std::size_t>(voice.index)];
  if (!v.active || v.generation != voice.generation) return;
  v.active = false;
  OnVoiceStopped(voice.index);
}

void AudioSystem::StopOwner(ObjectId owner) {
  // The null id marks voices without a source; without this check they would all match each other.
  if (owner.generation == 0) return;
  for (int i = 0; i < kMaxVoices; ++i) {
    AudioVoice& v = voices_[static_cast<std::size_t>(i)];
    if (v.active && SameId(v.owner, owner)) {
      v.active = false;
      OnVoiceStopped(i);
    }
  }
}

void AudioSystem::StopAll() {
  for (int i = 0; i < kMaxVoices; ++i) {
    AudioVoice& v = voices_[static_cast<std::size_t>(i)];
    if (v.active) {
      v.active = false;
      OnVoiceStopped(i);
    }
  }
}

bool AudioSystem::IsPlaying(AudioVoiceId voice) const {
  if (!voice.Valid() || voice.index >= kMaxVoices) return false;
  const AudioVoice& v = voices_[static_cast<std::size_t>(voice.index)];
  // Sounding also tests the clock, so a voice past its end reads as silent even before it is
  // retired.
  return v.generation == voice.generation && Sounding(v);
}

bool AudioSystem::IsOwnerPlaying(ObjectId owner) const {
  if (owner.generation == 0) return false;
  for (const AudioVoice& v : voices_)
    if (SameId(v.owner, owner) && Sounding(v)) return true;
  return false;
}

void AudioSystem::SetOwnerVolume(ObjectId owner, float volume) {
  if (owner.generation == 0) return;
  const float vol = Clamp01(volume);
  for (int i = 0; i < kMaxVoices; ++i) {
    AudioVoice& v = voices_[static_cast<std::size_t>(i)];
    if (v.active && SameId(v.owner, owner)) {
      v.gain = Clamp01(vol * v.scale);
      OnVoiceGain(i, EffectiveGain(v));
    }
  }
}

int AudioSystem::PlayingCount() const {
  int n = 0;
  for (const AudioVoice& v : voices_) n += Sounding(v) ? 1 : 0;
  return n;
}

int AudioSystem::PlayingCount(const AudioClip* clip) const {
  int n = 0;
  for (const AudioVoice& v : voices_) n += (Sounding(v) && v.clip == clip) ? 1 : 0;
  return n;
}

const AudioPlayRecord* AudioSystem::RecentPlay(std::size_t back) const {
  // The second test also keeps the unsigned subtraction below from wrapping. After 70 requests,
  // `back` 0 reads slot 69 % 64 = 5, where Record put the latest.
  if (back >= kLogSize || back >= requests_) return nullptr;
  return &log_[static_cast<std::size_t>((requests_ - 1 - back) % kLogSize)];
}

void AudioSystem::Preload(const AudioLibrary& library) {
  for (std::size_t i = 0; i < library.Size(); ++i) Preload(library.At(i));
}

void AudioSystem::DuckMusic(float depth, float holdSeconds) {
  const float d = Clamp01(depth);
  if (d < duck_) {
    duck_ = d;
    RefreshGains(true);
  }
  // Holds do not add up; the longer remaining one wins. A shallower request can thus prolong a
  // deeper duck: at 0.4, a call with depth 0.6 and 2 seconds keeps 0.4 for 2 seconds.
  if (std::isfinite(holdSeconds)) duckHold_ = std::max(duckHold_, holdSeconds);
}

float AudioSystem::BusLevel(AudioBus bus) const {
  const float listener = AudioListener::Volume();
  const float own = BusVolume(bus);
  if (bus == AudioBus::Effects) return listener * own;
  // The floor applies before the music's own volume and the duck: listener 0.2, own volume 1 and
  // duck 0.4 give 0.6 * 1 * 0.4 = 0.24. A listener at 0 still mutes music.
  return (listener <= 0.0f ? 0.0f : std::max(listener, kMusicFloor)) * own * duck_;
}

void AudioSystem::SetBusVolume(AudioBus bus, float volume) {
  float& now = busVolume_[static_cast<std::size_t>(bus)];
  volume = Clamp01(volume);
  if (now == volume) return;
  now = volume;
  RefreshGains(bus == AudioBus::Music);
}

float AudioSystem::EffectiveGain(const AudioVoice& voice) const { return Clamp01(voice.gain * BusLevel(voice.bus)); }

void AudioSystem::ListenerVolumeChanged(float volume) {
  OnListenerVolume(volume);
  RefreshGains(false);
}

void AudioSystem::RefreshGains(bool musicOnly) {
  for (int i = 0; i < kMaxVoices; ++i) {
    const AudioVoice& v = voices_[static_cast<std::size_t>(i)];
    if (v.active && (!musicOnly || v.bus == AudioBus::Music)) OnVoiceGain(i, EffectiveGain(v));
  }
}

void AudioSystem::BeginFrame(Engine& engine) {
  const float dt = engine.UnscaledDeltaTime();
  // Mixed before the clock moves and voices retire, so a sound ending within this frame still gets
  // its tail recorded.
  if (recording_ && !RecordsOwnOutput()) MixForRecording(dt);
  clock_ += dt;
  frame_ = engine.FrameCount();
  RetireFinished();
  if (duckHold_ > 0) {
    // Once the hold has run out, each frame closes a share of the gap to 1 that depends on elapsed
    // time, not frame rate: 0.45 seconds after 0.4 the level is about 0.78.
    duckHold_ -= std::max(dt, 0.0f);
  } else if (duck_ < 1.0f) {
    // Real time, like playback: the music comes back while the game is paused too.
    duck_ += (1.0f - duck_) * (1.0f - std::exp(-std::max(dt, 0.0f) / kDuckRelease));
    if (duck_ > 0.97f) duck_ = 1.0f;  // the last quarter decibel is inaudible
    RefreshGains(true);
  }
}

void AudioSystem::RetireFinished() {
  for (int i = 0; i < kMaxVoices; ++i) {
    const AudioVoice& v = voices_[static_cast<std::size_t>(i)];
    if (v.active && Ended(v)) Release(i, false);
  }
}

void AudioSystem::Release(int index, bool tellBackend) {
  AudioVoice& v = voices_[static_cast<std::size_t>(index)];
  // Cleared first, or the voice being released could still count as sounding for its owner and
  // suppress the notice.
  v.active = false;
  if (tellBackend) OnVoiceStopped(index);
  if (v.owner.generation == 0 || IsOwnerPlaying(v.owner)) return;
  if (auto* source = FastCast<AudioSource>(ObjectRegistry::Resolve(v.owner))) source->FinishedPlaying();
}

void AudioSystem::Record(const AudioPlayRecord& record) {
  log_[static_cast<std::size_t>((requests_ - 1) % kLogSize)] = record;
}

// Recording

int AudioSystem::OutputRate() const { return AudioClip::kDefaultSampleRate; }

bool AudioSystem::StartRecording(const std::string& path, std::string& error) {
  // Ends a running recording even if opening the new path then fails.
  StopRecording();
  const int rate = OutputRate();
  recording_ = WavWriter::Open(path, rate, &error);
  if (!recording_) return false;
  recordLimiter_ = Limiter{};
  recordLimiter_.Configure(rate, 2);
  mixScratch_.assign(static_cast<std::size_t>(rate), 0.0f);  // half a second of stereo; longer frames grow it
  // Starts at the current clock, so time before the recording is not mixed into it.
  mixedFrames_ = std::llround(clock_ * rate);
  OnRecordingChanged(true);
  return true;
}

bool AudioSystem::StopRecording() {
  if (!recording_) return true;
  // Called while the writer is still open, so a backend can pass its remaining output through
  // RecordOutput.
  OnRecordingChanged(false);
  const bool ok = recording_->Finish();
  recording_.reset();
  return ok;
}

void AudioSystem::RecordOutput(const float* stereo, std::size_t frames) {
  if (recording_) recording_->Append(stereo, frames);
}

void AudioSystem::PanGains(float pan, float& left, float& right) {
  const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  // Pan 0.5 gives left 0.5 and right 1; neither side is ever boosted.
  left = std::min(1.0f, 1.0f - p);
  right = std::min(1.0f, 1.0f + p);
}

void AudioSystem::MixForRecording(double dt) {
  const int rate = recording_->SampleRate();
  // Rounds the absolute position, not the frame's length, so errors do not pile up: at rate 1000,
  // frames of 0.0016 seconds end at 2, 3 and 5, yielding 2, 1 and 2 samples per channel.
  const std::int64_t target = std::llround((clock_ + std::max(0.0, dt)) * rate);
  const std::int64_t frames = target - mixedFrames_;
  if (frames <= 0) return;
  const auto n = static_cast<std::size_t>(frames);
  if (mixScratch_.size() < 2 * n) mixScratch_.resize(2 * n);
  // MixVoices adds to the buffer, so the previous frame's mix must be cleared.
  std::fill(mixScratch_.begin(), mixScratch_.begin() + static_cast<std::ptrdiff_t>(2 * n), 0.0f);
  MixVoices(static_cast<double>(mixedFrames_) / rate, rate, n, mixScratch_.data());
  recordLimiter_.Process(mixScratch_.data(), 2 * n);
  recording_->Append(mixScratch_.data(), n);
  mixedFrames_ = target;
}

void AudioSystem::MixVoices(double from, int rate, std::size_t frames, float* out) const {
  if (rate <= 0) return;
  for (const AudioVoice& v : voices_) {
    if (!v.active || !v.clip || v.clip->FrameCount() == 0) continue;
    const float gain = EffectiveGain(v);
    if (gain <= 0) continue;
    float left, right;
    PanGains(v.pan, left, right);
    left *= gain;
    right *= gain;
    const AudioClip& clip = *v.clip;
    const std::vector<float>& pcm = clip.Samples();
    const auto length = static_cast<double>(clip.FrameCount());
    const auto last = clip.FrameCount() - 1;
    const bool stereo = clip.Channels() == 2;
    const double step = clip.SampleRate() * static_cast<double>(v.pitch) / rate;
    // Position in clip frames at `from`. It is negative when the voice starts later, and the loop
    // leaves those output frames untouched.
    double pos = (from - v.start) * clip.SampleRate() * static_cast<double>(v.pitch);
    for (std::size_t i = 0; i < frames; ++i, pos += step) {
      if (pos < 0) continue;
      double p = pos;
      if (v.loop) {
        p = std::fmod(p, length);
      } else if (p >= length) {
        break;
      }
      const auto a = static_cast<std::size_t>(p);
      // At the last frame a loop blends towards its first, keeping the seam smooth; other clips
      // repeat the last frame instead of reading past the end.
      const std::size_t b = a < last ? a + 1 : (v.loop ? 0 : a);
      // Weight of the next frame: position 10.25 takes 75% of frame 10 and 25% of frame 11.
      const auto f = static_cast<float>(p - static_cast<double>(a));
      if (stereo) {
        out[2 * i] += (pcm[2 * a] + (pcm[2 * b] - pcm[2 * a]) * f) * left;
        out[2 * i + 1] += (pcm[2 * a + 1] + (pcm[2 * b + 1] - pcm[2 * a + 1]) * f) * right;
      } else {
        const float s = pcm[a] + (pcm[b] - pcm[a]) * f;
        out[2 * i] += s * left;
        out[2 * i + 1] += s * right;
      }
    }
  }
}

std::unique_ptr<AudioSystem> CreateHeadlessAudioSystem() { return std::make_unique<HeadlessAudioSystem>(); }

}  // namespace starvane
