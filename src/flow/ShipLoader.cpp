/*
 * Turns scene start into a playable run: waking asks the controller for the ship in Intro, and a
 * routine then raises one text per second before switching to Playing.
 */
#include "flow/ShipLoader.h"

#include <charconv>

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"

namespace starvane {

void ShipLoader::Awake() {
  if (GameStateManager::GameState != GameState::Intro) return;
  if (GameControl* gc = GameControl::_instance) gc->FindGameShip();
}

void ShipLoader::Start() { StartRoutine(StartCountdown(_countdownTime)); }

Routine ShipLoader::StartCountdown(float countdownValue) {
  currCountdownValue = countdownValue;
  // A start of 2.5 shows 2.5, 1.5 and 0.5 before "GO"; zero or less goes straight to it.
  while (currCountdownValue > 0) {
    char text[32];
    // The shortest decimal form that reads back as the value: 3 gives "3".
    const auto [end, ec] = std::to_chars(text, text + sizeof text, currCountdownValue);
    onCountdownE.Raise(std::string(text, ec == std::errc() ? end : text));
    AudioManager::PlayClip(_countdownNumber);
    co_await WaitForSeconds(1.0f);
    currCountdownValue -= 1;
  }
  onCountdownE.Raise(std::string("GO"));
  AudioManager::PlayClip(_countdownGo);
  GameStateManager::GameState = GameState::Playing;
}

}  // namespace starvane
