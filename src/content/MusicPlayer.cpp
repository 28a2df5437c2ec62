/*
 * While sound can be heard, each frame picks the wanted theme, synthesises a slice of one missing
 * clip and moves the fade one step. Preparing and fading meet in the shared clip library: one
 * fills it, the other looks there to learn whether a theme can start. A single source plays
 * everything, so a change fades the old theme to silence before the new one begins.
 */
#include "content/MusicPlayer.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/StaticState.h"

namespace starvane::content {
namespace {

// Shared by all players; while it is -1, Wanted() falls back to `theme`.
Resettable<int> gEnvironmentShown{-1};

constexpr MusicTheme kEnvironmentThemes[] = {MusicTheme::VioletDrift, MusicTheme::TealExpanse, MusicTheme::EmberBelt};
constexpr int kEnvironmentThemeCount = static_cast<int>(std::size(kEnvironmentThemes));

bool Audible() {
  const AudioSystem* audio = AudioSystem::Current();
  return audio && (audio->HasDevice() || audio->IsRecording());
}

}  // namespace

void MusicPlayer::EnvironmentShown(int index) { gEnvironmentShown = index; }

MusicTheme MusicPlayer::EnvironmentTheme(int index) {
  // Out-of-range indices take the nearest end: 7 gives EmberBelt.
  return kEnvironmentThemes[static_cast<std::size_t>(std::clamp(index, 0, kEnvironmentThemeCount - 1))];
}

bool MusicPlayer::Playing(MusicTheme& out) const {
  out = playing_;
  return started_;
}

void MusicPlayer::Awake() {
  source_ = GetComponent<AudioSource>();
  if (!source_) source_ = GetGameObject()->AddComponent<AudioSource>();
  source_->SetLoop(true);
  source_->SetBus(AudioBus::Music);
  source_->SetSpatial(false);
  source_->SetVolume(0);
}

void MusicPlayer::OnDisable() {
  // Makes Fade() set the clip and play again from silence after re-enabling.
  started_ = false;
  level_ = 0;
}

MusicTheme MusicPlayer::Wanted() const {
  const int shown = gEnvironmentShown;
  return followEnvironment && shown >= 0 ? EnvironmentTheme(shown) : theme;
}

void MusicPlayer::Update() {
  if (!Audible()) return;
  const MusicTheme wanted = Wanted();
  Prepare(wanted);
  Fade(Engine::Get().UnscaledDeltaTime(), wanted);
}

// The theme wanted now first, a slice per frame; then, in the lanes, the other environments' themes
// more slowly, so a portal finds its music ready.
void MusicPlayer::Prepare(MusicTheme wanted) {
  if (!MusicClip(wanted)) {
    BuildMusicSlice(wanted, sliceSamples);
    return;
  }
  if (!followEnvironment) return;
  for (MusicTheme t : kEnvironmentThemes)
    if (!MusicClip(t)) {
      BuildMusicSlice(t, backgroundSamples);
      return;
    }
}

// Out with the old theme, in with the wanted one once it is ready.
void MusicPlayer::Fade(float dt, MusicTheme wanted) {
  // With fadeSeconds 0.8, a 0.016 s frame moves the level by 0.02; zero or less finishes in one
  // step.
  const float step = fadeSeconds > 0 ? dt / fadeSeconds : 1.0f;
  const AudioClip* clip = MusicClip(wanted);
  // Without the new clip the old theme plays on, so slow synthesis leaves no silence.
  if (started_ && playing_ != wanted && clip) {
    level_ = std::max(0.0f, level_ - step);
    if (level_ <= 0) {
      source_->Stop();
      started_ = false;
    }
  } else if (!started_ && clip) {
    source_->SetClip(clip);
    source_->Play();
    playing_ = wanted;
    started_ = true;
    level_ = 0;
  } else if (started_ && level_ < 1) {
    level_ = std::min(1.0f, level_ + step);
  } else {
    return;
  }
  source_->SetVolume(volume * level_);
}

}  // namespace starvane::content
