/*
 * Builds the text pieces of a JSON report from the live game state. The Json functions return bare
 * members without enclosing braces, so a caller joins them into an object of its own. They read
 * global game objects at the moment of the call and fall back to 0 or null when there is no
 * GameControl or ship.
 */
#include "tools/Report.h"

#include <cmath>
#include <cstdio>

#include "flow/GameControl.h"
#include "platform/core/Engine.h"
#include "platform/services/Preferences.h"
#include "progress/DailyRun.h"
#include "progress/SaveStatus.h"
#include "progress/ScoreManager.h"
#include "ships/FriendlyEntity.h"
#include "ui/UI.h"

namespace starvane {

const char* StateName(GameState s) {
  switch (s) {
    case GameState::PreMenu:
      return "PreMenu";
    case GameState::Menu:
      return "Menu";
    case GameState::Intro:
      return "Intro";
    case GameState::Playing:
      return "Playing";
    case GameState::Dead:
      return "Dead";
    case GameState::Won:
      return "Won";
    case GameState::Tutorial:
      return "Tutorial";
  }
  // Reached only by a value outside the enumerators above.
  return "?";
}

std::string JsonNumber(double value, int decimals) {
  if (!std::isfinite(value)) return "null";
  char buf[400];  // the widest finite double at %.3f
  // The value is rounded to the given places: 2.5 with 3 decimals becomes 2.500.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::string RunFieldsJson(const Engine& engine) {
  const GameControl* gc = GameControl::_instance;
  char buf[256];
  std::snprintf(buf, sizeof buf, "\"state\": \"%s\", \"score\": %s, \"coins\": %d, \"level\": %d, \"game_seconds\": %s",
                StateName(GameStateManager::GameState.Value()),
                JsonNumber(static_cast<double>(ScoreManager::_score.Value()), 0).c_str(), ScoreManager::_coins.Value(),
                gc ? gc->gameLevel : 0, JsonNumber(engine.Time(), 3).c_str());
  std::string out = buf;
  // The date was checked before it was stored: it never needs escaping.
  if (DailyRunState::Active()) out += ", \"daily\": \"" + DailyRunState::date.Value() + "\"";
  return out;
}

std::string ScreensJson() {
  std::string out = "\"screens\": [";
  const std::vector<std::string> screens = UI::VisibleScreens();
  // Each later name brings its own comma, so two screens A and B give ["A", "B"] and none gives
  // [].
  for (std::size_t i = 0; i < screens.size(); ++i) out += (i ? ", \"" : "\"") + screens[i] + "\"";
  return out + "]";
}

std::string ShipJson() {
  const GameControl* gc = GameControl::_instance;
  const FriendlyEntity* ship = gc ? gc->_inGameShip.Get() : nullptr;
  // A missing ship gets a NaN position, so the single check below covers both no ship and a
  // position JSON cannot hold.
  const glm::vec3 p = ship ? ship->GetTransform().Position() : glm::vec3(NAN);
  if (!std::isfinite(p.x) || !std::isfinite(p.z)) return "\"ship\": null";
  char buf[96];
  std::snprintf(buf, sizeof buf, "\"ship\": {\"x\": %.3f, \"z\": %.3f}", static_cast<double>(p.x),
                static_cast<double>(p.z));
  return buf;
}

// Two separate counters are added: failed game saves and failed preference writes.
int FailedSaves(Engine& engine) { return SaveStatus::failedSaves.Value() + engine.Prefs().FailedWrites(); }

}  // namespace starvane
