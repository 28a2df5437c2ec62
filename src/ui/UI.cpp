/*
 * Chooses the screen of a run from the game's events. State changes go through UIVisibility, while
 * wins, pauses and countdown values have events of their own. The end panels can be held back by
 * ShowAfter, so ShowDead and OnGameWon check what is shown when they run, not when the event came:
 * the first end panel up blocks the other. Update only turns a key into a pause request.
 */
#include "ui/UI.h"

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "flow/ShipLoader.h"
#include "levels/EnemyInvadersControl.h"
#include "platform/input/Input.h"
#include "ui/UIDeadGUI.h"
#include "ui/UIGameSelection.h"
#include "ui/UIGameSelectionLevels.h"
#include "ui/UIHangar.h"
#include "ui/UIIntroMenu.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIMenuDialog.h"
#include "ui/UIMenuOverlay.h"
#include "ui/UIPause.h"
#include "ui/UIPlayGUI.h"
#include "ui/UIPromo.h"
#include "ui/UIRate.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipLoadoutSelection.h"
#include "ui/UIShipUnlock.h"
#include "ui/UIShipUnlockDetail.h"
#include "ui/UITutorial.h"
#include "ui/UIWonGUI.h"

namespace starvane {
namespace {

// False once the run is dead or won, so the pause keys do nothing behind an end panel.
bool RunPausable() {
  const GameState s = GameStateManager::GameState;
  return s == GameState::Playing || s == GameState::Intro;
}

}  // namespace

void UI::Awake() {
  // Catches up with the state already reached, since a state event raised before OnEnable joined
  // would be missed.
  UIVisibility();
  // A run paused while its scene was still loading arrives frozen: the pause screen belongs here.
  if (RunPausable() && Time::TimeScale() == 0) PauseGame();
}

void UI::OnEnable() {
  EnemyInvadersControl::onGameWonE.Join<&UI::OnInvadersWon>(this);
  GameControl::onGameWonE.Join<&UI::OnGameWon>(this);
  GameControl::onGameStateE.Join<&UI::UIVisibility>(this);
  ShipLoader::onCountdownE.Join<&UI::StartCountdown>(this);
  GameControl::onGamePaused.Join<&UI::PauseGame>(this);
}

// Must mirror OnEnable join for join: a handler left behind would still be called on a disabled or
// destroyed object.
void UI::OnDisable() {
  EnemyInvadersControl::onGameWonE.Leave<&UI::OnInvadersWon>(this);
  GameControl::onGameWonE.Leave<&UI::OnGameWon>(this);
  GameControl::onGameStateE.Leave<&UI::UIVisibility>(this);
  ShipLoader::onCountdownE.Leave<&UI::StartCountdown>(this);
  GameControl::onGamePaused.Leave<&UI::PauseGame>(this);
}

void UI::Update() {
  // A time scale of 0 means the game is already paused, so another press sends no second request.
  if (!RunPausable() || Time::TimeScale() == 0) return;
  // The key asks the engine for a pause and opens nothing itself; the pause screen comes from
  // PauseGame, when onGamePaused fires.
  if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::P)) Engine::Get().NotifyApplicationPause(true);
}

// Won has no case because the win panel is driven by the two win events.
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

// The delay is meant to cover the death beat. Nothing is checked before the wait, as ShowDead
// looks at the screens afterwards and gives way to a win panel that came up meanwhile.
void UI::UIDead() {
  if (_deathPanelDelay > 0)
    StartRoutine(ShowAfter(_deathPanelDelay, true));
  else
    ShowDead();
}

void UI::ShowDead() {
  // A run ends once: a won run shows no death screen.
  if (screens::Shown<UIWonGUI>() || screens::Shown<UIDeadGUI>()) return;
  screens::Hide<UIPlayGUI>();
  screens::Show<UIDeadGUI>();
}

// Reached directly from GameControl's event, or from OnInvadersWon once the hold is over; a death
// panel already up stays the only ending.
void UI::OnGameWon() {
  if (screens::Shown<UIDeadGUI>()) return;
  screens::Show<UIWonGUI>();
}

// A hold of zero or less shows the panel within this call, without starting a routine.
void UI::OnInvadersWon() {
  if (_winPanelHold > 0)
    StartRoutine(ShowAfter(_winPanelHold, false));
  else
    OnGameWon();
}

