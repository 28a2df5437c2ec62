#pragma once
#include "platform/core/StaticState.h"
#include "ui/UIScreen.h"

namespace starvane {

class UIShipUnlockButton;

/// The unlock view: three rows (primary weapons, secondary weapons, shields) of the items the
/// selected ship can carry; shown instead of the ship detail by a tap on the hangar.
class UIShipUnlock final : public UIScreen {
  STARVANE_COMPONENT(UIShipUnlock)

 public:
  /// The view of the current menu scene.
  static inline Resettable<UIShipUnlock*> instance{nullptr};
  /// Template of an item button.
  Ref<GameObject> _uiShipUnlockButton;
  Ref<GameObject> _primarySpacer;
  Ref<GameObject> _secondarySpacer;
  Ref<GameObject> _defenceSpacer;

  /// Shows the view and fills its rows.
  void Show() override;
  /// Hides the view and clears its rows.
  void Hide() override;
  /// Fills the rows for the selected ship.
  void InitiateButtons();
  /// Marks the pressed button in its row.
  void SelectButton(UIShipUnlockButton* _uiBtn);
  /// Back to the ship detail.
  void OnButtonClickReturn();

  void Awake() override;
  void OnDestroy() override;

 private:
  void ClearRows();
};

}  // namespace starvane
