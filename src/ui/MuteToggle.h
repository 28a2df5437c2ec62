#pragma once
#include "flow/AudioManager.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Graphic.h"

namespace starvane::mute {

/// The stored choice: 1 sound on, 0 muted.
inline constexpr const char* kVolumeKey = "SpaceVolume";

// The mute button shared by the pause screen and the settings dialog: both keep the same members
// (_audioButtonText, _audioButtonImage, the two texts and tints, _audioManager) and the same
// stored choice, so muting on one shows on the other.

/// The live audio manager, or the screen's own when none is live.
inline AudioManager* Manager(AudioManager* fallback) {
  if (AudioManager* live = AudioManager::instance) return live;
  return fallback;
}

template <class Screen>
void SetLook(Screen& s, const std::string& label, const glm::vec4& tint) {
  if (Text* t = s._audioButtonText.Get()) t->SetText(label);
  if (Image* img = s._audioButtonImage.Get()) img->SetColor(tint);
}

/// Mutes and stores the choice; the button then offers to unmute.
template <class Screen>
void Mute(Screen& s) {
  SetLook(s, s._unmuteText, s._unmuteColor);
  if (AudioManager* audio = Manager(s._audioManager.Get())) {
    audio->SetGlobalVolume(0);
    audio->ToggleMute(true);
  }
  Preferences::SetInt(kVolumeKey, 0);
}

/// Unmutes and stores the choice; the button then offers to mute.
template <class Screen>
void UnMute(Screen& s) {
  SetLook(s, s._muteText, s._muteColor);
  if (AudioManager* audio = Manager(s._audioManager.Get())) {
    audio->ToggleMute(false);
    audio->SetGlobalVolume(1);
  }
  Preferences::SetInt(kVolumeKey, 1);
}

/// Brings the button in line with the stored choice, when there is one.
template <class Screen>
void Initialise(Screen& s) {
  if (!Preferences::HasKey(kVolumeKey)) return;
  if (Preferences::GetInt(kVolumeKey) != 0)
    UnMute(s);
  else
    Mute(s);
}

/// A press: the label says which way it goes.
template <class Screen>
void Toggle(Screen& s) {
  const Text* label = s._audioButtonText.Get();
  if (label && label->Value() == s._muteText)
    Mute(s);
  else
    UnMute(s);
}

}  // namespace starvane::mute
