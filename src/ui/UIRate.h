#pragma once
#include "platform/core/StaticState.h"
#include "ui/UIScreen.h"

namespace starvane {

/// The rating dialog: yes opens the store page, maybe later asks again after a few more hangar
/// visits, no never asks again. Every answer goes back to the ship detail.
class UIRate final : public UIScreen {
  STARVANE_COMPONENT(UIRate)

 public:
  /// The dialog of the current menu scene.
  static inline Resettable<UIRate*> instance{nullptr};

  void OnButtonClickYes();
  void OnButtonClickMaybe();
  void OnButtonClickNo();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace starvane
