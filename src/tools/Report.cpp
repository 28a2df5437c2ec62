#include "tools/Report.h"

#include <cstdio>

#include "flow/GameControl.h"
#include "platform/core/Engine.h"
#include "progress/DailyRun.h"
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

std::string RunFieldsJson(const Engine& engine) {
  const GameControl* gc = GameControl::_instance;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "\"state\": \"%s\", \"score\": %.0f, \"coins\": %d, \"level\": %d, \"game_seconds\": %.3f",
                StateName(GameStateManager::GameState.Value()), static_cast<double>(ScoreManager::_score.Value()),
                ScoreManager::_coins.Value(), gc ? gc->gameLevel : 0, engine.Time());
  std::string out = buf;
  // The date is checked before it is stored: it never needs escaping.
  if (DailyRunState::Active()) out += ", \"daily\": \"" + DailyRunState::date.Value() + "\"";
  return out;
}

}  // namespace starvane
