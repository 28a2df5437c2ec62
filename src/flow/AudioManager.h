#pragma once
#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"

namespace starvane {

class AudioClip;

/// Plays the game's sound effects and interface sounds, applies the stored mute setting and turns
/// the game down after the player's ship has died; the music and effects volumes sit under the mute.
/// Each scene brings its own manager.
class AudioManager final : public Component {
  STARVANE_COMPONENT(AudioManager)

 public:
  /// The audio manager of the current scene.
  static inline Resettable<AudioManager*> instance{nullptr};

  /// Development switch: erase the whole preference store at creation.
  bool _deletePlayerPrefs = false;
  /// Sound is muted: volume changes are ignored.
  bool _muteStatus = false;
  /// Template with an audio source, copied for every sound effect.
  Ref<GameObject> _audioObj;

  /// Copies `_audioObj` under the manager and plays `_clip` once on the copy, centred in stereo.
  static void PlayClip(const AudioClip* _clip);
  /// As PlayClip, with the copy placed at `position` so the sound sits where it happened in stereo.
  static void PlayClip(const AudioClip* _clip, const glm::vec3& position);
  /// Plays `_clip` once on the manager's own audio source.
  static void PlayOneShotClip(const AudioClip* _clip);
  /// Sets the listener volume unless muted.
  void SetGlobalVolume(float volume);
  /// Records the mute choice.
  void ToggleMute(bool _mute) { _muteStatus = _mute; }
  /// Unless muted, turns the game down to 0.15 after `length` seconds of game time.
  static void DeathVolumeControl(float length);
  /// Waits `length` seconds, then sets the volume to 0.15.
  Routine _DeathVolumeControl(float length);

  void Awake() override;
  /// Keeps the music's and the effects' volumes in step with the player's choice.
  void Update() override;
  void OnDestroy() override;

 private:
  static void Play(const AudioClip* _clip, const glm::vec3& position, bool spatial);
};

}  // namespace starvane
