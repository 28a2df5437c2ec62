#pragma once
#include <string>
#include <vector>

namespace starvane {

/// What one quality level costs and shows.
struct QualityLevel {
  std::string name;              ///< shown in the settings dialog
  float resolutionScale = 1.0f;  ///< share of the window's pixels the 3D scene is rendered at
  int particleBudget = 0;        ///< most particles alive at once, across all systems
  bool bloom = false;            ///< glow around emissive surfaces
  int starCount = 0;             ///< stars in the backdrop
  bool nebula = true;            ///< the sky's clouds (without them the sky is its base colour)
  bool pixelLighting = true;     ///< meshes lit per pixel (else at their corners, spread between)
};

/// The named quality levels "Low", "Medium", "High" and the one in use.
class QualitySettings {
 public:
  /// Names of the levels in index order.
  static const std::vector<std::string>& Names();
  /// Number of levels.
  static int Count();
  /// Index of the level in use.
  static int GetQualityLevel();
  /// Switches to level `index` (clamped). Expensive changes (render targets) are applied by the
  /// renderer at its next frame either way; the flag is kept for callers that pass it.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  /// The level in use.
  static const QualityLevel& Current();
  /// Level `index` (clamped).
  static const QualityLevel& Level(int index);
  /// The level a new engine starts with.
  static int DefaultLevel();
  /// Back to the default level (a new engine does this).
  static void Reset();
};

}  // namespace starvane
