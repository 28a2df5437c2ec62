#include "tools/Report.h"

#include <cmath>
#include <cstdio>

#include "flow/GameControl.h"
#include "platform/core/Engine.h"
#include "progress/ScoreManager.h"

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
  return "?";
}

std::string JsonNumber(double value, int decimals) {
  if (!std::isfinite(value)) return "null";
  char buf[400];  // the widest finite double at %.3f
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
  return buf;
}

}  // namespace starvane
