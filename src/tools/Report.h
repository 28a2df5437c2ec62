#pragma once
#include <string>

#include "flow/GameStateManager.h"

namespace starvane {

class Engine;

/// The name of a game state as reports print it ("Playing").
const char* StateName(GameState s);

/// A number as JSON writes it, with `decimals` places; `null` for one that is not finite, which
/// JSON has no way to write.
std::string JsonNumber(double value, int decimals);

/// The run's game fields for a JSON report: state, score, coins, level and game seconds, as
/// `"key": value` pairs joined by commas.
std::string RunFieldsJson(const Engine& engine);

}  // namespace starvane
