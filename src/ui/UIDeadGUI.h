#pragma once
#include "ui/UIEndScreen.h"

namespace starvane {

/// The death screen: the run's result and dark matter, a retry at the same level and the return
/// to the menu. The dark matter was banked when the ship was destroyed.
class UIDeadGUI final : public UIEndScreen<UIDeadGUI> {
  STARVANE_COMPONENT(UIDeadGUI)

 public:
  /// Shows the panel and fills it with the run's result.
  void Show() override;
  /// Retries the level: the scene loads again.
  void OnButtonRestart();
  /// A completed advert: the run's dark matter once more (Highway) or the perk bonus.
  void CompletedAdvertisement();
};

}  // namespace starvane
