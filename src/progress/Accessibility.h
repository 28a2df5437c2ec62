#pragma once

namespace starvane {

/// The player's accessibility choices, kept in the preferences. Each one only changes how the game
/// is seen, heard or controlled, or (game speed) how fast it runs; runs flown slower are marked.
struct Accessibility {
  static constexpr const char* kReducedMotion = "ReducedMotion";  ///< 1/0; unset: what the platform prefers
  static constexpr const char* kGameSpeed = "GameSpeed";          ///< percent of the normal speed
  static constexpr const char* kHoldFire = "HoldFire";            ///< 1: a held fire key or finger keeps firing
  static constexpr const char* kTouchButtons = "TouchButtons";    ///< 1: on-screen buttons instead of swipes
  static constexpr const char* kLeftHanded = "LeftHanded";        ///< 1: the on-screen buttons mirrored
  static constexpr const char* kHighContrast = "HighContrast";    ///< 1: brighter trim over a darker sky
  static constexpr const char* kLargerText = "LargerText";        ///< 1: labels a quarter larger
  static constexpr const char* kMusicVolume = "MusicVolume";      ///< percent, under the master mute
  static constexpr const char* kEffectsVolume = "EffectsVolume";  ///< percent, under the master mute
  /// The speeds offered, fastest first.
  static constexpr int kGameSpeeds[] = {100, 85, 70};
  /// The volumes offered, loudest first.
  static constexpr int kVolumes[] = {100, 75, 50, 25, 0};

  /// No camera shake, no barrel roll, a soft hit flash, no hit-stop, a gentler warp.
  static bool ReducedMotion();
  /// The game speed as a factor (1, 0.85 or 0.7); anything stored that is not offered reads as 1.
  static float GameSpeed();
  static int GameSpeedPercent();
  static bool HoldFire();
  static bool TouchButtons();
  static bool LeftHanded();
  static bool HighContrast();
  static bool LargerText();
  /// How much larger labels are drawn (1 or 1.25).
  static float TextScale();
  /// The music's and the effects' volumes as factors (0 to 1); anything stored that is not offered
  /// reads as full volume.
  static float MusicVolume();
  static float EffectsVolume();
  /// What the platform prefers while the player has not chosen (a browser's reduced-motion setting).
  static void SetReducedMotionDefault(bool reduce);
  static bool ReducedMotionDefault();
};

}  // namespace starvane
