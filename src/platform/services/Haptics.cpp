/*
 * Passes vibration patterns to one installable callback, provided that a callback is set, the
 * pattern is not empty and the stored preference allows it.
 */
#include "platform/services/Haptics.h"

#include <utility>

#include "platform/services/Preferences.h"

namespace starvane {
namespace {
// Built at first use, so SetVibrator works even during static initialization.
std::function<void(Haptics::Pattern)>& Vibrator() {
  static std::function<void(Haptics::Pattern)> vibrator;
  return vibrator;
}
}  // namespace

void Haptics::Vibrate(Pattern pattern) {
  if (pattern.empty() || !Vibrator() || !Enabled()) return;
  Vibrator()(pattern);
}

void Haptics::SetVibrator(std::function<void(Pattern)> vibrator) { Vibrator() = std::move(vibrator); }

bool Haptics::Available() { return static_cast<bool>(Vibrator()); }

bool Haptics::Enabled() { return Preferences::GetInt(kPreference, 1) != 0; }

void Haptics::SetEnabled(bool on) { Preferences::SetInt(kPreference, on ? 1 : 0); }

}  // namespace starvane
