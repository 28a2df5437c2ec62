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
  if (UIMenu* menu = UIMenu::instance) StartRoutine(menu->IntroMenuFade());
}

void UIIntroMenu::OnButtonEnterHangarSkipFade() {
  if (GameControl* gc = GameControl::_instance) gc->_gameType = GameControl::GameType::Menu;
  Hide();
  EnterHanger();
  OfferTutorial();
}

void UIIntroMenu::OfferTutorial() {
  TutorialManager* t = TutorialManager::instance;
  if (t && !t->GetTutorialCompletedStatus(TutorialManager::TutorialKey::Tutorial))
    t->ActivateTutorial(TutorialManager::TutorialKey::Tutorial);
}

void UIIntroMenu::EnterHanger() {
  screens::SetActive(_environmentObj, false);
  screens::Show<UIHangar>();
  if (UILoadoutEntryButtons* slots = UILoadoutEntryButtons::instance) slots->ConfigureButtons();
  // Counts the visit; may ask for a rating.
  if (RatingManager* r = RatingManager::instance) r->RequestRating();
}

}  // namespace starvane
