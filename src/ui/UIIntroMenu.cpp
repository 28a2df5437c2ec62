/*
 * Takes the player from the intro into the hangar by one of two routes. The button route starts
 * UIMenu's fade, which calls Hide, EnterHanger and OfferTutorial itself once the screen is black.
 * The skip route, chosen in Start, makes the same three calls at once.
 */
#include "ui/UIIntroMenu.h"

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "progress/RatingManager.h"
#include "progress/TutorialManager.h"
#include "ui/UIHangar.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIMenu.h"

namespace starvane {

void UIIntroMenu::Awake() { instance = this; }

void UIIntroMenu::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIIntroMenu::Start() {
  GameStateManager::GameState = GameState::PreMenu;
  const GameControl* gc = GameControl::_instance;
  if (gc && gc->ConfirmSceneMatchDetails()) OnButtonEnterHangarSkipFade();
}

void UIIntroMenu::Show() {
  UIScreen::Show();
  screens::SetActive(_environmentObj, true);
}

void UIIntroMenu::Hide() { UIScreen::Hide(); }

void UIIntroMenu::OnButtonClickEnterHangar() { OnButtonEnterHangar(); }

void UIIntroMenu::OnButtonEnterHangar() {
  UIMenu::Click();
  if (GameControl* gc = GameControl::_instance) gc->_gameType = GameControl::GameType::Menu;
  // The fade runs as a routine of this screen, although its code belongs to UIMenu.
  if (UIMenu* menu = UIMenu::instance) StartRoutine(menu->IntroMenuFade());
}

void UIIntroMenu::OnButtonEnterHangarSkipFade() {
  if (GameControl* gc = GameControl::_instance) gc->_gameType = GameControl::GameType::Menu;
  Hide();
  EnterHanger();
  OfferTutorial();
}

void UIIntroMenu::EnterHanger() {
  // Hide leaves the backdrop on, so it has to be switched off here.
  screens::SetActive(_environmentObj, false);
  screens::Show<UIHangar>();
  if (UILoadoutEntryButtons* slots = UILoadoutEntryButtons::instance) slots->ConfigureButtons();
  if (RatingManager* rating = RatingManager::instance) rating->RequestRating();
}

void UIIntroMenu::OfferTutorial() {
  TutorialManager* tm = TutorialManager::instance;
  if (!tm) return;
  using K = TutorialManager::TutorialKey;
  // The main tutorial goes first: the return keeps the swipe panel from being activated in the
  // same call.
  if (!tm->GetTutorialCompletedStatus(K::Tutorial)) {
    tm->ActivateTutorial(K::Tutorial);
    return;
  }
  // Back from the lanes tutorial: one last word on swiping, which also browses the hangar.
  const GameControl* gc = GameControl::_instance;
  if (gc && gc->_lastSceneName == gc->GetTutorialSceneName() && !tm->GetTutorialCompletedStatus(K::Swipe))
    tm->ActivateTutorial(K::Swipe);
}

}  // namespace starvane
