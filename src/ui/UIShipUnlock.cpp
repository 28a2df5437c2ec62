/*
 * Fills three rows with buttons for the weapons and shields the selected ship can carry, and
 * empties them when the view is hidden. Show must run the base Show before InitiateButtons, since
 * the latter returns at once while the view is not shown. The buttons get their data by direct
 * field copies from the catalogue, and SelectButton later moves the marker within one row.
 */
#include "ui/UIShipUnlock.h"

#include <vector>

#include "flow/GameControl.h"
#include "input/ControlManager.h"
#include "progress/UnlockManager.h"
#include "progress/Unlockable.h"
#include "ships/FriendlyEntity.h"
#include "ui/UIMenu.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipUnlockButton.h"

namespace starvane {
namespace {

void Clear(const Ref<GameObject>& row) {
  GameObject* go = row.Get();
  if (!go) return;
  Transform& tr = go->GetTransform();
  for (std::size_t i = 0; i < tr.ChildCount(); ++i) Engine::Get().Destroy(tr.Child(i)->GetGameObject());
}

}  // namespace

void UIShipUnlock::Awake() { instance = this; }

void UIShipUnlock::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIShipUnlock::Show() {
  UIScreen::Show();
  InitiateButtons();
}

void UIShipUnlock::Hide() {
  // Clearing on hide means the rows hold nothing between visits; the next Show builds them again
  // for whichever ship is selected then.
  UIScreen::Hide();
  ClearRows();
}

void UIShipUnlock::ClearRows() {
  Clear(_primarySpacer);
  Clear(_secondarySpacer);
  Clear(_defenceSpacer);
}

void UIShipUnlock::InitiateButtons() {
  // A refresh requested while the view is hidden is dropped, as Show fills the rows anyway.
  if (!IsShown()) return;
  // Makes a repeated call replace the buttons instead of appending a second set.
  ClearRows();
  const UnlockManager* unlocks = UnlockManager::instance;
  const GameControl* gc = GameControl::_instance;
  const FriendlyEntity* ship = gc ? gc->_selectedShip.Get() : nullptr;
  const GameObject* tmpl = _uiShipUnlockButton.Get();
  if (!unlocks || !ship || !tmpl) return;
  for (const Ref<Unlockable>& ref : unlocks->_unlockables) {
    const Unlockable* item = ref.Get();
    if (!item) continue;
    GameObject* row = nullptr;
    if (item->_unlockType == Unlockable::UnlockType::Primary) row = _primarySpacer.Get();
    if (item->_unlockType == Unlockable::UnlockType::Secondary) row = _secondarySpacer.Get();
    if (item->_unlockType == Unlockable::UnlockType::Shield) row = _defenceSpacer.Get();
    // Ships have no row here; a button for one would only sit outside the view.
    if (!row) continue;
    for (const Ref<FriendlyEntity>& compatible : item->_compatibleShips) {
      const FriendlyEntity* c = compatible.Get();
      // Ships are matched by entity name, not by address, so the catalogue may refer to a
      // different object than the selected ship. An item naming the ship twice gets two buttons.
      if (!c || c->_entityName != ship->_entityName) continue;
      GameObject* copy = Engine::Get().Instantiate(tmpl, &row->GetTransform());
      copy->SetActive(true);
      // Only the data is set here; the button draws itself from these fields in its Start.
      if (auto* b = copy->GetComponent<UIShipUnlockButton>()) {
        b->_cost = item->_cost;
        b->_icon = item->_icon;
        b->_objName = item->_displayName;
        b->_unlockType = item->_unlockType;
        b->_unlocked = item->_unlocked;
        b->_unlockableObj = item->GetGameObject();
      }
    }
  }
}

void UIShipUnlock::SelectButton(UIShipUnlockButton* _uiBtn) {
  if (!_uiBtn) return;
  GameObject* row = nullptr;
  if (_uiBtn->_unlockType == Unlockable::UnlockType::Primary) row = _primarySpacer.Get();
  if (_uiBtn->_unlockType == Unlockable::UnlockType::Secondary) row = _secondarySpacer.Get();
  if (_uiBtn->_unlockType == Unlockable::UnlockType::Shield) row = _defenceSpacer.Get();
  if (!row) return;
  std::vector<UIShipUnlockButton*> buttons;
  row->GetComponentsInChildren<UIShipUnlockButton>(buttons);
  // Matching is by display name, so buttons sharing a name are marked together while the rest of
  // this row is unmarked. The other two rows keep their markers, giving one choice per slot.
  for (UIShipUnlockButton* b : buttons) screens::SetActive(b->_selectedObj, b->_objName == _uiBtn->_objName);
}

void UIShipUnlock::OnButtonClickReturn() {
  UIMenu::Click();
  Hide();
  // The next tap on the hangar opens the view again instead of only closing it.
  if (ControlManager* cm = ControlManager::instance) cm->RevertUnlockView();
  if (UIShipDetail* detail = UIShipDetail::instance) {
    detail->Show();
    if (const GameControl* gc = GameControl::_instance) detail->SetDetails(gc->_selectedShip.Get());
  }
}

}  // namespace starvane
