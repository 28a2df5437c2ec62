/*
 * Sound reaches the player by two routes here: effects play on fresh copies of a template object,
 * interface sounds on the manager's own source. The static calls go through `instance`, claimed in
 * Awake, and do nothing while it is null. Muting works on the listener volume through
 * `_muteStatus`, while the bus volumes are written separately each frame and ignore that flag.
 */
#include "flow/AudioManager.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/Preferences.h"
#include "progress/Accessibility.h"

namespace starvane {
namespace {
constexpr const char* kVolumeKey = "SpaceVolume";
}

void AudioManager::Awake() {
  instance = this;
  // Erasing comes before the key test, so the branch below is skipped and `_muteStatus` keeps its
  // preset value.
  if (_deletePlayerPrefs) Preferences::DeleteAll();
  if (Preferences::HasKey(kVolumeKey)) {
    if (Preferences::GetInt(kVolumeKey) != 0) {
      // The flag must be cleared first, because SetGlobalVolume returns early while it is set.
      _muteStatus = false;
      SetGlobalVolume(1);
    } else {
      // Volume first, then the flag: a manager that starts muted leaves the listener alone.
      SetGlobalVolume(0);
      _muteStatus = true;
    }
  }
  Update();
}

void AudioManager::Update() {
  AudioSystem* audio = AudioSystem::Current();
  if (!audio) return;
  audio->SetBusVolume(AudioBus::Music, Accessibility::MusicVolume());
  audio->SetBusVolume(AudioBus::Effects, Accessibility::EffectsVolume());
}

void AudioManager::OnDestroy() {
  // Another manager may have claimed `instance` already; only the current holder clears it.
  if (instance.Value() == this) instance = nullptr;
}

void AudioManager::PlayClip(const AudioClip* _clip) { Play(_clip, glm::vec3(0.0f), false); }

void AudioManager::PlayClip(const AudioClip* _clip, const glm::vec3& position) { Play(_clip, position, true); }

void AudioManager::Play(const AudioClip* _clip, const glm::vec3& position, bool spatial) {
  AudioManager* self = instance;
  if (!self || !self->_audioObj) return;
  GameObject* copy =
      Engine::Get().Instantiate(self->_audioObj.Get(), position, glm::quat(1, 0, 0, 0), &self->GetTransform());
  if (!copy) return;
  if (AudioSource* source = copy->GetComponent<AudioSource>()) {
    // A sound of no place (countdown, shield, portal) sits in the middle wherever the ship flies.
    source->SetSpatial(spatial);
    source->PlayOneShot(_clip);
  }
}

void AudioManager::PlayOneShotClip(const AudioClip* _clip) {
  AudioManager* self = instance;
  if (!self) return;
  if (AudioSource* source = self->GetComponent<AudioSource>()) source->PlayOneShot(_clip);
}

void AudioManager::SetGlobalVolume(float volume) {
  if (_muteStatus) return;
  AudioListener::SetVolume(volume);
}

void AudioManager::DeathVolumeControl(float length) {
  AudioManager* self = instance;
  // This test covers the moment of the call; SetGlobalVolume tests again after the wait, so muting
  // in between also wins.
  if (!self || self->_muteStatus) return;
  self->StartRoutine(self->_DeathVolumeControl(length));
}

Routine AudioManager::_DeathVolumeControl(float length) {
  co_await WaitForSeconds(length);
  SetGlobalVolume(0.15f);
}

}  // namespace starvane
