#pragma once
#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "progress/Unlockable.h"
#include "ui/UIScreen.h"

namespace starvane {

class UIShipUnlockButton;

/// The item list of one slot: a button per item of that type that the selected ship can carry.
class UIShipLoadoutSelection final : public UIScreen {
  STARVANE_COMPONENT(UIShipLoadoutSelection)

 public:
  /// The list of the current menu scene.
  static inline Resettable<UIShipLoadoutSelection*> instance{nullptr};
  /// The list's container; the item buttons are its children.
  Ref<GameObject> _spacer;
  /// Template of an item button (carries a UIShipUnlockButton).
  Ref<GameObject> _button;
  /// Names the slot listed (optional).
  Ref<Text> _titleText;
  /// The slot listed last.
  Unlockable::UnlockType listed = Unlockable::UnlockType::Primary;

  /// Lists the items of `_entryUnlockType` for the selected ship.
  void LoadButtons(Unlockable::UnlockType _entryUnlockType);
  /// An item button: the item's detail.
  void OnButtonClickEnterDetails(UIShipUnlockButton* _uiBtn);
  /// Back to the ship detail.
  void OnButtonClickReturn();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace starvane