// Real time: the death beat slows the game's clock, and its panel must not wait for it.
Routine UI::ShowAfter(float seconds, bool dead) {
  // Time is added after each frame, so the panel is never early but can be up to a frame late: a
  // wait of 0.9 s with 0.4 s frames ends after three frames, at 1.2 s.
  for (float waited = 0; waited < seconds; waited += Engine::Get().UnscaledDeltaTime()) co_await NextFrame();
  if (dead)
    ShowDead();
  else
    OnGameWon();
}

void UI::PauseGame() { screens::Show<UIPause>(); }

// Each value gets its own routine and all share one label, so values need to come more than 0.8 s
// apart or an earlier routine hides a later value.
void UI::StartCountdown(const std::string& value) { StartRoutine(DisplayCountdown(value)); }

// The text is taken by value so that the routine owns its copy, however long the caller's string
// lives.
Routine UI::DisplayCountdown(std::string value) {
  Text* label = _countdownTimer.Get();
  if (!label) co_return;
  label->SetText(value);
  label->GetGameObject()->SetActive(true);
  co_await WaitForSeconds(0.8f);
  // The label is looked up again because it may have been destroyed during the wait.
  if (Text* l = _countdownTimer.Get()) l->GetGameObject()->SetActive(false);
}

// Names come out in the fixed order of these checks, not the order the screens opened in. A new
// screen is reported only once it has a line here.
std::vector<std::string> UI::VisibleScreens() {
  std::vector<std::string> names;
  if (screens::Shown<UIPlayGUI>()) names.emplace_back("UIPlayGUI");
  // The countdown is a plain label and not a screen, so being active in the hierarchy counts as
  // shown.
  if (const UI* root = Engine::Get().FindObjectOfType<UI>())
    if (const Text* t = root->_countdownTimer.Get(); t && t->GetGameObject()->IsActiveInHierarchy())
      names.emplace_back("countdown");
  if (screens::Shown<UIDeadGUI>()) names.emplace_back("UIDeadGUI");
  if (screens::Shown<UIWonGUI>()) names.emplace_back("UIWonGUI");
  if (screens::Shown<UIPause>()) names.emplace_back("UIPause");
  // The menu scene's screens, in the order they stack up.
  if (screens::Shown<UIIntroMenu>()) names.emplace_back("UIIntroMenu");
  if (screens::Shown<UIHangar>()) names.emplace_back("UIHangar");
  if (screens::Shown<UIMenuOverlay>()) names.emplace_back("UIMenuOverlay");
  if (screens::Shown<UIShipDetail>()) names.emplace_back("UIShipDetail");
  if (screens::Shown<UILoadoutEntryButtons>()) names.emplace_back("UILoadoutEntryButtons");
  if (screens::Shown<UIShipLoadout>()) names.emplace_back("UIShipLoadout");
  if (screens::Shown<UIShipLoadoutSelection>()) names.emplace_back("UIShipLoadoutSelection");
  if (screens::Shown<UIShipUnlockDetail>()) names.emplace_back("UIShipUnlockDetail");
  if (screens::Shown<UIShipUnlock>()) names.emplace_back("UIShipUnlock");
  if (screens::Shown<UIGameSelection>()) names.emplace_back("UIGameSelection");
  if (screens::Shown<UIGameSelectionLevels>()) names.emplace_back("UIGameSelectionLevels");
  if (screens::Shown<UIMenuDialog>()) names.emplace_back("UIMenuDialog");
  if (screens::Shown<UIPromo>()) names.emplace_back("UIPromo");
  if (screens::Shown<UIRate>()) names.emplace_back("UIRate");
  if (screens::Shown<UITutorialSwipe>()) names.emplace_back("UITutorialSwipe");
  if (screens::Shown<UITutorialFirstShield>()) names.emplace_back("UITutorialFirstShield");
  if (screens::Shown<UITutorialFirstPrimaryWeapon>()) names.emplace_back("UITutorialFirstPrimaryWeapon");
  if (screens::Shown<UITutorialFirstSecondaryWeapon>()) names.emplace_back("UITutorialFirstSecondaryWeapon");
  if (screens::Shown<UIGameSelectionTutorial>()) names.emplace_back("UIGameSelectionTutorial");
  return names;
}

}  // namespace starvane
