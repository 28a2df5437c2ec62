#pragma once
#include <string>

#include "platform/ui/Graphic.h"
#include "progress/Unlockable.h"

namespace starvane {

/// An item button: the item's icon, a lock marker while it cannot be fitted, a marker while it is
/// fitted to the selected ship.
class UIShipUnlockButton final : public Component {
  STARVANE_COMPONENT(UIShipUnlockButton)

 public:
  std::string _objName;
  std::string _icon;
  /// The item may be fitted (unlocked or always unlocked).
  bool _unlocked = false;
  /// The item's object (carries its Unlockable).
  Ref<GameObject> _unlockableObj;
  int _cost = 0;
  Ref<GameObject> _lock;
  Ref<GameObject> _selectedObj;

 private:
  Ref<Image> _btnImage;

 public:
  Unlockable::UnlockType _unlockType = Unlockable::UnlockType::Primary;
  /// Shows the item's name (optional).
  Ref<Text> _nameText;
  /// Shows the price while the item is locked (optional).
  Ref<Text> _costText;

  /// Fills the button from `unlockable` for the item list.
  void ConfigureButton(Unlockable* unlockable);
  /// The unlock view's binding: marks this button in its row and opens the item's detail.
  void OnButtonClickUnlockView();
  /// The item on this button.
  Unlockable* Item() const;

  void Awake() override;
  void Start() override;

 private:
  void OnButtonClickList();
  void ShowLook();
};

}  // namespace starvane
