#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"

namespace starvane {

/// The in-game UI root: shows the HUD while a run is launched or played and the death screen after
/// a death, the victory and pause screens when told to, and the launch countdown. Escape, P or a
/// pad's Start pause a run the way going to the background does.
class UI final : public Component {
  STARVANE_COMPONENT(UI)

 public:
  /// The countdown display; its object is shown only while a value is on screen.
  Ref<Text> _countdownTimer;
  /// Real seconds between the ship's death and the death screen (the death beat plays meanwhile).
  float _deathPanelDelay = 0;
  /// Real seconds an Invaders win is held before the victory screen (a Highway win is held by the
  /// controller's own delay).
  float _winPanelHold = 0;

  /// The screens for the current game state.
  void UIVisibility();
  /// The HUD, while the run is launched.
  void UIIntro();
  /// The HUD, while the run is played.
  void UIGame();
  /// The death screen in place of the HUD.
  void UIDead();
  /// The victory screen over the HUD.
  void OnGameWon();
  /// The victory screen after the Invaders hold.
  void OnInvadersWon();
  /// The pause screen.
  void PauseGame();
  /// Shows one countdown value.
  void StartCountdown(const std::string& value);
  /// Shows `value` for 0.8 seconds.
  Routine DisplayCountdown(std::string value);

  /// The names of the screens on show: in a run "UIPlayGUI", "countdown", "UIDeadGUI", "UIWonGUI",
  /// "UIPause"; in the menu the menu screens by class ("UIIntroMenu", "UIHangar", "UIShipDetail"...).
  static std::vector<std::string> VisibleScreens();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowDead();
  Routine ShowAfter(float seconds, bool dead);
};

}  // namespace starvane
