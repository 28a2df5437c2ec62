#pragma once
#include "ui/UIEndScreen.h"

namespace starvane {

/// The victory screen: the level score and the run's dark matter, which it banks, the next level
/// and the return to the menu.
class UIWonGUI final : public UIEndScreen<UIWonGUI> {
  STARVANE_COMPONENT(UIWonGUI)

 public:
  /// Shows the panel, fills it and banks the run's dark matter (once per run).
  void Show() override;
  /// Starts the next level: the scene loads again one level on.
  void OnButtonRestart();
  /// A completed advert: the perk bonus (Invaders) or the run's dark matter once more.
  void CompletedAdvertisement();
};

}  // namespace starvane
