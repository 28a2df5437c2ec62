#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Limiter.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/Engine.h"

namespace starvane {

class AudioClip;
class AudioLibrary;

/// Handle of one voice; it reads as not playing once the voice ended or was reused.
struct AudioVoiceId {
  std::int32_t index = -1;       ///< voice slot, -1 for none
  std::uint32_t generation = 0;  ///< slot generation when the voice started
  /// Whether the handle names a voice at all.
  bool Valid() const { return index >= 0; }
};

/// Where a voice is mixed: effects follow the listener volume; music keeps a floor while the game
/// is turned down (so it carries through end screens) and ducks under loud effects.
enum class AudioBus : std::uint8_t { Effects, Music };

/// A request to play a clip.
struct AudioPlayRequest {
  const AudioClip* clip = nullptr;   ///< what to play; nothing plays without one
  float volume = 1;                  ///< the source's volume, 0..1
  float volumeScale = 1;             ///< one-shot scale on top of the volume, >= 0
  float pitch = 1;                   ///< playback speed factor, clamped to [0.25, 4]
  bool loop = false;                 ///< repeat until stopped
  bool oneShot = false;              ///< played with PlayOneShot (diagnostics)
  ObjectId owner{};                  ///< the AudioSource asking, or the null id
  AudioBus bus = AudioBus::Effects;  ///< mix bus
  float pan = 0;                     ///< stereo placement, -1 (left) to 1 (right)
};

/// One voice of the mixer as the model sees it.
struct AudioVoice {
  const AudioClip* clip = nullptr;   ///< playing clip
  float gain = 1;                    ///< volume × scale, clamped to 0..1
  float scale = 1;                   ///< one-shot scale kept for later volume changes
  float pitch = 1;                   ///< playback speed factor
  bool loop = false;                 ///< repeats until stopped
  bool oneShot = false;              ///< started by PlayOneShot
  bool active = false;               ///< slot in use
  double start = 0;                  ///< audio clock at start
  double end = 0;                    ///< audio clock at the natural end (unused when looping)
  ObjectId owner{};                  ///< the AudioSource, or the null id
  std::uint32_t generation = 0;      ///< bumped each time the slot starts a voice
  AudioBus bus = AudioBus::Effects;  ///< mix bus
  float pan = 0;                     ///< stereo placement, -1 to 1
};

/// One play request as the system received it (kept in a ring for tests and diagnostics).
struct AudioPlayRecord {
  const AudioClip* clip = nullptr;  ///< requested clip (may be null)
  float gain = 0;                   ///< effective gain
  float pitch = 1;                  ///< effective pitch
  bool loop = false;                ///< looped
  bool oneShot = false;             ///< through PlayOneShot
  bool started = false;             ///< a voice took it (false: no clip, empty clip or no free voice)
  ObjectId owner{};                 ///< the asking source
  double clock = 0;                 ///< audio clock of the request
  std::uint64_t frame = 0;          ///< engine frame of the request
};

/// The mixer model every backend shares: a fixed table of voices, an audio clock and a ring of the
/// latest play requests. It runs on real (unscaled) frame time, so sounds finish while the game is
/// paused at time scale 0, as they do on a device. Backends override the protected hooks to make
/// sound; the model itself plays nothing. Nothing here allocates after construction.
class AudioSystem : public EngineSystem {
 public:
  /// Voices (mixer channels) playing at once.
  static constexpr int kMaxVoices = 32;
  /// Play requests kept in the ring.
  static constexpr std::size_t kLogSize = 64;

  /// A model with every voice free and the clock at 0.
  AudioSystem() = default;
  /// Backends close their device here; a recording still running is finished.
  ~AudioSystem() override;

  /// The audio system of the current engine, or nullptr.
  static AudioSystem* Current();

  /// Starts a voice; when every voice is busy the oldest one that does not loop is taken over,
  /// and when all loop the request is dropped (invalid handle).
  AudioVoiceId Play(const AudioPlayRequest& request);
  /// Stops one voice early.
  void Stop(AudioVoiceId voice);
  /// Stops every voice of one source.
  void StopOwner(ObjectId owner);
  /// Stops every voice.
  void StopAll();
  /// Whether the voice is still sounding.
  bool IsPlaying(AudioVoiceId voice) const;
  /// Whether any voice of the source is still sounding.
  bool IsOwnerPlaying(ObjectId owner) const;
  /// Sets the volume of every voice of a source (each keeps its one-shot scale).
  void SetOwnerVolume(ObjectId owner, float volume);
  /// Voices sounding now.
  int PlayingCount() const;
  /// Voices sounding `clip` now.
  int PlayingCount(const AudioClip* clip) const;
  /// The voice in a slot (for backends and tests).
  const AudioVoice& Voice(int index) const { return voices_[static_cast<std::size_t>(index)]; }
  /// What a voice plays at after its bus: its gain times the bus level (and the duck for music).
  float EffectiveGain(const AudioVoice& voice) const;
  /// Level of a bus now, listener volume, the bus's own volume and ducking included.
  float BusLevel(AudioBus bus) const;
  /// The player's volume of one bus (0..1) under the listener's; every voice on it follows.
  void SetBusVolume(AudioBus bus, float volume);
  float BusVolume(AudioBus bus) const { return busVolume_[static_cast<std::size_t>(bus)]; }
  /// The music's duck factor now: 1 when nothing loud played lately.
  float Duck() const { return duck_; }
  /// Pushes the music down to `depth` (0..1) and holds it there for `holdSeconds` of real time
  /// before it recovers as after a loud effect (a deeper duck already running is kept).
  void DuckMusic(float depth, float holdSeconds);

