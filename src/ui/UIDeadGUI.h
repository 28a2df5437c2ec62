#pragma once
#include "ships/DamageCause.h"
#include "ui/UIEndScreen.h"

namespace starvane {

/// The death screen: the run's result and dark matter, a retry at the same level and the return
/// to the menu. The dark matter was banked when the ship was destroyed.
class UIDeadGUI final : public UIEndScreen<UIDeadGUI> {
  STARVANE_COMPONENT(UIDeadGUI)

 public:
  /// What destroyed the ship, in words.
  Ref<Text> _causeText;
  /// The best result of the mode so far (this run included), or a new best.
  Ref<Text> _bestText;

  /// Shows the panel and fills it with the run's result, what ended it and the best result.
  void Show() override;
  /// The panel's words for a cause of death.
  static const char* CauseText(DamageCause cause);
  /// Retries the level: the scene loads again.
  void OnButtonRestart();
  /// A completed advert: the run's dark matter once more (Highway) or the perk bonus.
  void CompletedAdvertisement();
};

}  // namespace starvane
