/*
 * Fills the detail panel for one item and takes its single button through its stages: locked with
 * a price, unlocked and ready to fit, fitted and hidden. PopulateDetails keeps the list button it
 * was given in `uiBtn`, and the later clicks read price, type and lock state from there.
 * OnUnlockButtonClick unlocks or fits through the managers, and CheckActivation then brings
 * button, label and fitted marker in line with the result.
 */
#include "ui/UIShipUnlockDetail.h"

#include <string>

#include "flow/GameStateManager.h"
#include "progress/ActivatedObjects.h"
#include "progress/ResourceData.h"
#include "progress/TutorialManager.h"
#include "progress/UnlockManager.h"
#include "progress/Unlockable.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIMenu.h"
#include "ui/UIRefusal.h"
#include "ui/UIShipLoadoutSelection.h"
#include "ui/UIShipUnlockButton.h"

namespace starvane {
namespace {

const char* TypeName(Unlockable::UnlockType t) {
  switch (t) {
    case Unlockable::UnlockType::Primary:
      return "Primary";
    case Unlockable::UnlockType::Secondary:
      return "Secondary";
    case Unlockable::UnlockType::Shield:
      return "Shield";
    case Unlockable::UnlockType::Ship:
      return "Ship";
    case Unlockable::UnlockType::BonusShip:
      return "BonusShip";
  }
  return "";
}

void SetText(const Ref<Text>& label, std::string_view text) {
  if (Text* t = label.Get()) t->SetText(text);
}

// Counts as not fitted while there is no ActivatedObjects or no item, so callers need no checks of
// their own.
bool Fitted(GameObject* obj) {
  const ActivatedObjects* active = ActivatedObjects::instance;
  return active && obj && active->GetActivationStatus(obj);
}

}  // namespace

void UIShipUnlockDetail::Awake() { instance = this; }

void UIShipUnlockDetail::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIShipUnlockDetail::Show() {
  UIScreen::Show();
  // CheckActivation hides the button for a fitted item, and the locked branch of PopulateDetails
  // sets only the label, so the button is turned on again here.
  screens::SetActive(_unlockButtonObj, true);
}

void UIShipUnlockDetail::PopulateDetails(UIShipUnlockButton* _uiBtn) {
  if (!_uiBtn) return;
  // A refusal belongs to the item it was about.
  if (UIRefusal* r = _refusal.Get()) r->Clear();
  uiBtn = Ref<UIShipUnlockButton>(_uiBtn);
  // The item first: whether it is fitted is asked of this item, not of the one shown before.
  _unlockableObj = _uiBtn->_unlockableObj;
  SetText(_name, _uiBtn->_objName);
  screens::SetIcon(_icon.Get(), _uiBtn->_icon);
  // A locked item gets its price on the label, such as "Unlock: 250" for a cost of 250.
  if (_uiBtn->_unlocked)
    CheckActivation();
  else
    SetText(_unlockButtonText, _unlockText + ": " + std::to_string(_uiBtn->_cost));
  // A ship's stock item is fitted before it is unlocked for every ship.
  screens::SetActive(_fittedObj, Fitted(_unlockableObj.Get()));
  SetText(_stats, std::string("Attributes: ") + TypeName(_uiBtn->_unlockType));
  const Unlockable* item = _uiBtn->Item();
  if (!item) return;
  SetText(_description, "Description: " + item->_description);
  SetText(_stats1, item->_stats1);
  SetText(_stats1head, item->_stats1head);
  SetText(_stats2, item->_stats2);
  SetText(_stats2head, item->_stats2head);
  SetText(_stats3, item->_stats3);
  SetText(_stats3head, item->_stats3head);
}

void UIShipUnlockDetail::CheckActivation() {
  const UIShipUnlockButton* btn = uiBtn.Get();
  if (!btn) return;
  // While locked, the label is left alone and keeps its price.
  if (!btn->_unlocked) {
    screens::SetActive(_unlockButtonObj, true);
  } else if (Fitted(_unlockableObj.Get())) {
    screens::SetActive(_unlockButtonObj, false);
  } else {
    screens::SetActive(_unlockButtonObj, true);
    SetText(_unlockButtonText, _activateText);
  }
  screens::SetActive(_fittedObj, Fitted(_unlockableObj.Get()));
}

void UIShipUnlockDetail::OnUnlockButtonClick() {
  const Text* label = _unlockButtonText.Get();
  // The label is the state: a press fits the item only when it reads exactly `_activateText`;
  // other text, a price included, or no label at all means an unlock attempt.
  if (label && label->Value() == _activateText) {
    UIMenu::Click();
    if (ActivatedObjects* active = ActivatedObjects::instance) active->ActivateObject(_unlockableObj.Get());
    CheckActivation();
    OfferItemTutorial();
  } else {
    UnlockManager* unlocks = UnlockManager::instance;
    if (unlocks && unlocks->UnlockObject(_unlockableObj.Get())) {
      UIMenu::Click();
      if (UIRefusal* r = _refusal.Get()) r->Clear();
      // CheckActivation reads this flag; without it the label would keep its price and the next
      // press would try to unlock again instead of fitting.
      if (UIShipUnlockButton* btn = uiBtn.Get()) btn->_unlocked = true;
    } else {
      UIMenu::Refuse();
      ResourceData* data = ResourceData::control;
      const UIShipUnlockButton* btn = uiBtn.Get();
      // With a cost of 500 and 320 held the message says 180 more needed; without ResourceData the
      // amount held counts as 0.
      if (UIRefusal* r = _refusal.Get(); r && btn)
        r->Say("Not enough dark matter: " + std::to_string(btn->_cost - (data ? data->GetResourceValue() : 0)) +
               " more needed");
    }
    CheckActivation();
  }
  if (UILoadoutEntryButtons* slots = UILoadoutEntryButtons::instance) slots->ConfigureButtons();
}

void UIShipUnlockDetail::OfferItemTutorial() {
  using Key = TutorialManager::TutorialKey;
  const UIShipUnlockButton* btn = uiBtn.Get();
  TutorialManager* t = TutorialManager::instance;
  if (!btn || !t || GameStateManager::GameState.Value() != GameState::Menu) return;
  Key key;
  switch (btn->_unlockType) {
    case Unlockable::UnlockType::Primary:
      key = Key::PrimaryWeapon;
      break;
    case Unlockable::UnlockType::Secondary:
      key = Key::SecondaryWeapon;
      break;
    case Unlockable::UnlockType::Shield:
      key = Key::Shield;
      break;
    default:
      // Ships have no tutorial key here, and `key` is still unset at this point.
      return;
  }
  if (!t->GetTutorialCompletedStatus(key)) t->ActivateTutorial(key);
}

void UIShipUnlockDetail::OnReturnButtonClick() {
  UIMenu::Click();
  if (UIShipLoadoutSelection* list = UIShipLoadoutSelection::instance) {
    list->Show();
    const UIShipUnlockButton* btn = uiBtn.Get();
    // Without a button the list reopens on the slot it showed last.
    list->LoadButtons(btn ? btn->_unlockType : list->listed);
  }
  Hide();
}

}  // namespace starvane
