#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"

namespace starvane {

/// One quality level of the platform: its index and its name.
struct ApplicationQualitySettings {
  int qualityInt = 0;
  std::string qualityString;
};

/// Lists the platform's quality levels and steps through them (settings dialog); sets the target
/// frame rate; applies the high-contrast look and the larger text. One manager lives for the whole program.
class GraphicsManager final : public Component {
  STARVANE_COMPONENT(GraphicsManager)

 public:
  /// Target frame rates the game offers.
  enum class ApplicationFrameRate { Thirty = 30, Sixty = 60 };

  /// The one manager; survives scene loads.
  static inline Resettable<GraphicsManager*> instance{nullptr};

  /// One entry per platform quality level, filled before the first frame.
  std::vector<ApplicationQualitySettings> _qualitySettings;
  /// Index of the level in use, as last set by this manager.
  int value = 0;

  /// Sets the platform's target frame rate.
  void SetTargetFrameRate(ApplicationFrameRate frameRate);
  /// Sets the platform's quality level without expensive changes.
  void SetQualitySettings(int quality);
  /// Steps to the next quality level, wrapping to the first.
  void IncrementValue();
  /// Name of the level in use, or "DEFAULT GRAPHICS" when it is not listed.
  std::string GetQualitySettings() const;

  void Awake() override;
  void Start() override;
  /// Keeps the high-contrast look and the text size in step with the player's choices.
  void Update() override;
  void OnDestroy() override;
};

}  // namespace starvane
