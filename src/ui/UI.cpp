#include "ui/UI.h"

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "flow/ShipLoader.h"
#include "levels/EnemyInvadersControl.h"
#include "platform/input/Input.h"
#include "ui/UIDeadGUI.h"
#include "ui/UIPause.h"
#include "ui/UIPlayGUI.h"
#include "ui/UIWonGUI.h"

namespace starvane {
namespace {

bool RunPausable() {
  const GameState s = GameStateManager::GameState;
  return s == GameState::Playing || s == GameState::Intro;
}

}  // namespace

void UI::Awake() {
  UIVisibility();
  // A run paused while its scene was still loading arrives frozen: the pause screen belongs here.
  if (RunPausable() && Time::TimeScale() == 0) PauseGame();
}

void UI::OnEnable() {
  EnemyInvadersControl::onGameWonE.Join<&UI::OnGameWon>(this);
  GameControl::onGameWonE.Join<&UI::OnGameWon>(this);
  GameControl::onGameStateE.Join<&UI::UIVisibility>(this);
  ShipLoader::onCountdownE.Join<&UI::StartCountdown>(this);
  GameControl::onGamePaused.Join<&UI::PauseGame>(this);
}

void UI::OnDisable() {
  EnemyInvadersControl::onGameWonE.Leave<&UI::OnGameWon>(this);
  GameControl::onGameWonE.Leave<&UI::OnGameWon>(this);
  GameControl::onGameStateE.Leave<&UI::UIVisibility>(this);
  ShipLoader::onCountdownE.Leave<&UI::StartCountdown>(this);
  GameControl::onGamePaused.Leave<&UI::PauseGame>(this);
}

void UI::Update() {
  if (!RunPausable() || Time::TimeScale() == 0) return;
  if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::P)) Engine::Get().NotifyApplicationPause(true);
}

void UI::UIVisibility() {
  switch (GameStateManager::GameState.Value()) {
    case GameState::Intro:
      UIIntro();
      break;
    case GameState::Playing:
      UIGame();
      break;
    case GameState::Dead:
      UIDead();
      break;
    default:
      break;
  }
}

void UI::UIIntro() { screens::Show<UIPlayGUI>(); }

void UI::UIGame() { screens::Show<UIPlayGUI>(); }

void UI::UIDead() {
  // A run ends once: a won run shows no death screen.
  if (screens::Shown<UIWonGUI>()) return;
  screens::Hide<UIPlayGUI>();
  screens::Show<UIDeadGUI>();
}

void UI::OnGameWon() {
  if (screens::Shown<UIDeadGUI>()) return;
  screens::Show<UIWonGUI>();
}

void UI::PauseGame() { screens::Show<UIPause>(); }

void UI::StartCountdown(const std::string& value) { StartRoutine(DisplayCountdown(value)); }

Routine UI::DisplayCountdown(std::string value) {
  Text* label = _countdownTimer.Get();
  if (!label) co_return;
  label->SetText(value);
  label->GetGameObject()->SetActive(true);
  co_await WaitForSeconds(0.8f);
  if (Text* l = _countdownTimer.Get()) l->GetGameObject()->SetActive(false);
}

std::vector<std::string> UI::VisibleScreens() {
  std::vector<std::string> names;
  if (screens::Shown<UIPlayGUI>()) names.emplace_back("UIPlayGUI");
  if (const UI* root = Engine::Get().FindObjectOfType<UI>())
    if (const Text* t = root->_countdownTimer.Get(); t && t->GetGameObject()->IsActiveInHierarchy())
      names.emplace_back("countdown");
  if (screens::Shown<UIDeadGUI>()) names.emplace_back("UIDeadGUI");
  if (screens::Shown<UIWonGUI>()) names.emplace_back("UIWonGUI");
  if (screens::Shown<UIPause>()) names.emplace_back("UIPause");
  return names;
}

}  // namespace starvane
