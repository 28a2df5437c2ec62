#pragma once
#include <string>

#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "ui/UIScreen.h"

namespace starvane {

class AudioManager;

/// The settings dialog of the menu scene: graphics quality, sound, the maker's other games, and
/// the way to the rating dialog, the promo-code dialog and the tutorial prompt.
class UIMenuDialog final : public UIScreen {
  STARVANE_COMPONENT(UIMenuDialog)

 public:
  /// The dialog of the current menu scene.
  static inline Resettable<UIMenuDialog*> instance{nullptr};
  /// The graphics button's label: the quality level in use.
  Ref<Text> graphicsButtonText;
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

  /// Brings the mute button in line with the stored preference.
  void Initialise();
  /// Shows the dialog and names the quality level in use.
  void Show() override;
  void Hide() override;
  /// The overlay's home button: the hangar's panels make way for the dialog.
  void OpenFromHome();

  void OnCloseButtonClick();
  void OnGraphicsButtonClick();
  void OnOtherGamesButtonClick();
  void OnRateButtonClick();
  void OnButtonPromoClick();
  void OnButtonTutorialClick();
  void OnMuteButtonClick();
  void MuteVolume();
  void UnMuteVolume();
  /// Writes the quality level's name, in capitals, on the graphics button.
  void SetGraphicsText();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace starvane
