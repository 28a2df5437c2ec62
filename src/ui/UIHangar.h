#pragma once
#include "platform/core/StaticState.h"
#include "ui/UIScreen.h"

namespace starvane {

/// The hangar screen: the row of ships, the hangar set, the ship panels and the overlay.
class UIHangar final : public UIScreen {
  STARVANE_COMPONENT(UIHangar)

 public:
  /// The row of ships on display.
  Ref<GameObject> _shipObj;
  /// The hangar set.
  Ref<GameObject> _hangarObj;
  /// The hangar of the current menu scene.
  static inline Resettable<UIHangar*> instance{nullptr};

  /// Shows the hangar with the ship detail and the overlay; hangar input starts 0.25 s later.
  void Show() override;
  /// Hides the hangar and its panels and shows the intro.
  void Hide() override;
  /// Sets the state to Menu after 0.25 s.
  Routine PhasedStart();
  /// The unlock view on (true) or the ship detail back (false).
  void SetUnlockDisplay(bool display);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace starvane
