#pragma once
#include <string>

#include "flow/GameControl.h"
#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/UIScreen.h"

namespace starvane {

class UIGameSelectionLevelsButton;

/// The level selection of one mode: a button per level already won, with its best score, and
/// one for the next level; the first-person switch and the loading bar.
class UIGameSelectionLevels final : public UIScreen {
  STARVANE_COMPONENT(UIGameSelectionLevels)

 public:
  /// The level selection of the current menu scene.
  static inline Resettable<UIGameSelectionLevels*> instance{nullptr};
  /// Template of a level button.
  Ref<GameObject> uiGameSelectionLevelsButtonObj;
  /// The mode's name.
  Ref<Text> titleText;
  /// The scrolling list's content; the level buttons are its children.
  Ref<GameObject> contentTransform;
  /// Switch label that turns the first-person view on.
  std::string fpsOn = "FPS ON";
  /// Switch label that turns the first-person view off.
  std::string fpsOff = "FPS OFF";
  /// Background of the first-person switch.
  Ref<Image> fpsButtonColor;
  /// Label of the first-person switch.
  Ref<Text> fpsTextObj;
  /// Background while the label reads `fpsOn`.
  glm::vec4 fpsOnColor{1.0f};
  /// Background while the label reads `fpsOff`.
  glm::vec4 fpsOffColor{1.0f};
  /// The mode whose levels are listed.
  GameControl::GameType gameType = GameControl::GameType::Highway;
  /// The list's content rectangle.
  Ref<RectTransform> rectTransform;
  /// Loading progress.
  Ref<Slider> loadingBar;

  /// Fills the list with the levels of mode `_gameType`.
  void Init(GameControl::GameType _gameType);
  /// A level button: starts loading the level's scene.
  void OnButtonClickStartGame(GameControl::GameType _type, UIGameSelectionLevelsButton* button);
  /// Back to the game selection.
  void OnButtonClickReturn();
  /// The first-person switch.
  void OnButtonClickFPSMode();
  /// Shows the loading progress.
  void SetSlider(float progress);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void MakeButton(int level, float score);
};

/// A level button of the level selection.
class UIGameSelectionLevelsButton final : public Component {
  STARVANE_COMPONENT(UIGameSelectionLevelsButton)

 public:
  /// Mode of the level.
  GameControl::GameType gameType = GameControl::GameType::Highway;
  /// Level number, from 1.
  int level = 1;
  /// Best score of the level; 0 for the next, unplayed one.
  float score = 0;
  /// Shows the level number.
  Ref<Text> levelText;
  /// Shows the score.
  Ref<Text> scoreText;
  /// The mode's icon.
  Ref<Image> icon;
  /// Icon for Highway.
  std::string highwaysImage;
  /// Icon for Invaders.
  std::string invadersImage;

  /// Asks the level selection to start this level.
  void OnClick();
  void Awake() override;
  void Start() override;
};

}  // namespace starvane
