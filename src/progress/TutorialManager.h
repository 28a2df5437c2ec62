#pragma once
#include <cstdint>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace starvane {

/// Turns tutorial keys into their stored names, answers and records completions, and asks the
/// screens to show a tutorial. A component of the menu scene.
class TutorialManager final : public Component {
  STARVANE_COMPONENT(TutorialManager)

 public:
  /// The tutorials of the game; each is stored by its name, spelled as here.
  enum class TutorialKey : std::int32_t { Swipe = 0, Shield = 1, PrimaryWeapon = 2, SecondaryWeapon = 3, Tutorial = 4 };

  /// The manager of the current scene.
  static inline Resettable<TutorialManager*> instance{nullptr};
  /// A screen should show the tutorial of `key`.
  static inline Event<TutorialKey> _TutorialModeActivated;

  /// The stored name of a key.
  static std::string_view KeyName(TutorialKey key);

  /// Whether the key was completed.
  bool GetTutorialCompletedStatus(TutorialKey key) const;
  /// Records the key once.
  void CompleteTutorial(TutorialKey key);
  /// Asks the screens to show the key's tutorial; completion is not touched.
  void ActivateTutorial(TutorialKey key);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace starvane
