/*
 * Opens and closes the hangar and decides which ship panel occupies it. Show turns on the scenery,
 * the ship detail and the overlay, and hides the panels that would compete with the detail. Hide
 * undoes this and hands over to the intro. In between, the unlock event from ControlManager swaps
 * the detail for the unlock view and back through SetUnlockDisplay.
 */
#include "ui/UIHangar.h"

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "input/ControlManager.h"
#include "ships/FriendlyEntity.h"
#include "ui/UIIntroMenu.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIMenuOverlay.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipLoadoutSelection.h"
#include "ui/UIShipUnlock.h"
#include "ui/UIShipUnlockDetail.h"

namespace starvane {

void UIHangar::Awake() { instance = this; }

void UIHangar::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIHangar::OnEnable() { ControlManager::_UnlockScreenTapped.Join<&UIHangar::SetUnlockDisplay>(this); }

void UIHangar::OnDisable() { ControlManager::_UnlockScreenTapped.Leave<&UIHangar::SetUnlockDisplay>(this); }

void UIHangar::Show() {
  UIScreen::Show();
  screens::SetActive(_shipObj, true);
  screens::SetActive(_hangarObj, true);
  if (UIShipDetail* detail = UIShipDetail::instance) {
    detail->Show();
    // The camera picked its ship while the hangar was hidden: describe it now.
    if (const GameControl* gc = GameControl::_instance) detail->SetDetails(gc->_selectedShip.Get());
  }
  screens::Hide<UIShipUnlockDetail>();
  screens::Hide<UIShipLoadoutSelection>();
  screens::Hide<UIShipLoadout>();
  screens::Show<UIMenuOverlay>();
  StartRoutine(PhasedStart());
}

// Show only starts this routine and returns, so code that runs right after Show still sees the
// previous game state.
Routine UIHangar::PhasedStart() {
  co_await WaitForSeconds(0.25f);
  GameStateManager::GameState = GameState::Menu;
}

// Hiding always brings up the intro, which UIMenu::InitialiseUI relies on when the scene starts.
void UIHangar::Hide() {
  UIScreen::Hide();
  screens::SetActive(_shipObj, false);
  screens::SetActive(_hangarObj, false);
  screens::Hide<UIShipDetail>();
  screens::Hide<UIShipUnlockDetail>();
  screens::Hide<UIMenuOverlay>();
  screens::Show<UIIntroMenu>();
}

void UIHangar::SetUnlockDisplay(bool display) {
  // The item list and the loadout view share the detail's place: neither may stay under the view.
  screens::Hide<UIShipLoadoutSelection>();
  screens::Hide<UIShipLoadout>();
  if (display) {
    screens::Hide<UIShipDetail>();
    screens::Hide<UIShipUnlockDetail>();
    if (UIShipUnlock* view = UIShipUnlock::instance) {
      view->Show();
      view->InitiateButtons();
    }
    return;
  }
  screens::Hide<UIShipUnlock>();
  screens::Hide<UIShipUnlockDetail>();
  // The detail is filled again from the current selection, so it describes the ship selected now
  // and not the one shown before the unlock view opened.
  if (UIShipDetail* detail = UIShipDetail::instance) {
    detail->Show();
    if (const GameControl* gc = GameControl::_instance) detail->SetDetails(gc->_selectedShip.Get());
  }
}

}  // namespace starvane
