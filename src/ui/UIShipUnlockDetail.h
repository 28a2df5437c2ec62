#pragma once
#include <string>

#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "ui/UIScreen.h"

namespace starvane {

class UIRefusal;
class UIShipUnlockButton;

/// The item detail: name, icon, type, description and three stats, and one button that first
/// offers the unlock at its price and then reads "Activate" (fit the item in its slot).
class UIShipUnlockDetail final : public UIScreen {
  STARVANE_COMPONENT(UIShipUnlockDetail)

 public:
  /// The detail of the current menu scene.
  static inline Resettable<UIShipUnlockDetail*> instance{nullptr};
  Ref<Text> _name;
  Ref<Image> _icon;
  Ref<Text> _stats;
  Ref<Text> _description;
  Ref<Text> _stats1;
  Ref<Text> _stats1head;
  Ref<Text> _stats2;
  Ref<Text> _stats2head;
  Ref<Text> _stats3;
  Ref<Text> _stats3head;
  Ref<Text> _unlockButtonText;
  Ref<GameObject> _unlockableObj;
  std::string _unlockText = "Unlock";
  std::string _activateText = "Activate";

 private:
  Ref<UIShipUnlockButton> uiBtn;

 public:
  Ref<GameObject> _unlockButtonObj;
  /// Says why an unlock was refused (optional).
  Ref<UIRefusal> _refusal;
  /// Reads "Fitted" while the item is on the ship and the button is hidden (optional).
  Ref<GameObject> _fittedObj;

  /// Shows the panel and its button.
  void Show() override;
  /// Fills the detail from an item button.
  void PopulateDetails(UIShipUnlockButton* _uiBtn);
  /// Unlocks the item, or fits it once unlocked.
  void OnUnlockButtonClick();
  /// Back to the item list of the item's slot.
  void OnReturnButtonClick();

  void Awake() override;
  void OnDestroy() override;

 private:
  void CheckActivation();
  void OfferItemTutorial();
};

}  // namespace starvane
