/*
 * Drives a session from hangar to run and back. Scene changes set the shared game state and,
 * except for the asynchronous load, announce it through `onGameStateE`. A chosen ship is
 * remembered by name, and FindGameShip later turns that name into a flying copy. During a run,
 * score changes trigger the win check, which leads to Won and, a second later, `onGameWonE`. The
 * static calls act on the first controller to wake; later duplicates destroy themselves.
 */
#include "flow/GameControl.h"

#include <algorithm>

#include "flow/CameraMenu.h"
#include "platform/render/Camera.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "progress/ActivatedObjects.h"
#include "progress/DailyRun.h"
#include "progress/HighwayLevelData.h"
#include "progress/PlayerShip.h"
#include "progress/ScoreManager.h"

namespace starvane {
namespace {
constexpr const char* kRatingKey = "StarvaneRatingEnabled";
}

// Only the scene is picked here; `_gameType` is left as it was, so the caller has to set the mode.
void GameControl::PlayGame(GameType _type) {
  GameControl* self = _instance;
  if (!self) return;
  switch (_type) {
    case GameType::Highway:
      self->_PlayGame(self->_gameLanesSceneName);
      break;
    case GameType::Invaders:
      self->_PlayGame(self->_gameInvadersSceneName);
      break;
    case GameType::Tutorial:
      self->_PlayGame(self->_lanesTutorialSceneName);
      break;
    case GameType::Menu:
      break;
  }
}

void GameControl::PlayGame(const std::string& _game) {
  if (GameControl* self = _instance) self->_PlayGame(_game);
}

void GameControl::RestartGame() {
  if (GameControl* self = _instance) self->_RestartGame();
}

void GameControl::ReturnToMenu() {
  if (GameControl* self = _instance) self->_ReturnToMenu();
}

void GameControl::GameStatusChanged() {
  if (GameControl* self = _instance) self->_GameStatusChanged();
}

void GameControl::_PlayGame(const std::string& _game) {
  // An unknown scene would leave the game in Intro with nothing loading: refuse it up front.
  if (!Engine::Get().HasScene(_game)) {
    Log::Write("PlayGame: unknown scene ", _game);
    return;
  }
  // A newer load replaces one still pending, so its routine would wait forever.
  StopLoading();
  loading_ = StartRoutine(LoadGame(_game));
}

// The name is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first suspension.
Routine GameControl::LoadGame(std::string _game) {
  Engine& engine = Engine::Get();
  _lastSceneName = engine.ActiveScene().Name();
  GameStateManager::GameState = _game == _lanesTutorialSceneName ? GameState::Tutorial : GameState::Intro;
  asyncLoadLevel = engine.LoadSceneAsync(_game);
  if (!asyncLoadLevel) co_return;
  // Activation is held back so the new scene cannot take over before the loop below has reported
  // full progress.
  asyncLoadLevel->allowSceneActivation = false;
  // The local copy keeps this load alive across suspensions even if the member is reset or
  // replaced.
  const std::shared_ptr<AsyncLoad> load = asyncLoadLevel;
  while (!load->IsDone()) {
    const float raw = load->Progress();
    // Raw progress ends its preparation at 0.9, so it is rescaled to fill the bar: 0.45 is
    // reported as 0.5 and 0.9 as 1.
    onGameLoadingE.Raise(std::clamp(raw / 0.9f, 0.0f, 1.0f));
    // The engine reports exactly 0.9 once the preparation is done.
    if (raw >= 0.9f) load->allowSceneActivation = true;
    co_await NextFrame();
  }
}

void GameControl::StopLoading() {
  if (loading_) StopRoutine(loading_);
  // Clearing the handle makes a second call do nothing.
  loading_ = {};
}

void GameControl::_RestartGame() {
  // The score has to be saved before the next line zeroes it.
  ScoreManager::_previousScore = ScoreManager::_score.Value();
  ScoreManager::_score = 0.0f;
  ScoreManager::_coins = 0;
  StopLoading();
  Engine& engine = Engine::Get();
  engine.LoadScene(engine.ActiveScene().BuildIndex());
  // Set before GameStatusChanged, because listeners of `onGameStateE` get no argument and must
  // read the state themselves.
  GameStateManager::GameState = GameState::Intro;
  GameStatusChanged();
}

void GameControl::_ReturnToMenu() {
  Engine& engine = Engine::Get();
  // Without a menu scene the run would stay loaded and frozen in Menu: refuse, as _PlayGame does.
  if (!engine.HasScene(_menuSceneName)) {
    Log::Write("ReturnToMenu: unknown scene ", _menuSceneName);
    return;
  }
  _gameType = GameType::Menu;
  _lastSceneName = engine.ActiveScene().Name();
  ScoreManager::_previousScore = ScoreManager::_score.Value();
  ScoreManager::_score = 0.0f;
  ScoreManager::_coins = 0;
  StopLoading();
  engine.LoadScene(_menuSceneName);
  GameStateManager::GameState = GameState::Menu;
  GameStatusChanged();
}

void GameControl::_GameStatusChanged() { onGameStateE.Raise(); }

void GameControl::LoadTutorialScene() {
  // The tutorial flies in Highway mode, but the win check also requires state Playing, so no score
  // can win while the state is Tutorial.
  _gameType = GameType::Highway;
  StopLoading();
  Engine::Get().LoadScene(_lanesTutorialSceneName);
  GameStateManager::GameState = GameState::Tutorial;
  GameStatusChanged();
}

bool GameControl::ConfirmSceneMatchDetails() const {
  // An empty name means no departure has been recorded yet, which counts as no match.
  return !_lastSceneName.empty() && _lastSceneName != Engine::Get().ActiveScene().Name();
}

void GameControl::UnPause() { Time::SetTimeScale(1.0f); }

// Reaching the distance exactly is enough: level 4 at 125 per level is won at a score of 500. A
// win held back by an enemy is not lost, since the next score change after the hold ends tests
// again.
void GameControl::CheckDistanceTravelled() {
  const WinHold* hold = _winHold;
  const bool enemyInPlay = hold && hold->HoldsWin();
  if (GameStateManager::GameState == GameState::Playing && _gameType == GameType::Highway &&
      distance <= ScoreManager::_score && !enemyInPlay)
    Won();
}

void GameControl::Won() {
  // Leaving Playing first makes CheckDistanceTravelled fail from here on, so a further score
  // change cannot win the run twice.
  GameStateManager::GameState = GameState::Won;
  if (PlayerShip* ship = _inGameShip.As<PlayerShip>()) {
    ship->Warp();
    ship->ShipComponent().GetGameObject()->SetActive(false);
  }
  // The daily run flies a level of the day, not one of the player's list: it unlocks nothing.
  if (HighwayLevelData* levels = HighwayLevelData::control; levels && !DailyRunState::Active())
    levels->AddToLevels(gameLevel, ScoreManager::_score * static_cast<float>(ScoreManager::_coins));
  StartRoutine(WonDelay());
}

Routine GameControl::WonDelay() {
  co_await WaitForSeconds(1.0f);
  onGameWonE.Raise();
}

void GameControl::ConfigureRating() {
  // Only a stored -1 is rewritten; a missing key stays missing and other values are kept.
  if (Preferences::HasKey(kRatingKey) && Preferences::GetInt(kRatingKey, 0) == -1) Preferences::SetInt(kRatingKey, 0);
}

void GameControl::SetSelectedShip(PlayerShip* entity) {
  Log::Write("SetSelectedShip: ", entity ? entity->ShipName() : std::string());
  // The selection is stored before the loadout is loaded and the event raised, so code run by
  // either finds the new ship through SelectedShip(). A null entity clears the selection, and
  // listeners then receive null.
  _selectedShip = Ref<FriendlyEntity>::Adopt(entity ? &entity->ShipComponent() : nullptr);
  if (ActivatedObjects* active = ActivatedObjects::instance) active->LoadActivationObjects();
  PlayerShip* selected = SelectedShip();
  onShipSelectionE.Raise(selected ? selected->Ship() : nullptr);
}

PlayerShip* GameControl::SelectedShip() const { return _selectedShip.As<PlayerShip>(); }

// The selected ship is a hangar object, so its flyable template is looked up by ship name. Null
// means nothing is selected or the ship is not among `_unlockedShips`.
GameObject* GameControl::GetSelectedShip() const {
  const PlayerShip* selected = SelectedShip();
  if (!selected) return nullptr;
  for (const Ref<FriendlyEntity>& ship : _unlockedShips)
    if (const PlayerShip* s = ship.As<PlayerShip>(); s && s->ShipName() == selected->ShipName())
      return s->ShipComponent().GetGameObject();
  return nullptr;
}

void GameControl::SetChosenGameShip() {
  // With nothing selected the earlier choice stands, yet the event is still raised.
  if (const PlayerShip* selected = SelectedShip()) _chosenGameShip = selected->ShipName();
  onShipChosenE.Raise();
}

void GameControl::FindGameShip() {
  Engine& engine = Engine::Get();
  // A copy of the list: the ship's creation step may run code that touches the controller.
  const std::vector<Ref<FriendlyEntity>> ships = _unlockedShips;
  for (const Ref<FriendlyEntity>& ship : ships) {
    const PlayerShip* tpl = ship.As<PlayerShip>();
    if (!tpl || tpl->ShipName() != _chosenGameShip) continue;
    const Component& body = tpl->ShipComponent();
    const Transform& t = body.GetTransform();
    GameObject* copy = engine.Instantiate(body.GetGameObject(), t.Position(), t.Rotation());
    if (!copy) continue;
    PlayerShip* entity = copy->GetComponent<PlayerShip>();
    // Both events come before fitting: listeners see the copy with the template's own equipment,
    // and `_inGameShip` does not refer to it yet. The second event is the one CameraFollow and
    // Environment use to pick up their target.
    onShipSpawned.Raise(entity ? entity->Ship() : nullptr);
    onShipObjectSpawnedE.Raise(entity ? entity->ShipComponent().GetGameObject() : nullptr);
    ConfigureShip(copy);
    // Must follow ConfigureShip, because it reads the values of the shield that the loadout has
    // just fitted.
    ConfigureShield(copy);
    // EnableFPS reads `_inGameShip`, so it has to be set before that call.
    _inGameShip = Ref<FriendlyEntity>::Adopt(entity ? &entity->ShipComponent() : nullptr);
    if (fpsEnabled) EnableFPS();
  }
}

void GameControl::ConfigureShip(GameObject* obj) {
  if (PlayerShip* ship = obj ? obj->GetComponent<PlayerShip>() : nullptr)
    ship->FitLoadout(ActivatedObjects::LaunchLoadout());
}

void GameControl::ConfigureShield(GameObject* obj) {
  if (PlayerShip* ship = obj ? obj->GetComponent<PlayerShip>() : nullptr) ship->FitShieldValues();
}

void GameControl::EnableFPS() {
  const PlayerShip* ship = _inGameShip.As<PlayerShip>();
  // The main camera is looked up before the first-person one is created, so the lookup cannot
  // return the new camera.
  if (Camera* main = Camera::Main()) main->GetGameObject()->SetActive(false);
  if (ship && fpsCamera) Engine::Get().Instantiate(fpsCamera.Get(), &ship->ShipComponent().GetTransform());
}

void GameControl::Update() {
  // A duplicate awaiting destruction must not raise the event a second time in the same frame.
  if (_instance.Value() != this) return;
  if (GameStateManager::GameState != GameState::Menu || !CameraMenu::instance.Value()) return;
  onHangarInputE.Raise();
}

void GameControl::Awake() {
  loading_ = {};
  asyncLoadLevel.reset();
  // The first controller claims both global pointers and survives scene loads. A scene that brings
  // its own copy gets that copy destroyed, so the settings and selections of the first one carry
  // on.
  if (_instance.Value() == nullptr) {
    _instance = this;
    SessionView::current = this;
    Engine::Get().KeepAlive(GetGameObject());
  } else if (_instance.Value() != this) {
    Engine::Get().Destroy(GetGameObject());
  }
}

void GameControl::OnEnable() {
  // A duplicate lives until the end of its first frame; it must not judge wins meanwhile.
  if (_instance.Value() == this) ScoreManager::_ScoreChanged.Join<&GameControl::CheckDistanceTravelled>(this);
}

void GameControl::OnDisable() {
  if (_instance.Value() == this) ScoreManager::_ScoreChanged.Leave<&GameControl::CheckDistanceTravelled>(this);
}

void GameControl::Start() {
  Engine::Get().SetTargetFrameRate(60);
  ConfigureRating();
}

void GameControl::OnApplicationPause(bool _bool) {
  const GameState state = GameStateManager::GameState;
  // Other states, such as Menu, Won and Tutorial, are not frozen.
  if (state != GameState::Playing && state != GameState::Intro) return;
  if (_bool) {
    Log::Write("paused");
    Time::SetTimeScale(0.0f);
    onGamePaused.Raise();
  } else {
    // Coming back does not restart time: the scale stays at 0 until something such as UnPause sets
    // it to 1.
    Log::Write("resumed");
  }
}

void GameControl::OnDestroy() {
  // A destroyed duplicate fails both tests, so the live controller stays registered.
  if (_instance.Value() == this) _instance = nullptr;
  if (SessionView::current.Value() == this) SessionView::current = nullptr;
}

}  // namespace starvane
