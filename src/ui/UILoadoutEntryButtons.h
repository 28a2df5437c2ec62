#pragma once
#include <string>

#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "progress/Unlockable.h"
#include "ui/UIScreen.h"

namespace starvane {

/// The three slot buttons beside the ship detail: the icons of the primary weapon, secondary
/// weapon and shield on the selected ship; each opens the item list of its slot.
class UILoadoutEntryButtons final : public UIScreen {
  STARVANE_COMPONENT(UILoadoutEntryButtons)

 public:
  /// The slot buttons of the current menu scene.
  static inline Resettable<UILoadoutEntryButtons*> instance{nullptr};
  Ref<Image> _primaryImage;
  Ref<Image> _secondaryImage;
  Ref<Image> _defenceImage;
  /// Icon of an empty slot.
  std::string _emptyImage;

  /// Shows the buttons for an unlocked ship (logs "Failed" otherwise).
  void Show() override;
  /// Fits the ship's stored loadout and shows its icons.
  void ConfigureButtons();
  /// A slot button: the item list of that slot.
  void OnButtonClick(Unlockable::UnlockType _btnUnlockType);

  void Awake() override;
  void OnDestroy() override;
};

/// A slot button: opens the item list of its slot.
class UIShipLoadoutButton final : public Component {
  STARVANE_COMPONENT(UIShipLoadoutButton)

 public:
  /// The slot the button opens.
  Unlockable::UnlockType _unlockType = Unlockable::UnlockType::Primary;

  void OnClick();
  void Awake() override;
};

/// The read-only loadout view: the three icons of the active loadout.
class UIShipLoadout final : public UIScreen {
  STARVANE_COMPONENT(UIShipLoadout)

 public:
  /// The view of the current menu scene.
  static inline Resettable<UIShipLoadout*> instance{nullptr};
  Ref<Image> _primaryImage;
  Ref<Image> _secondaryImage;
  Ref<Image> _defenceImage;

  /// Shows the active items' icons; an empty slot keeps its sprite.
  void ConfigureButtons();
  /// Back to the ship detail.
  void OnButtonClickReturn();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace starvane
