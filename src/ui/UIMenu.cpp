/*
 * Coordinates the menu scene's screens, which it reaches by type through the screens helpers.
 * Start puts them into their opening state, and afterwards two events drive it while it is
 * enabled: a ship selection swaps the open ship panels for the new ship's detail, and a review
 * request leads to the rating dialog, at once or after the dialog already up has closed. Click,
 * Refuse and LinkFailed are static, so other screens can call them without holding the controller;
 * without a live instance they do nothing.
 */
#include "ui/UIMenu.h"

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "input/ControlManager.h"
#include "platform/services/Application.h"
#include "progress/RatingManager.h"
#include "ships/FriendlyEntity.h"
#include "ui/UIGameSelection.h"
#include "ui/UIGameSelectionLevels.h"
#include "ui/UIHangar.h"
#include "ui/UIIntroMenu.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIMenuOverlay.h"
#include "ui/UIRate.h"
#include "ui/UIRefusal.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipLoadoutSelection.h"
#include "ui/UIShipUnlock.h"
#include "ui/UIShipUnlockDetail.h"
#include "ui/UITutorial.h"

namespace starvane {

void UIMenu::Awake() { instance = this; }

void UIMenu::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIMenu::OnEnable() {
  GameControl::onShipSelectionE.Join<&UIMenu::ResetOnSwipe>(this);
  RatingManager::_RequestAndroidReview.Join<&UIMenu::AndroidReview>(this);
}

void UIMenu::OnDisable() {
  GameControl::onShipSelectionE.Leave<&UIMenu::ResetOnSwipe>(this);
  RatingManager::_RequestAndroidReview.Leave<&UIMenu::AndroidReview>(this);
}

void UIMenu::Start() { InitialiseUI(); }

void UIMenu::Click() {
  if (const UIMenu* m = instance) AudioManager::PlayOneShotClip(m->_buttonClip);
}

void UIMenu::Refuse() {
  if (const UIMenu* m = instance) AudioManager::PlayOneShotClip(m->_buttonClipFail);
}

bool UIMenu::DialogShown() {
  return screens::Shown<UIRate>() || screens::Shown<UIGameSelectionTutorial>() || screens::Shown<UITutorialSwipe>() ||
         screens::Shown<UITutorialFirstShield>() || screens::Shown<UITutorialFirstPrimaryWeapon>() ||
         screens::Shown<UITutorialFirstSecondaryWeapon>();
}

void UIMenu::InitialiseUI() {
  screens::Hide<UIMenuOverlay>();
  // Hiding the hangar brings the intro back with its backdrop.
  screens::Hide<UIHangar>();
  screens::Hide<UIGameSelection>();
  screens::Hide<UIGameSelectionLevels>();
  // Every panel starts hidden; the hangar shows the ones it opens with.
  screens::Hide<UIShipLoadout>();
  screens::Hide<UIShipLoadoutSelection>();
  screens::Hide<UIShipUnlock>();
  screens::Hide<UILoadoutEntryButtons>();
}

Routine UIMenu::IntroMenuFade() {
  screens::SetActive(_blackoutObj, true);
  // Started without being awaited, so the fade runs alongside this routine; the wait below has the
  // same 0.5 s length, which places the swap from intro to hangar at the dark end of the fade.
  StartRoutine(FadeTo(1.0f, 0.5f, _blackout, false));
  co_await WaitForSeconds(0.5f);
  if (UIIntroMenu* intro = UIIntroMenu::instance) {
    intro->Hide();
    intro->EnterHanger();
  }
  StartRoutine(FadeTo(0.0f, 0.5f, _blackout, true));
  UIIntroMenu::OfferTutorial();
  co_await NextFrame();
}

// The Ref is taken by value so that the coroutine keeps its own copy across frames, and it is
// resolved again after each wait because the image may be gone by then. The colour is written as
// black whatever it was before; only the starting alpha is read from the image.
Routine UIMenu::FadeTo(float aValue, float aTime, Ref<Image> tr, bool disable) {
  const Image* img = tr.Get();
  if (!img) co_return;
  const float from = img->Color().a;
  float t = 0;
  while (t < 1) {
    if (Image* i = tr.Get()) i->SetColor(glm::vec4(0, 0, 0, from + (aValue - from) * t));
    co_await NextFrame();
    // Progress runs from 0 to 1: with aTime 0.5, a frame of 0.1 s adds 0.2. A time of zero or less
    // finishes after a single frame instead of dividing by zero.
    t += aTime > 0 ? Time::DeltaTime() / aTime : 1.0f;
  }
  if (disable)
    if (Image* i = tr.Get()) i->GetGameObject()->SetActive(false);
}

void UIMenu::OnButtonClickPrivacy() {
  // An empty address makes the button do nothing; the failure notice is for an address that could
  // not be opened.
  if (!_privacyUrl.empty() && !Application::OpenURL(_privacyUrl)) LinkFailed("the privacy policy");
}

void UIMenu::LinkFailed(std::string_view what) {
  Refuse();
  const UIMenu* m = instance;
  if (UIRefusal* notice = m ? m->_linkNotice.Get() : nullptr) notice->Say("Could not open " + std::string(what));
}

void UIMenu::AndroidReview() {
  // A build without a store page has nowhere to rate: a yes would open nothing.
  const RatingManager* rating = RatingManager::instance;
  if (!rating || rating->_androidAppStoreURL.empty()) return;
  if (!DialogShown()) {
    ShowReview();
  } else if (!reviewWaiting_) {
    // Allows one waiting routine at a time, so repeated requests behind an open dialog lead to a
    // single rating dialog.
    reviewWaiting_ = true;
    StartRoutine(ReviewWhenFree());
  }
}

Routine UIMenu::ReviewWhenFree() {
  co_await WaitUntil([] { return !DialogShown(); });
  reviewWaiting_ = false;
  ShowReview();
}

void UIMenu::ShowReview() {
  screens::Hide<UIShipDetail>();
  screens::Hide<UIShipLoadout>();
  screens::Hide<UIShipLoadoutSelection>();
  screens::Hide<UIShipUnlockDetail>();
  screens::Show<UIRate>();
}

// The panels are closed before the hangar check, so they go away even when the new ship's detail
// is not to be shown.
void UIMenu::ResetOnSwipe(FriendlyEntity* entity) {
  screens::Hide<UIShipLoadout>();
  screens::Hide<UIShipLoadoutSelection>();
  screens::Hide<UIShipUnlockDetail>();
  // The unlock view would otherwise stay open over the new ship's detail.
  if (screens::Shown<UIShipUnlock>()) {
    screens::Hide<UIShipUnlock>();
    if (ControlManager* cm = ControlManager::instance) cm->RevertUnlockView();
  }
  // Only while the hangar is up: a ship chosen behind the game selection must not bring its panel back.
  if (!screens::Shown<UIHangar>() || screens::Shown<UIGameSelection>() || screens::Shown<UIGameSelectionLevels>())
    return;
  if (UIShipDetail* detail = UIShipDetail::instance) {
    detail->Show();
    detail->SetDetails(entity);
  }
}

}  // namespace starvane
