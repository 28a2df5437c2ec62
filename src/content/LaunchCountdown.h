#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace starvane {
class AudioClip;
class FriendlyEntity;

namespace content {

/// Start of a run in a lane scene whose player ship is placed in the scene data (there is no
/// ship loader yet): makes the placed ship the run's ship, counts down "3", "2", "1", "GO" one
/// second apart and sets Playing on "GO", so the speed routine and the spawner start as they do
/// after a launch. A scene entered directly (command line, tests) rather than through a load of
/// the session controller is put into Intro first.
class LaunchCountdown final : public Component {
  STARVANE_COMPONENT(LaunchCountdown)
 public:
  /// Raised for each step of the countdown with the text to show.
  static inline Event<const std::string&> onCountdownE;
  /// First number of the countdown, in seconds.
  float _countdownTime = 3;
  /// Played with each number.
  const AudioClip* _countdownNumber = nullptr;
  /// Played with "GO".
  const AudioClip* _countdownGo = nullptr;
  /// The ship placed in the scene for the run.
  Ref<FriendlyEntity> _placedShip;

  /// Counts down from `countdownValue` and starts play.
  Routine StartCountdown(float countdownValue);
  /// The number shown now.
  float CurrentValue() const { return currCountdownValue; }

  void Awake() override;
  void Start() override;

 private:
  float currCountdownValue = 0;
};

}  // namespace content
}  // namespace starvane
