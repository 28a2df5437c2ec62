#pragma once
#include <glm/glm.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

namespace starvane {

class AudioClip;

/// Plays clips through the engine's AudioSystem. Playback runs on real time (it goes on while the
/// time scale is 0) and stops when the source stops being live (disabled, deactivated, destroyed,
/// pooled). Without an AudioSystem in the engine the source stays silent and never reports playing.
/// Clip, pitch and loop take effect at the next Play; volume changes apply at once.
class AudioSource final : public Component {
  STARVANE_COMPONENT(AudioSource)
 public:
  /// A silent source: no clip, volume 1, pitch 1.
  AudioSource() = default;
  /// Copies the settings, not the playback: a copy starts silent.
  AudioSource(const AudioSource& other);

  /// The clip Play uses.
  const AudioClip* Clip() const { return clip_; }
  /// Sets the clip Play uses.
  void SetClip(const AudioClip* clip) { clip_ = clip; }
  /// Volume 0..1.
  float Volume() const { return volume_; }
  /// Sets the volume (clamped to 0..1; NaN is ignored), also for the voices playing now.
  void SetVolume(float volume);
  /// Playback speed factor.
  float Pitch() const { return pitch_; }
  /// Sets the speed factor (clamped to [0.25, 4]; NaN is ignored).
  void SetPitch(float pitch);
  /// Whether Play repeats the clip until Stop.
  bool Loop() const { return loop_; }
  /// Sets whether Play repeats the clip.
  void SetLoop(bool loop) { loop_ = loop; }
  /// Whether the clip plays each time the source becomes live (also when a pooled copy is reused).
  bool PlayOnAwake() const { return playOnAwake_; }
  /// Sets play-on-awake.
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  /// Whether the object destroys itself once everything it played has ended (or Stop was called).
  bool DestroyWhenFinished() const { return destroyWhenFinished_; }
  /// Sets self-destruction after playing, for one-off sound objects.
  void SetDestroyWhenFinished(bool on) { destroyWhenFinished_ = on; }
  /// The mix bus the source plays on (effects by default).
  AudioBus Bus() const { return bus_; }
  /// Puts the source on a mix bus (music for loops that carry a scene); applies at the next Play.
  void SetBus(AudioBus bus) { bus_ = bus; }
  /// Whether the source is placed in stereo by where it sits in front of the main camera.
  bool Spatial() const { return spatial_; }
  /// Turns stereo placement on or off (music and interface sounds stay centred).
  void SetSpatial(bool on) { spatial_ = on; }
  /// Stereo placement of a world point as the main camera sees it: -1 left, 0 centre, 1 right.
  static float PanFor(const glm::vec3& world);

  /// Plays the clip from its start, replacing this source's previous Play (not its one-shots).
  /// Refused while the source is not live.
  void Play();
  /// Plays `clip` once at volume × `volumeScale` alongside whatever else the source plays.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1);
  /// Stops the clip and every one-shot of this source.
  void Stop();
  /// Whether the clip or a one-shot of this source is sounding.
  bool IsPlaying() const;

  /// Plays the clip when play-on-awake is set.
  void OnEnable() override;
  /// Stops everything this source plays.
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioPlayRequest Request(const AudioClip* clip, float scale, bool loop, bool oneShot) const;
  void FinishedPlaying();  // the last voice ended
  void DestroySelf();

  const AudioClip* clip_ = nullptr;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool destroyWhenFinished_ = false;
  bool spatial_ = true;
  AudioBus bus_ = AudioBus::Effects;
  AudioVoiceId voice_{};
};

}  // namespace starvane
