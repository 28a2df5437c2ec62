#pragma once
#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/UIScreen.h"

namespace starvane {

class FriendlyEntity;
class UIRefusal;

/// The hangar's main panel: the selected ship's icon, name, class and base stats, and the select
/// button that unlocks the ship, chooses it for the next run or shows that it is chosen (then the
/// play button takes its place); the loadout button.
class UIShipDetail final : public UIScreen {
  STARVANE_COMPONENT(UIShipDetail)

 public:
  /// What the select button does.
  enum class ButtonType { Select = 0, Selected = 1, Unlock = 2 };

  /// The panel of the current menu scene.
  static inline Resettable<UIShipDetail*> instance{nullptr};
  ButtonType _buttonType = ButtonType::Select;
  Ref<Image> _shipIcon;
  Ref<Text> _shipName;
  Ref<Text> _shipHealth;
  Ref<Text> _shipShield;
  Ref<Text> _shipClass;
  Ref<Text> _shipSpeed;
  Ref<Text> _selectButtonText;
  /// Shown only for the chosen ship, over the select button.
  Ref<GameObject> _playButton;
  /// Progress bar the play button shows (optional).
  Ref<Slider> _loadSlider;
  /// Says why an unlock was refused (optional).
  Ref<UIRefusal> _refusal;

  /// Shows the panel and brings the select button up to date.
  void Show() override;
  /// Describes `entity`.
  void SetDetails(FriendlyEntity* entity);
  /// Brings the select button, the play button and the slot buttons in line with the ship.
  void SetSelectButtonText();
  /// The select button: unlock, choose, or nothing for the chosen ship.
  void OnButtonSelectShip();
  /// The loadout button: the read-only loadout view.
  void OnButtonLoadout();
  /// Opens the game selection; swipes stop moving the camera meanwhile.
  void OnButtonClickLaunch();
  /// The play button: commits the ship's mounted items as the run's loadout, then launches.
  void OnButtonPlayGame();

  /// Whether the selected ship may be flown (unlocked, always unlocked or a bonus ship).
  static bool SelectedShipAvailable();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnShipSelection(FriendlyEntity* entity) { SetDetails(entity); }
};

}  // namespace starvane
