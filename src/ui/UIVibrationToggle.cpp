#include "ui/UIVibrationToggle.h"

#include <array>

#include "platform/services/Haptics.h"

namespace starvane {

void UIVibrationToggle::Toggle() {
  Haptics::SetEnabled(!Haptics::Enabled());
  Refresh();
  if (Haptics::Enabled()) Haptics::Vibrate(std::array<int, 1>{30});  // so the player feels what "on" means
}

void UIVibrationToggle::Refresh() {
  if (Text* label = _label.Get()) label->SetText(Haptics::Enabled() ? "ON" : "OFF");
}

}  // namespace starvane
