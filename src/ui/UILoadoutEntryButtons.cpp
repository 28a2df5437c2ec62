/*
 * Shows the active loadout in two views and leads from a slot to its item list.
 * UILoadoutEntryButtons loads the stored loadout into ActivatedObjects before drawing its icons,
 * while UIShipLoadout draws what is already active. A UIShipLoadoutButton knows just its slot type
 * and passes it through the shared instance to OnButtonClick, which replaces the detail panels
 * with the list.
 */
#include "ui/UILoadoutEntryButtons.h"

#include "flow/GameControl.h"
#include "platform/services/Log.h"
#include "progress/ActivatedObjects.h"
#include "progress/UnlockManager.h"
#include "ships/FriendlyEntity.h"
#include "ui/UIMenu.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipLoadoutSelection.h"
#include "ui/UIShipUnlockDetail.h"

namespace starvane {
namespace {

// An empty slot gets the given fallback icon; with a null fallback the image is left as it was.
void ShowIcon(const Ref<Image>& image, const Ref<Unlockable>& item, const std::string* empty) {
  if (const Unlockable* u = item.Get())
    screens::SetIcon(image.Get(), u->_icon);
  else if (empty)
    screens::SetIcon(image.Get(), *empty);
}

}  // namespace

void UILoadoutEntryButtons::Awake() { instance = this; }

void UILoadoutEntryButtons::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UILoadoutEntryButtons::Show() {
  const UnlockManager* unlocks = UnlockManager::instance;
  // A missing unlock manager counts as a locked ship: the screen isn't shown and the icons aren't
  // refreshed.
  if (!unlocks || !unlocks->GetSelectedShipUnlockStatus()) {
    Log::Write("Failed");
    return;
  }
  UIScreen::Show();
  ConfigureButtons();
}

void UILoadoutEntryButtons::ConfigureButtons() {
  ActivatedObjects* active = ActivatedObjects::instance;
  if (!active) return;
  // Must come before the icons are read, or they would show the items that were active before the
  // load.
  active->LoadActivationObjects();
  ShowIcon(_primaryImage, active->_primaryWeapon, &_emptyImage);
  ShowIcon(_secondaryImage, active->_secondaryWeapon, &_emptyImage);
  ShowIcon(_defenceImage, active->_defence, &_emptyImage);
}

void UILoadoutEntryButtons::OnButtonClick(Unlockable::UnlockType _btnUnlockType) {
  UIMenu::Click();
  screens::Hide<UIShipUnlockDetail>();
  screens::Hide<UIShipDetail>();
  if (UIShipLoadoutSelection* list = UIShipLoadoutSelection::instance) {
    list->Show();
    list->LoadButtons(_btnUnlockType);
  }
}

void UIShipLoadoutButton::Awake() {
  if (Button* b = GetComponent<Button>()) b->onClick.AddListener<&UIShipLoadoutButton::OnClick>(this);
}

void UIShipLoadoutButton::OnClick() {
  if (UILoadoutEntryButtons* slots = UILoadoutEntryButtons::instance) slots->OnButtonClick(_unlockType);
}

void UIShipLoadout::Awake() { instance = this; }

void UIShipLoadout::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIShipLoadout::ConfigureButtons() {
  const ActivatedObjects* active = ActivatedObjects::instance;
  if (!active) return;
  ShowIcon(_primaryImage, active->_primaryWeapon, nullptr);
  ShowIcon(_secondaryImage, active->_secondaryWeapon, nullptr);
  ShowIcon(_defenceImage, active->_defence, nullptr);
}

void UIShipLoadout::OnButtonClickReturn() {
  UIMenu::Click();
  Hide();
  if (UIShipDetail* detail = UIShipDetail::instance) {
    detail->Show();
    // Without a GameControl the detail still opens, but its contents aren't set again.
    if (const GameControl* gc = GameControl::_instance) detail->SetDetails(gc->_selectedShip.Get());
  }
}

}  // namespace starvane