  /// Lowest level of the music bus while the listener is turned down but not muted.
  static constexpr float kMusicFloor = 0.6f;
  /// A started effect louder than this (clip peak x gain) ducks the music.
  static constexpr float kDuckTrigger = 0.45f;
  /// Music level right after a loud effect.
  static constexpr float kDuckDepth = 0.4f;
  /// Seconds for the duck to recover about two thirds of the way.
  static constexpr float kDuckRelease = 0.45f;

  /// Seconds of real frame time since the system started.
  double Clock() const { return clock_; }
  /// Play requests received so far, including dropped ones.
  std::uint64_t PlayRequestCount() const { return requests_; }
  /// Requests that found no voice.
  std::uint64_t DroppedCount() const { return dropped_; }
  /// Voices taken over while still sounding.
  std::uint64_t StolenCount() const { return stolen_; }
  /// The `back`-th latest request (0 = latest), or nullptr when not kept.
  const AudioPlayRecord* RecentPlay(std::size_t back = 0) const;

  /// Called by AudioListener when the global volume changes: every voice's effective gain moves.
  void ListenerVolumeChanged(float volume);
  /// Whether real output reaches a device.
  virtual bool HasDevice() const { return false; }
  /// Prepares a clip for playing (backends convert it once); the model needs nothing.
  virtual void Preload(const AudioClip&) {}
  /// Prepares every clip of a library.
  void Preload(const AudioLibrary& library);

  /// Advances the audio clock by the frame's real time and retires finished voices.
  void BeginFrame(Engine& engine) override;

  /// Starts writing what the mixer plays to `path` as a 16-bit stereo WAV; false with the reason in
  /// `error`. A backend with a device records its real output; otherwise the model mixes its own
  /// voices on the audio clock (so headless, at the fixed frame time) under the same limiter.
  bool StartRecording(const std::string& path, std::string& error);
  /// Finishes the recording (its header sizes); false when a write failed. Nothing when not recording.
  bool StopRecording();
  /// Whether a recording runs.
  bool IsRecording() const { return recording_ != nullptr; }
  /// Adds the voices as they sound from audio clock `from` on into `frames` interleaved stereo
  /// frames at `rate` (no limiter): the model's own mix, the same pan and gains a device gets.
  void MixVoices(double from, int rate, std::size_t frames, float* out) const;
  /// Left and right gains of a stereo placement: a centred sound keeps its level, a side one fades
  /// the far ear (balance, not equal power).
  static void PanGains(float pan, float& left, float& right);

 protected:
  /// Whether the backend hands its real output to RecordOutput while recording.
  virtual bool RecordsOwnOutput() const { return false; }
  /// The recording starts (true) or ends (false); a backend that records its own output starts or
  /// stops feeding it here, and hands over what it still holds before it stops.
  virtual void OnRecordingChanged(bool) {}
  /// Rate of the output a recording receives.
  virtual int OutputRate() const;
  /// Appends mixed, limited output to the recording (main thread only).
  void RecordOutput(const float* stereo, std::size_t frames);

 protected:
  /// A voice began in slot `index` (replacing whatever the slot played).
  virtual void OnVoiceStarted(int, const AudioVoice&) {}
  /// A voice was stopped before its natural end.
  virtual void OnVoiceStopped(int) {}
  /// A voice's effective gain changed (bus level, duck and listener volume included).
  virtual void OnVoiceGain(int, float) {}
  /// The listener volume changed (0..1); effective gains follow through OnVoiceGain.
  virtual void OnListenerVolume(float) {}

 private:
  // Frame times arrive as floats: allow under a sample of rounding at the end of a clip.
  static constexpr double kEndSlack = 1e-5;
  bool Ended(const AudioVoice& v) const { return !v.loop && clock_ + kEndSlack >= v.end; }
  bool Sounding(const AudioVoice& v) const { return v.active && !Ended(v); }
  void RetireFinished();
  void Release(int index, bool tellBackend);  // frees a slot; tells its source when it went quiet
  void Record(const AudioPlayRecord& record);
  void RefreshGains(bool musicOnly);  // tells the backend every active voice's effective gain

  std::array<AudioVoice, kMaxVoices> voices_{};
  std::array<AudioPlayRecord, kLogSize> log_{};
  double clock_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t requests_ = 0;
  std::uint64_t dropped_ = 0;
  std::uint64_t stolen_ = 0;
  int nextSlot_ = 0;
  float duck_ = 1;
  float duckHold_ = 0;                          // seconds the duck stays down before it recovers
  std::array<float, 2> busVolume_{1.0f, 1.0f};  // by AudioBus
  void MixForRecording(double dt);              // the model's own mix of the coming frame
  std::unique_ptr<WavWriter> recording_;
  Limiter recordLimiter_;
  std::vector<float> mixScratch_;
  std::int64_t mixedFrames_ = 0;  // frames recorded, counted on the audio clock
};

/// The headless backend: the full model, no output.
class HeadlessAudioSystem final : public AudioSystem {};

/// A headless audio system for the engine's system list.
std::unique_ptr<AudioSystem> CreateHeadlessAudioSystem();

}  // namespace starvane
