/*
 * Passes the player's answer to RatingManager, if there is one, and swaps the dialog for the ship
 * detail in every case.
 */
#include "ui/UIRate.h"

#include "progress/RatingManager.h"
#include "ui/UIMenu.h"
#include "ui/UIShipDetail.h"

namespace starvane {

void UIRate::Awake() {
  instance = this;
  Hide();
}

void UIRate::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIRate::OnButtonClickYes() {
  UIMenu::Click();
  // Only a manager that reports failure brings up the link message; the dialog closes either way,
  // so a failed link never holds the player here.
  if (RatingManager* rating = RatingManager::instance; rating && !rating->AndroidSubmitRating())
    UIMenu::LinkFailed("the store page");
  screens::Show<UIShipDetail>();
  Hide();
}

void UIRate::OnButtonClickMaybe() {
  UIMenu::Click();
  if (RatingManager* rating = RatingManager::instance) rating->SetRatingRequestMaybeStatus();
  screens::Show<UIShipDetail>();
  Hide();
}

void UIRate::OnButtonClickNo() {
  UIMenu::Click();
  Hide();
  screens::Show<UIShipDetail>();
  if (RatingManager* rating = RatingManager::instance) rating->DisableRatingRequestStatus();
}

}  // namespace starvane
