#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace starvane {

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_),
      destroyWhenFinished_(other.destroyWhenFinished_),
      spatial_(other.spatial_),
      bus_(other.bus_) {}

void AudioSource::SetVolume(float volume) {
  if (std::isnan(volume)) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioSystem* system = AudioSystem::Current()) system->SetOwnerVolume(GetId(), volume_);
}

void AudioSource::SetPitch(float pitch) {
  if (std::isnan(pitch)) return;
  pitch_ = std::clamp(pitch, 0.25f, 4.0f);
}

AudioPlayRequest AudioSource::Request(const AudioClip* clip, float scale, bool loop, bool oneShot) const {
  AudioPlayRequest r;
  r.clip = clip;
  r.volume = volume_;
  r.volumeScale = scale;
  r.pitch = pitch_;
  r.loop = loop;
  r.oneShot = oneShot;
  r.owner = GetId();
  r.bus = bus_;
  r.pan = spatial_ && bus_ == AudioBus::Effects ? PanFor(GetTransform().Position()) : 0.0f;
  return r;
}

float AudioSource::PanFor(const glm::vec3& world) {
  const Camera* camera = Camera::Main();
  if (!camera) return 0;
  const glm::vec3 local = glm::vec3(camera->ViewMatrix() * glm::vec4(world, 1.0f));
  // By angle from the view axis: a lane's width at a few metres is a clear lean, so the outer lanes
  // sit well apart. Kept off the hard edge: a sound at the side leans, it does not leave one ear.
  constexpr float kSpread = 2.5f;
  constexpr float kWidth = 0.85f;
  const float angle = local.x / (std::fabs(local.z) + 1.0f);
  if (!std::isfinite(angle)) return 0;
  return std::clamp(std::clamp(angle * kSpread, -1.0f, 1.0f) * kWidth + AudioListener::StageLean(world.x), -kWidth,
                    kWidth);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) return;
  AudioSystem* system = AudioSystem::Current();
  if (system) {
    system->Stop(voice_);
    voice_ = system->Play(Request(clip_, 1, loop_, false));
  }
  // Nothing to play (no clip, no system) counts as finished at once, so a one-off sound object
  // does not linger for ever.
  if (!system || !system->IsOwnerPlaying(GetId())) FinishedPlaying();
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
  if (!IsActiveAndEnabled()) return;
  AudioSystem* system = AudioSystem::Current();
  if (system) system->Play(Request(clip, volumeScale, false, true));
  if (!system || !system->IsOwnerPlaying(GetId())) FinishedPlaying();
}

void AudioSource::Stop() {
  if (AudioSystem* system = AudioSystem::Current()) system->StopOwner(GetId());
  voice_ = {};
  if (IsActiveAndEnabled()) FinishedPlaying();
}

bool AudioSource::IsPlaying() const {
  const AudioSystem* system = AudioSystem::Current();
  return system && system->IsOwnerPlaying(GetId());
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
  // Going quiet with the object, not destroying it: a pooled copy must survive for reuse.
  if (AudioSystem* system = AudioSystem::Current()) system->StopOwner(GetId());
  voice_ = {};
}

void AudioSource::FinishedPlaying() {
  if (destroyWhenFinished_) DestroySelf();
}

void AudioSource::DestroySelf() {
  if (Engine::Exists() && GetGameObject()) Engine::Get().Destroy(GetGameObject());
}

}  // namespace starvane
