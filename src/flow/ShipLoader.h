#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"

namespace starvane {

class AudioClip;

/// The launcher of a game scene: has the session controller create the run's ship from the chosen
/// ship (in state Intro), then counts down "3", "2", "1", "GO" one second apart and starts play.
class ShipLoader final : public Component {
  STARVANE_COMPONENT(ShipLoader)

 public:
  /// Raised for each step of the countdown with the text to show.
  static inline Event<const std::string&> onCountdownE;
  /// First number of the countdown, in seconds.
  float _countdownTime = 3;

 private:
  float currCountdownValue = 0;

 public:
  /// Played with each number.
  const AudioClip* _countdownNumber = nullptr;
  /// Played with "GO".
  const AudioClip* _countdownGo = nullptr;

  /// Counts down from `countdownValue`, then sets Playing.
  Routine StartCountdown(float countdownValue);
  /// The number shown now.
  float CurrentValue() const { return currCountdownValue; }

  void Awake() override;
  void Start() override;
};

}  // namespace starvane
