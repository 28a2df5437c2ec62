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

/// The screens on show for a JSON report: `"screens": ["UIPlayGUI", ...]`.
std::string ScreensJson();

/// Where the ship of the run is, for a JSON report: `"ship": {"x": X, "z": Z}` in world units
/// (x across the lanes or the strip, z along the flight), or `"ship": null` outside a run.
std::string ShipJson();

/// Saves and preference writes that failed since the program started (retries included).
int FailedSaves(Engine& engine);

}  // namespace starvane
