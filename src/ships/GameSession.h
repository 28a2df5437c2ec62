#pragma once
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"

namespace starvane::session {

// Reads of the session controller for the ships and the controls. Without a controller the mode is
// its default (Highway), so the Invaders-only values below are read only when one exists.

/// The game mode now.
inline GameControl::GameType Type() {
  const GameControl* gc = GameControl::_instance;
  return gc ? gc->_gameType : GameControl::GameType::Highway;
}
/// Whether the mode is `t`.
inline bool Is(GameControl::GameType t) { return Type() == t; }
/// Whether the mode is Invaders.
inline bool Invaders() { return Is(GameControl::GameType::Invaders); }
/// Whether the mode is Highway.
inline bool Highway() { return Is(GameControl::GameType::Highway); }
/// The global state now.
inline GameState State() { return GameStateManager::GameState.Value(); }
/// Whether the state is `s`.
inline bool In(GameState s) { return State() == s; }
/// Playing or Tutorial: the states in which the ship flies and takes input.
inline bool PlayingOrTutorial() { return In(GameState::Playing) || In(GameState::Tutorial); }
/// Scale of the player's parts, shield and shots in Invaders mode.
inline float PlayerScale() {
  const GameControl* gc = GameControl::_instance;
  return gc ? gc->_gameInvadersPlayerScale : 1.0f;
}
/// Scale of enemy ships, their shots and death effects in Invaders mode.
inline float EnemyScale() {
  const GameControl* gc = GameControl::_instance;
  return gc ? gc->_gameInvadersEnemyScale : 1.0f;
}
/// Half-width of the Invaders strip: formation ships turn and the player's side steps stop at +-it.
inline float MovementConstraints() {
  const GameControl* gc = GameControl::_instance;
  return gc ? gc->_gameInvadersMovementConstraints : 0.5f;
}
/// Level of the current run.
inline int Level() {
  const GameControl* gc = GameControl::_instance;
  return gc ? gc->gameLevel : 0;
}

}  // namespace starvane::session
