#pragma once
#include <functional>
#include <span>

namespace starvane {

/// Vibration of the device for the moments a player should feel (hull hits, death, a win), where
/// the platform can vibrate and the player has not turned it off.
class Haptics {
 public:
  /// Milliseconds on, off, on... as the browser's vibration call takes them.
  using Pattern = std::span<const int>;
  /// The preference that keeps the player's choice (1 on, 0 off; on when unset).
  static constexpr const char* kPreference = "Vibration";

  /// Vibrates with `pattern` when a vibrator is installed and vibration is on.
  static void Vibrate(Pattern pattern);
  /// Installs what makes the device vibrate (the browser build's); none means no vibration.
  static void SetVibrator(std::function<void(Pattern)> vibrator);
  /// Whether this device can vibrate at all (the settings only offer the choice then).
  static bool Available();
  /// The player's choice.
  static bool Enabled();
  static void SetEnabled(bool on);
};

}  // namespace starvane
