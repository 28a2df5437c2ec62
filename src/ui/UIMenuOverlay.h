#pragma once
#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "ui/UIScreen.h"

namespace starvane {

/// The overlay above the hangar: the dark-matter balance, the Highway high score, the arrows
/// between ships and the home button.
class UIMenuOverlay final : public UIScreen {
  STARVANE_COMPONENT(UIMenuOverlay)

 public:
  /// The dark-matter balance (optional).
  Ref<Text> _txtUICoins;
  /// The Highway high score (optional).
  Ref<Text> _txtUIHighScore;
  /// The overlay of the current menu scene.
  static inline Resettable<UIMenuOverlay*> instance{nullptr};
  /// The right arrow (optional).
  Ref<GameObject> rightArrowObj;
  /// The left arrow (optional).
  Ref<GameObject> leftArrowObj;

  /// Writes the high score and the balance.
  void PrepareText();
  /// Hides the arrow towards an end the camera has reached.
  void CheckArrows();
  /// The left arrow.
  void OnButtonClickLeftArrow();
  /// The right arrow.
  void OnButtonClickRightArrow();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
