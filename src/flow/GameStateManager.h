#pragma once
#include "platform/core/StaticState.h"

namespace starvane {

/// The global state of the game. Stored nowhere, so only the names matter.
enum class GameState { PreMenu, Menu, Intro, Playing, Dead, Won, Tutorial };

/// Holder of the global game state. Setting it raises nothing: writers that must announce a
/// change call GameControl::GameStatusChanged() themselves.
class GameStateManager {
 public:
  /// The current state; PreMenu when an engine starts.
  static inline Resettable<starvane::GameState> GameState{starvane::GameState::PreMenu};
};

}  // namespace starvane
