/*
 * Turns stored preferences into the switches, percentages and factors the game uses. A speed or
 * volume counts only if it is in the offered list; otherwise it reads as 100 percent. The
 * platform's reduced-motion default is held in memory, not stored, so it has to be set in each
 * run.
 */
#include "progress/Accessibility.h"

#include <cstdint>

#include "platform/services/Preferences.h"

namespace starvane {
namespace {
bool& MotionDefault() {
  static bool reduce = false;
  return reduce;
}
bool On(const char* key, bool fallback = false) { return Preferences::GetInt(key, fallback ? 1 : 0) != 0; }
float Volume(const char* key) {
  const int stored = Preferences::GetInt(key, 100);
  for (const int offered : Accessibility::kVolumes)
    if (stored == offered) return static_cast<float>(stored) / 100.0f;
  return 1.0f;
}
}  // namespace

// The default serves only as the fallback, so a stored 0 still wins over it.
bool Accessibility::ReducedMotion() { return On(kReducedMotion, MotionDefault()); }

int Accessibility::GameSpeedPercent() {
  const int stored = Preferences::GetInt(kGameSpeed, 100);
  for (const int offered : kGameSpeeds)
    if (stored == offered) return stored;
  return 100;
}

float Accessibility::GameSpeed() { return static_cast<float>(GameSpeedPercent()) / 100.0f; }

// Read every frame by the controls: looked up again only after a preference changed.
bool Accessibility::HoldFire() {
  // Starts at the largest value so that the first call does the lookup.
  static std::uint64_t seen = ~0ull;
  static bool hold = false;
  if (seen != Preferences::Revision()) {
    hold = On(kHoldFire);
    seen = Preferences::Revision();
  }
  return hold;
}

bool Accessibility::TouchButtons() { return On(kTouchButtons); }

bool Accessibility::LeftHanded() { return On(kLeftHanded); }

bool Accessibility::HighContrast() { return On(kHighContrast); }

bool Accessibility::LargerText() { return On(kLargerText); }

float Accessibility::TextScale() { return LargerText() ? 1.25f : 1.0f; }

float Accessibility::MusicVolume() { return Volume(kMusicVolume); }

float Accessibility::EffectsVolume() { return Volume(kEffectsVolume); }

void Accessibility::SetReducedMotionDefault(bool reduce) { MotionDefault() = reduce; }

bool Accessibility::ReducedMotionDefault() { return MotionDefault(); }

}  // namespace starvane
