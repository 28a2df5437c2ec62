#pragma once
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"

namespace starvane {

class AudioClip;
class FriendlyEntity;
class UIRefusal;

/// The menu controller of the menu scene: the shared button sounds, the blackout, hiding every
/// menu screen when the scene starts, the fade from the intro into the hangar, and showing the
/// ship detail of the ship the hangar camera arrives at.
class UIMenu final : public Component {
  STARVANE_COMPONENT(UIMenu)

 public:
  /// The controller of the current menu scene.
  static inline Resettable<UIMenu*> instance{nullptr};
  /// The shared button click.
  const AudioClip* _buttonClip = nullptr;
  /// The refusal sound.
  const AudioClip* _buttonClipFail = nullptr;
  /// Full-screen image faded to and from black.
  Ref<Image> _blackout;
  /// The blackout's object.
  Ref<GameObject> _blackoutObj;
  /// Address of the privacy-policy page.
  std::string _privacyUrl;
  /// Says that an outside page could not be opened (optional).
  Ref<UIRefusal> _linkNotice;

  /// Plays the shared click (a menu button about to act).
  static void Click();
  /// Plays the refusal sound (a menu button that refuses).
  static void Refuse();
  /// Whether a dialog that waits for an answer is up (the rating dialog, the tutorial prompt or a
  /// first-time panel): one of them at a time, the others wait their turn.
  static bool DialogShown();
  /// Says on screen that the page `what` ("the store page") could not be opened.
  static void LinkFailed(std::string_view what);

  /// Hides every menu screen; the hangar's hiding shows the intro.
  void InitialiseUI();
  /// Fades to black, enters the hangar and fades back; run by the intro screen.
  Routine IntroMenuFade();
  /// Fades `tr` (black) towards alpha `aValue` over `aTime` seconds; deactivates it at the end when
  /// `disable` is set.
  Routine FadeTo(float aValue, float aTime, Ref<Image> tr, bool disable);
  /// Opens the privacy-policy page.
  void OnButtonClickPrivacy();
  /// A rating is due: the ship panels make way for the rating dialog.
  void AndroidReview();
  /// The hangar camera arrived at `entity`: its detail replaces whatever ship panel was open.
  void ResetOnSwipe(FriendlyEntity* entity);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowReview();
  Routine ReviewWhenFree();
  bool reviewWaiting_ = false;
};

}  // namespace starvane
