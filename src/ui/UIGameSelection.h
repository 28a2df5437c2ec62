#pragma once
#include "flow/GameControl.h"
#include "platform/core/StaticState.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/UIScreen.h"

namespace starvane {

class Text;

/// The game selection: one button per mode. Invaders needs an armed ship; a mode without the
/// weapons it needs is refused with a fading message.
class UIGameSelection final : public UIScreen {
  STARVANE_COMPONENT(UIGameSelection)

 public:
  /// The selection of the current menu scene.
  static inline Resettable<UIGameSelection*> instance{nullptr};
  /// The message that a weapon is required (an object with a text label).
  Ref<GameObject> _weaponRequiredTextObj;
  /// The panel, stretched over its parent before the first frame.
  Ref<RectTransform> panelRectTransform;
  /// Loading progress.
  Ref<Slider> _loadSlider;

  /// Shows the panel without the message.
  void Show() override;
  /// A mode button.
  void OnButtonClickSelectGame(GameControl::GameType _gameType);
  /// Back to the hangar.
  void OnButtonReturn();
  /// Shows the loading progress.
  void SetSlider(float progress);
  /// The weapon message: fades in, stays, fades out.
  Routine WeaponRequired();
  /// Fades a white label towards alpha `target` over `duration` seconds.
  static Routine FadeText(float target, float duration, Ref<Text> label);

  /// Whether the active loadout carries a primary or a secondary weapon.
  static bool LoadoutArmed();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
};

/// A mode button of the game selection.
class UIGameSelectionButton final : public Component {
  STARVANE_COMPONENT(UIGameSelectionButton)

 public:
  /// The mode the button selects.
  GameControl::GameType _gameType = GameControl::GameType::Highway;

  /// Asks the game selection for the mode.
  void OnClick();
  void Awake() override;
};

}  // namespace starvane
