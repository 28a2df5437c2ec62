#pragma once
#include <string>

#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/UIScreen.h"

namespace starvane {

class AudioClip;
class AudioManager;

/// The pause screen: shown while a run is frozen; resumes it, mutes or unmutes the game and can
/// leave the run for the menu. Escape, P and Enter (a pad's Start) press Resume.
class UIPause final : public UIScreen {
  STARVANE_COMPONENT(UIPause)

 public:
  /// The screen's singleton.
  static inline Resettable<UIPause*> instance{nullptr};

  /// Background of the mute button, tinted to show the state.
  Ref<Image> _audioButtonImage;
  /// The mute button's label.
  Ref<Text> _audioButtonText;
  /// Label while sound is on (the action the button offers).
  std::string _muteText = "MUTE";
  /// Tint while sound is on.
  glm::vec4 _muteColor{1.0f};
  /// Label while muted.
  std::string _unmuteText = "UNMUTE";
  /// Tint while muted.
  glm::vec4 _unmuteColor{1.0f};
  /// Used when no live audio manager exists.
  Ref<AudioManager> _audioManager;
  /// The shared button click (the menu scene's controller, which holds it elsewhere, is not
  /// loaded during a run).
  const AudioClip* _buttonClip = nullptr;
  /// Seconds the screen must have been up before a key resumes, so the key that paused does not.
  float _keyDelay = 0.2f;

  /// Shows the panel and brings the mute button in line with the stored choice.
  void Show() override;
  /// Hides the panel.
  void Hide() override;
  /// The resume button: hides the screen and lets game time run again.
  void OnButtonClickPause();
  /// The menu button: leaves the run for the menu scene.
  void OnButtonMainMenu();
  /// Brings the mute button in line with the stored preference.
  void Initialise();
  /// The mute button: toggles the sound.
  void OnMuteButtonClick();
  void MuteVolume();
  void UnMuteVolume();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  double shownAt_ = 0;
};

}  // namespace starvane
