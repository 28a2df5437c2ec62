#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace starvane {

/// Counts hangar entries and asks for a rating of the game on its store page when due; answers
/// yes, no and maybe later. A component of the menu scene.
class RatingManager final : public Component {
  STARVANE_COMPONENT(RatingManager)

 public:
  /// The manager of the current scene.
  static inline Resettable<RatingManager*> instance{nullptr};
  /// The rating dialog should be shown.
  static inline Event<> _RequestAndroidReview;

  /// Scene-set: the game's store page (empty: not configured for this build).
  std::string _androidAppStoreURL;
  /// Scene-set development switch: erase the preference store at creation inside the editor.
  bool _deletePlayerPrefs = false;
  /// Hangar entries before the request is made.
  int _ratingRequestInterval = 3;
  /// Dark matter credited for the first yes.
  int _ratingReward = 50;

  /// Counts a hangar entry and raises the request when due.
  void RequestRating();
  /// Yes: rated, the reward (only the first time the request is finished by a yes) and the store
  /// page; false when the page could not be opened.
  bool AndroidSubmitRating();
  /// Maybe later: the count starts again.
  void SetRatingRequestMaybeStatus();
  /// No: the request never comes back.
  void DisableRatingRequestStatus();

  void Awake() override;
  void OnDestroy() override;
};

/// Opens the maker's developer page on the store (the settings dialog's other-games button).
class URLLoader final : public Component {
  STARVANE_COMPONENT(URLLoader)

 public:
  /// The loader of the current scene.
  static inline Resettable<URLLoader*> instance{nullptr};
  /// The developer page (empty: not configured for this build).
  std::string _androidAppStoreURL;

  /// Opens `instance._androidAppStoreURL`; false when it could not be opened.
  static bool OpenCompanyPageURL();

  void Awake() override;
  void OnDestroy() override;
};

/// A scene button's target: opens the maker's developer page, a setting of the build.
class AndroidOtherGames final : public Component {
  STARVANE_COMPONENT(AndroidOtherGames)

 public:
  /// Opens the developer page.
  void OpenURLOtherGamesAndroid();
};

}  // namespace starvane
