/*
 * Answers tutorial requests in the menu and closes the panels again. A request raised through
 * TutorialManager's event reaches DisplayTutorial, which waits out an open dialog, darkens the
 * screen and shows the screen for the key. The OK and close buttons complete the key, lift the
 * darkening layer and hide their panel; the tutorial button starts the tutorial level instead,
 * with a slider for the loading progress.
 */
#include "ui/UITutorial.h"

#include <vector>

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "ui/UIMenu.h"

namespace starvane {

void UITutorial::Awake() {
  instance = this;
  // Off before anything can ask for a tutorial: a request raised by another first-frame step
  // must keep its layer.
  DisableBlackoutObject();
}

void UITutorial::OnDestroy() {
  // Clears the pointer only while it still names this object, so a controller that registered
  // later is kept.
  if (instance.Value() == this) instance = nullptr;
}

void UITutorial::OnEnable() { TutorialManager::_TutorialModeActivated.Join<&UITutorial::DisplayTutorial>(this); }

void UITutorial::OnDisable() { TutorialManager::_TutorialModeActivated.Leave<&UITutorial::DisplayTutorial>(this); }

void UITutorial::EnableBlackoutObject() {
  if (const UITutorial* self = instance) screens::SetActive(self->_blackoutObj, true);
}

// Static so that the panels can call it without holding the controller; with no controller it does
// nothing.
void UITutorial::DisableBlackoutObject() {
  if (const UITutorial* self = instance) screens::SetActive(self->_blackoutObj, false);
}

void UITutorial::DisplayTutorial(TutorialManager::TutorialKey key) {
  using K = TutorialManager::TutorialKey;
  if (UIMenu::DialogShown()) {
    // The request is kept, not dropped: a routine holds the key until the dialog has closed.
    StartRoutine(DisplayWhenFree(key));
    return;
  }
  switch (key) {
    case K::Swipe:
      ShowTutorialSwipe();
      break;
    case K::Shield:
      ShowTutorialShield();
      break;
    case K::PrimaryWeapon:
      ShowTutorialPrimaryWeapon();
      break;
    case K::SecondaryWeapon:
      ShowTutorialSecondaryWeapon();
      break;
    case K::Tutorial:
      ShowTutorialLanes();
      break;
  }
}

Routine UITutorial::DisplayWhenFree(TutorialManager::TutorialKey key) {
  co_await WaitUntil([] { return !UIMenu::DialogShown(); });
  // Goes through the full check again, so a dialog opened in the meantime starts another wait.
  DisplayTutorial(key);
}

void UITutorial::ShowTutorialSwipe() {
  EnableBlackoutObject();
  screens::Show<UITutorialSwipe>();
}

void UITutorial::ShowTutorialShield() {
  EnableBlackoutObject();
  screens::Show<UITutorialFirstShield>();
}

void UITutorial::ShowTutorialPrimaryWeapon() {
  EnableBlackoutObject();
  screens::Show<UITutorialFirstPrimaryWeapon>();
}

void UITutorial::ShowTutorialSecondaryWeapon() {
  EnableBlackoutObject();
  screens::Show<UITutorialFirstSecondaryWeapon>();
}

void UITutorial::ShowTutorialLanes() {
  EnableBlackoutObject();
  screens::Show<UIGameSelectionTutorial>();
}

void UITutorialPanel::OnButtonClickOK() {
  // Key() is virtual, so this one handler completes the right key for each panel type.
  if (TutorialManager* tm = TutorialManager::instance) tm->CompleteTutorial(Key());
  UITutorial::DisableBlackoutObject();
  Hide();
}

void UIGameSelectionTutorial::Awake() {
  instance = this;
  if (Slider* s = _loadSlider.Get()) {
    s->SetValue(0);
    s->GetGameObject()->SetActive(false);
  }
  // Hidden at once rather than before the first frame, so that a request raised by another
  // first-frame step is not undone.
  Hide();
}

void UIGameSelectionTutorial::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIGameSelectionTutorial::OnEnable() {
  GameControl::onGameLoadingE.Join<&UIGameSelectionTutorial::SetSlider>(this);
}

void UIGameSelectionTutorial::OnDisable() {
  GameControl::onGameLoadingE.Leave<&UIGameSelectionTutorial::SetSlider>(this);
}

void UIGameSelectionTutorial::OnButtonTutorialClick() {
  UIMenu::Click();
  if (TutorialManager* tm = TutorialManager::instance) tm->CompleteTutorial(TutorialManager::TutorialKey::Tutorial);
  std::vector<Button*> buttons;
  GetGameObject()->GetComponentsInChildren(buttons);
  // The prompt's buttons go dead before loading starts, so a second press cannot call PlayGame
  // again.
  for (Button* b : buttons) b->SetInteractable(false);
  // Hidden since Awake; SetSlider moves it as loading progress is raised.
  if (Slider* s = _loadSlider.Get()) s->GetGameObject()->SetActive(true);
  GameControl::PlayGame(GameControl::GameType::Tutorial);
}

void UIGameSelectionTutorial::OnButtonCloseClick() {
  UIMenu::Click();
  if (TutorialManager* tm = TutorialManager::instance) tm->CompleteTutorial(TutorialManager::TutorialKey::Tutorial);
  UITutorial::DisableBlackoutObject();
  Hide();
}

void UIGameSelectionTutorial::SetSlider(float progress) {
  if (Slider* s = _loadSlider.Get()) s->SetValue(progress);
}

void UITutorialGame::OnButtonExitTutorial() {
  GameControl::ReturnToMenu();
  if (AudioManager* audio = AudioManager::instance) audio->SetGlobalVolume(1);
}

}  // namespace starvane
