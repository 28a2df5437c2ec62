/*
 * Opens a run in two steps: waking sets Intro and hands the placed ship to the game controller,
 * then starting launches a routine that raises one text a second and sets Playing after the last.
 */
#include "content/LaunchCountdown.h"

#include <cstdio>

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "ships/FriendlyEntity.h"

namespace starvane::content {

void LaunchCountdown::Awake() {
  GameStateManager::GameState = GameState::Intro;
  if (!_placedShip)
    if (FriendlyEntity* ship = Engine::Get().FindObjectOfType<FriendlyEntity>()) _placedShip = ship;
  if (GameControl* gc = GameControl::_instance; gc && _placedShip) gc->_inGameShip = _placedShip;
}

void LaunchCountdown::Start() { StartRoutine(StartCountdown(_countdownTime)); }

Routine LaunchCountdown::StartCountdown(float countdownValue) {
  currCountdownValue = countdownValue;
  while (currCountdownValue > 0) {
    char text[32];
    // The %g format drops trailing zeros, so 3.0f shows as "3"; a start of 2.5 would show 2.5,
    // 1.5, 0.5, then GO.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(currCountdownValue));
    onCountdownE.Raise(std::string(text));
    AudioManager::PlayClip(_countdownNumber);
    co_await WaitForSeconds(1.0f);
    currCountdownValue -= 1;
  }
  onCountdownE.Raise(std::string("GO"));
  AudioManager::PlayClip(_countdownGo);
  GameStateManager::GameState = GameState::Playing;
}

}  // namespace starvane::content
