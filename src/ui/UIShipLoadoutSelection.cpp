/*
 * Lists the items that fit one slot of the selected ship and moves between that list, the item
 * detail and the ship detail. LoadButtons empties the container, then walks the unlock catalogue
 * and clones the template for entries of the requested type that name the selected ship as
 * compatible. A pressed button comes back through OnButtonClickEnterDetails, which swaps this
 * screen for the detail.
 */
#include "ui/UIShipLoadoutSelection.h"

#include "flow/GameControl.h"
#include "progress/UnlockManager.h"
#include "ships/FriendlyEntity.h"
#include "ui/UIMenu.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipUnlockButton.h"
#include "ui/UIShipUnlockDetail.h"

namespace starvane {

void UIShipLoadoutSelection::Awake() { instance = this; }

void UIShipLoadoutSelection::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIShipLoadoutSelection::LoadButtons(Unlockable::UnlockType _entryUnlockType) {
  // Recorded ahead of the early returns, so it names the requested slot even when no button gets
  // built; the item detail falls back on it when returning here.
  listed = _entryUnlockType;
  if (Text* t = _titleText.Get())
    t->SetText(_entryUnlockType == Unlockable::UnlockType::Primary     ? "PRIMARY WEAPONS"
               : _entryUnlockType == Unlockable::UnlockType::Secondary ? "SECONDARY WEAPONS"
                                                                       : "SHIELDS");
  GameObject* spacer = _spacer.Get();
  if (!spacer) return;
  Engine& e = Engine::Get();
  Transform& tr = spacer->GetTransform();
  // Walking forward by index relies on Destroy leaving the child list unchanged for now. Old
  // buttons can therefore still be found beside the new ones, and searches must skip those that
  // are being destroyed.
  for (std::size_t i = 0; i < tr.ChildCount(); ++i) e.Destroy(tr.Child(i)->GetGameObject());
  const UnlockManager* unlocks = UnlockManager::instance;
  const GameControl* gc = GameControl::_instance;
  const FriendlyEntity* ship = gc ? gc->_selectedShip.Get() : nullptr;
  const GameObject* tmpl = _button.Get();
  if (!unlocks || !ship || !tmpl) return;
  for (const Ref<Unlockable>& ref : unlocks->_unlockables) {
    Unlockable* item = ref.Get();
    if (!item || item->_unlockType != _entryUnlockType) continue;
    // An item that names the ship twice gets two buttons.
    for (const Ref<FriendlyEntity>& compatible : item->_compatibleShips) {
      const FriendlyEntity* c = compatible.Get();
      if (!c || c->_entityName != ship->_entityName) continue;
      GameObject* copy = e.Instantiate(tmpl, &tr);
      copy->SetName(item->_unlockKey);  // findable by key
      copy->SetActive(true);
      if (auto* b = copy->GetComponent<UIShipUnlockButton>()) b->ConfigureButton(item);
    }
  }
}

void UIShipLoadoutSelection::OnButtonClickEnterDetails(UIShipUnlockButton* _uiBtn) {
  UIMenu::Click();
  Hide();
  if (UIShipUnlockDetail* detail = UIShipUnlockDetail::instance) {
    // Show comes first because it turns the unlock button on; PopulateDetails may then turn it off
    // for a fitted item.
    detail->Show();
    detail->PopulateDetails(_uiBtn);
  }
}

void UIShipLoadoutSelection::OnButtonClickReturn() {
  UIMenu::Click();
  Hide();
  screens::Show<UIShipDetail>();
}

}  // namespace starvane
