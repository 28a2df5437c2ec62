#pragma once

namespace starvane {

/// The global listener volume that scales everything the game plays (linear, 0..1). It starts at 1
/// with every new engine.
class AudioListener {
 public:
  /// Sets the volume, clamped to 0..1; NaN is ignored. Reaches the audio system at once.
  static void SetVolume(float volume);
  /// The volume in use.
  static float Volume();
};

}  // namespace starvane
