#pragma once
#include "platform/core/StaticState.h"
#include "ui/UIScreen.h"

namespace starvane {

/// The intro screen of the menu scene, shown over its backdrop scenery until the player enters the
/// hangar; skipped when the player comes back from a run.
class UIIntroMenu final : public UIScreen {
  STARVANE_COMPONENT(UIIntroMenu)

 public:
  /// The intro's backdrop scenery.
  Ref<GameObject> _environmentObj;
  /// The intro of the current menu scene.
  static inline Resettable<UIIntroMenu*> instance{nullptr};

  /// Shows the panel and its backdrop.
  void Show() override;
  /// Hides the panel only; the backdrop stays.
  void Hide() override;
  /// The enter button.
  void OnButtonClickEnterHangar();
  /// Enters the hangar through the fade.
  void OnButtonEnterHangar();
  /// Enters the hangar at once (coming back from a run).
  void OnButtonEnterHangarSkipFade();
  /// Swaps the backdrop for the hangar and counts the visit towards a rating request.
  void EnterHanger();
  /// Asks for the tutorial prompt while the tutorial was never answered; back from the lanes
  /// tutorial, once, for the swipe panel.
  static void OfferTutorial();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
