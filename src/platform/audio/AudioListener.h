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

  /// A stage across the world's x axis: a sound `halfWidth` right of `centreX` leans right by
  /// `lean` (-1..1 scale) on top of where the camera sees it, so a stage the camera follows (lanes
  /// under a chase camera) still sounds left at its left edge. No stage (lean 0) with a new engine.
  static void SetStage(float centreX, float halfWidth, float lean);
  /// The stage's lean for a world x, -`lean` to `lean`.
  static float StageLean(float x);
};

}  // namespace starvane
