/*
 * Holds a copy of one item's data, draws it, and forwards presses to the screen the button belongs
 * to. In the item list, ConfigureButton fills the copy and wires the click to OnButtonClickList;
 * in the unlock view, the fields are set from outside and Start draws them. The copy does not
 * follow later changes of the item by itself.
 */
#include "ui/UIShipUnlockButton.h"

#include <string>

#include "input/ControlManager.h"
#include "platform/ui/Selectable.h"
#include "progress/ActivatedObjects.h"
#include "ui/UIScreen.h"
#include "ui/UIShipLoadoutSelection.h"
#include "ui/UIShipUnlock.h"

namespace starvane {

void UIShipUnlockButton::Awake() { _btnImage = Ref<Image>(GetComponent<Image>()); }

void UIShipUnlockButton::Start() { ShowLook(); }

Unlockable* UIShipUnlockButton::Item() const {
  const GameObject* obj = _unlockableObj.Get();
  return obj ? obj->GetComponent<Unlockable>() : nullptr;
}

// Meant to run once on a fresh clone, because each call adds a click listener.
void UIShipUnlockButton::ConfigureButton(Unlockable* unlockable) {
  if (!unlockable) return;
  _cost = unlockable->_cost;
  _icon = unlockable->_icon;
  _objName = unlockable->_displayName;
  _unlockType = unlockable->_unlockType;
  // An item flagged as always unlocked counts as unlocked even when its own unlocked flag is off.
  _unlocked = unlockable->_alwaysUnlocked || unlockable->_unlocked;
  _unlockableObj = unlockable->GetGameObject();
  if (Button* b = GetComponent<Button>()) b->onClick.AddListener<&UIShipUnlockButton::OnButtonClickList>(this);
  ShowLook();
  const ActivatedObjects* active = ActivatedObjects::instance;
  screens::SetActive(_selectedObj, active && active->GetActivationStatus(_unlockableObj.Get()));
}

void UIShipUnlockButton::ShowLook() {
  if (Image* img = _btnImage.Get()) img->SetSprite(_icon);
  // The lock also covers a button without an icon, so an unlocked item with an empty icon name
  // still shows it.
  screens::SetActive(_lock, _icon.empty() || !_unlocked);
  if (Text* t = _nameText.Get()) t->SetText(_objName);
  if (Text* t = _costText.Get()) {
    t->GetGameObject()->SetActive(!_unlocked);
    t->SetText(std::to_string(_cost));
  }
}

void UIShipUnlockButton::OnButtonClickList() {
  if (UIShipLoadoutSelection* list = UIShipLoadoutSelection::instance) list->OnButtonClickEnterDetails(this);
}

void UIShipUnlockButton::OnButtonClickUnlockView() {
  if (UIShipUnlock* view = UIShipUnlock::instance) view->SelectButton(this);
  // The item's detail opens over the item list of its slot, so its return leads somewhere real.
  UIShipLoadoutSelection* list = UIShipLoadoutSelection::instance;
  if (!list) return;
  // Copied to locals because hiding the view below clears its rows, which destroys this very
  // button.
  const Ref<GameObject> item = _unlockableObj;
  const Unlockable::UnlockType type = _unlockType;
  if (UIShipUnlock* view = UIShipUnlock::instance) view->Hide();
  if (ControlManager* cm = ControlManager::instance) cm->RevertUnlockView();
  list->Show();
  list->LoadButtons(type);
  GameObject* spacer = list->_spacer.Get();
  if (!spacer) return;
  std::vector<UIShipUnlockButton*> buttons;
  spacer->GetComponentsInChildren<UIShipUnlockButton>(buttons);
  // LoadButtons has just marked the previous buttons for destruction, and they may still be
  // children here. Skipping them keeps the detail from holding a button about to vanish; the first
  // live match wins if the item is listed twice.
  for (UIShipUnlockButton* b : buttons)
    if (!b->GetGameObject()->IsDestroying() && b->_unlockableObj.Get() == item.Get()) {
      list->OnButtonClickEnterDetails(b);
      return;
    }
}

}  // namespace starvane
