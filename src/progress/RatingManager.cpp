/*
 * Decides when to ask for a rating, rewards the first yes and opens the store pages. The answer
 * and the request count live in the RatingData holder, and without that holder the rating methods
 * change nothing. Asking and accepting reload the record before they change and save it.
 */
#include "progress/RatingManager.h"

#include "platform/services/Application.h"
#include "platform/services/Links.h"
#include "platform/services/Preferences.h"
#include "progress/RatingData.h"
#include "progress/ResourceData.h"
#include "progress/StoredCount.h"

namespace starvane {

void RatingManager::Awake() {
  instance = this;
  if (_deletePlayerPrefs && Application::IsEditor()) Preferences::DeleteAll();
}

void RatingManager::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

// The count is not reset here: with an interval of 3 and a stored count of 2, this call stores 3
// and raises the event, and so does each later call until the count is zeroed or the player has
// rated.
void RatingManager::RequestRating() {
  RatingData* data = RatingData::control;
  if (!data) return;
  data->Load();
  if (data->rated) return;
  data->rateCount = SaturatingAdd(data->rateCount, 1);
  data->Save();
  data->Load();
  if (data->rateCount >= _ratingRequestInterval) _RequestAndroidReview.Raise();
}

bool RatingManager::AndroidSubmitRating() {
  RatingData* data = RatingData::control;
  if (!data) return true;
  data->Load();
  // The dialog can be opened again from the settings: only the yes that finishes the request pays.
  const bool first = !data->rated;
  data->rated = true;
  // Saved before the credit, so an interruption between the two cannot lead to a second payment.
  data->Save();
  if (first) {
    if (ResourceData* balance = ResourceData::control)
      balance->SetResourceValue(SaturatingAdd(balance->GetResourceValue(), _ratingReward));
  }
  return _androidAppStoreURL.empty() || Application::OpenURL(_androidAppStoreURL);
}

void RatingManager::SetRatingRequestMaybeStatus() {
  RatingData* data = RatingData::control;
  if (!data) return;
  data->rateCount = 0;
  data->Save();
}

// Sets the same flag as a yes but pays nothing, and a later yes then earns no reward either.
void RatingManager::DisableRatingRequestStatus() {
  RatingData* data = RatingData::control;
  if (!data) return;
  data->rated = true;
  data->Save();
}

void URLLoader::Awake() {
  instance = this;
  if (_androidAppStoreURL.empty()) _androidAppStoreURL = links::DeveloperPage();
}

void URLLoader::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

// Having no loader or no address counts as success; false comes only from a failed open.
bool URLLoader::OpenCompanyPageURL() {
  const URLLoader* self = instance;
  return !self || self->_androidAppStoreURL.empty() || Application::OpenURL(self->_androidAppStoreURL);
}

void AndroidOtherGames::OpenURLOtherGamesAndroid() {
  if (!links::DeveloperPage().empty()) Application::OpenURL(links::DeveloperPage());
}

}  // namespace starvane
