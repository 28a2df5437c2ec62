/*
 * Shows the selected ship and drives one button whose meaning follows that ship's state. Events
 * for selection, choice and unlocking all lead to SetSelectButtonText, which works the state out
 * again and keeps it in _buttonType; OnButtonSelectShip then acts on that. Two ships matter here:
 * the selected one, which is on view, and the chosen one, which GameControl keeps by name.
 */
#include "ui/UIShipDetail.h"

#include <string>

#include "flow/GameControl.h"
#include "input/ControlManager.h"
#include "progress/ActivatedObjects.h"
#include "progress/ObjectData.h"
#include "progress/ResourceData.h"
#include "progress/UnlockManager.h"
#include "progress/Unlockable.h"
#include "ships/FriendlyEntity.h"
#include "ui/UIFormat.h"
#include "ui/UIGameSelection.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIMenu.h"
#include "ui/UIRefusal.h"

namespace starvane {
namespace {

FriendlyEntity* Selected() {
  const GameControl* gc = GameControl::_instance;
  return gc ? gc->_selectedShip.Get() : nullptr;
}

// The Unlockable sits on the ship's own object; a null ship or one without that component gives
// null.
Unlockable* ShipItem(const FriendlyEntity* ship) { return ship ? ship->GetComponent<Unlockable>() : nullptr; }

void SetText(const Ref<Text>& label, std::string_view text) {
  if (Text* t = label.Get()) t->SetText(text);
}

void ClearRefusal(const Ref<UIRefusal>& refusal) {
  if (UIRefusal* r = refusal.Get()) r->Clear();
}

}  // namespace

void UIShipDetail::Awake() { instance = this; }

void UIShipDetail::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIShipDetail::OnEnable() {
  GameControl::onShipSelectionE.Join<&UIShipDetail::OnShipSelection>(this);
  GameControl::onShipChosenE.Join<&UIShipDetail::SetSelectButtonText>(this);
  UnlockManager::_ItemUnlocked.Join<&UIShipDetail::SetSelectButtonText>(this);
}

void UIShipDetail::OnDisable() {
  GameControl::onShipSelectionE.Leave<&UIShipDetail::OnShipSelection>(this);
  GameControl::onShipChosenE.Leave<&UIShipDetail::SetSelectButtonText>(this);
  UnlockManager::_ItemUnlocked.Leave<&UIShipDetail::SetSelectButtonText>(this);
}

void UIShipDetail::Start() {
  SetSelectButtonText();
  if (Slider* s = _loadSlider.Get()) {
    s->SetValue(0);
    s->GetGameObject()->SetActive(false);
  }
}

void UIShipDetail::Show() {
  UIScreen::Show();
  // The events are not heard while the panel is hidden, so the button is brought up to date on
  // every showing.
  SetSelectButtonText();
}

void UIShipDetail::SetDetails(FriendlyEntity* entity) {
  if (!entity) return;
  // A refusal belongs to the ship it was about.
  ClearRefusal(_refusal);
  // SetIcon makes an image without a sprite transparent, so a ship with no icon is not passed to
  // it.
  if (!entity->_entityIcon.empty()) screens::SetIcon(_shipIcon.Get(), entity->_entityIcon);
  SetText(_shipName, entity->_entityName);
  SetText(_shipHealth, uiformat::General(entity->_defaultHealth));
  SetText(_shipShield, uiformat::General(entity->_defaultShield));
  SetText(_shipClass, entity->_entityClass);
  // The speed comes from the first stats entry, so an empty list must be ruled out before
  // indexing.
  if (!entity->_entityStats.empty())
    SetText(_shipSpeed, uiformat::General(entity->_entityStats[0]._defaultMovementSpeed));
  SetSelectButtonText();
}

// Ships that need no purchase are answered before the saved data is asked. A missing ship,
// Unlockable or ObjectData counts as not available, so in doubt the ship stays locked.
bool UIShipDetail::SelectedShipAvailable() {
  const Unlockable* item = ShipItem(Selected());
  if (!item) return false;
  if (item->_alwaysUnlocked || item->_unlockType == Unlockable::UnlockType::BonusShip) return true;
  ObjectData* data = ObjectData::control;
  return data && data->GetUnlockedObject(item->_unlockKey);
}

// Settles on one of three states and sets button type, label, play button and slot buttons
// together, so they cannot disagree. Without a selected ship all of them stay as they are.
void UIShipDetail::SetSelectButtonText() {
  const FriendlyEntity* ship = Selected();
  if (!ship) return;
  Text* label = _selectButtonText.Get();
  if (SelectedShipAvailable()) {
    // Bought or free: nothing is refused any more.
    ClearRefusal(_refusal);
    const GameControl* gc = GameControl::_instance;
    // The chosen ship is matched by name, so ship names must be unique.
    if (gc && gc->_chosenGameShip == ship->_entityName) {
      _buttonType = ButtonType::Selected;
      if (label) label->SetText("Selected");
      if (GameObject* play = _playButton.Get()) {
        play->SetActive(true);
        // Back from the game selection, the play button is usable again.
        if (Button* b = play->GetComponent<Button>()) b->SetInteractable(true);
      }
      // The play button takes the label's place; the other two states switch the label's object on
      // again before setting its text.
      if (label) label->GetGameObject()->SetActive(false);
    } else {
      _buttonType = ButtonType::Select;
      if (label) {
        label->GetGameObject()->SetActive(true);
        label->SetText("Select");
      }
      screens::SetActive(_playButton, false);
    }
    screens::Show<UILoadoutEntryButtons>();
  } else {
    _buttonType = ButtonType::Unlock;
    const Unlockable* item = ShipItem(ship);
    if (label) {
      label->GetGameObject()->SetActive(true);
      label->SetText("Unlock: " + std::to_string(item ? item->_cost : 0));
    }
    screens::SetActive(_playButton, false);
    screens::Hide<UILoadoutEntryButtons>();
  }
}

// Acts on the state last stored by SetSelectButtonText, so whatever changes a ship's standing must
// lead to a call of that method first.
void UIShipDetail::OnButtonSelectShip() {
  switch (_buttonType) {
    case ButtonType::Selected:
      UIMenu::Click();
      break;
    case ButtonType::Unlock: {
      FriendlyEntity* ship = Selected();
      UnlockManager* unlocks = UnlockManager::instance;
      if (!ship || !unlocks) break;
      // The button is not updated here after a purchase; SetSelectButtonText listens to
      // _ItemUnlocked for that.
      if (unlocks->UnlockObject(ship->GetGameObject())) {
        UIMenu::Click();
        break;
      }
      // Too little dark matter: say how much is missing.
      UIMenu::Refuse();
      const Unlockable* item = ShipItem(ship);
      ResourceData* data = ResourceData::control;
      // A cost of 500 and a balance of 320 give "180 more needed"; without a ResourceData the
      // balance counts as 0 and the full cost is named.
      const int balance = data ? data->GetResourceValue() : 0;
      if (UIRefusal* r = _refusal.Get(); r && item)
        r->Say("Not enough dark matter: " + std::to_string(item->_cost - balance) + " more needed");
      break;
    }
    case ButtonType::Select:
      UIMenu::Click();
      if (GameControl* gc = GameControl::_instance) gc->SetChosenGameShip();
      break;
  }
}

void UIShipDetail::OnButtonLoadout() {
  UIMenu::Click();
  Hide();
  // The view's buttons are configured after it is shown; if there is no such view, only this panel
  // closes.
  if (UIShipLoadout* view = UIShipLoadout::instance) {
    view->Show();
    view->ConfigureButtons();
  }
}

void UIShipDetail::OnButtonClickLaunch() {
  UIMenu::Click();
  screens::Show<UIGameSelection>();
  if (ControlManager* cm = ControlManager::instance) cm->enabled = false;
  Hide();
  screens::Hide<UILoadoutEntryButtons>();
}

void UIShipDetail::OnButtonPlayGame() {
  // Locked first, so a second press cannot start the launch twice. SetSelectButtonText makes the
  // button usable again when the panel returns with the chosen ship.
  if (GameObject* play = _playButton.Get())
    if (Button* b = play->GetComponent<Button>()) b->SetInteractable(false);
  if (Slider* s = _loadSlider.Get()) s->GetGameObject()->SetActive(true);
  if (ActivatedObjects* a = ActivatedObjects::instance) a->PreGameStartCheck();
  // The runs start from the level selection: the play button leads there.
  OnButtonClickLaunch();
}

}  // namespace starvane
