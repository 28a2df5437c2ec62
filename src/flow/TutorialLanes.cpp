/*
 * Prepares the lanes tutorial; the state is set even without a game controller.
 */
#include "flow/TutorialLanes.h"

#include "flow/GameControl.h"

namespace starvane {

void TutorialLanes::Awake() {
  if (GameControl* control = GameControl::_instance) control->_gameType = GameControl::GameType::Highway;
  GameStateManager::GameState = GameState::Tutorial;
}

}  // namespace starvane
