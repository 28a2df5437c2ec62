/*
 * Flips a stored preference between 1 and 0, counting any other non-zero value as on, and rereads
 * it for the label.
 */
#include "ui/UIPreferenceToggle.h"

#include "platform/services/Preferences.h"

namespace starvane {

bool UIPreferenceToggle::On() const { return Preferences::GetInt(_key, _default) != 0; }

void UIPreferenceToggle::Toggle() {
  Preferences::SetInt(_key, On() ? 0 : 1);
  Refresh();
}

void UIPreferenceToggle::Refresh() {
  if (Text* label = _label.Get()) label->SetText(On() ? "ON" : "OFF");
}

}  // namespace starvane
