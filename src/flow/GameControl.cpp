#include "flow/GameControl.h"

#include <algorithm>

#include "flow/CameraMenu.h"
#include "platform/render/Camera.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "progress/ActivatedObjects.h"
#include "progress/DailyRun.h"
#include "progress/HighwayLevelData.h"
#include "progress/ScoreManager.h"
#include "progress/Unlockable.h"
#include "ships/FriendlyEntity.h"
#include "ships/Shield.h"
#include "ships/Weapon.h"

namespace starvane {
namespace {
constexpr const char* kRatingKey = "StarvaneRatingEnabled";
}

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

Routine GameControl::LoadGame(std::string _game) {
  Engine& engine = Engine::Get();
  _lastSceneName = engine.ActiveScene().Name();
  GameStateManager::GameState = _game == _lanesTutorialSceneName ? GameState::Tutorial : GameState::Intro;
  asyncLoadLevel = engine.LoadSceneAsync(_game);
  if (!asyncLoadLevel) co_return;
  asyncLoadLevel->allowSceneActivation = false;
  const std::shared_ptr<AsyncLoad> load = asyncLoadLevel;
  while (!load->IsDone()) {
    const float raw = load->Progress();
    onGameLoadingE.Raise(std::clamp(raw / 0.9f, 0.0f, 1.0f));
    // The engine reports exactly 0.9 once the preparation is done.
    if (raw >= 0.9f) load->allowSceneActivation = true;
    co_await NextFrame();
  }
}

void GameControl::StopLoading() {
  if (loading_) StopRoutine(loading_);
  loading_ = {};
}

void GameControl::_RestartGame() {
  ScoreManager::_previousScore = ScoreManager::_score.Value();
  ScoreManager::_score = 0.0f;
  ScoreManager::_coins = 0;
  StopLoading();
  Engine& engine = Engine::Get();
  engine.LoadScene(engine.ActiveScene().BuildIndex());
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
  _gameType = GameType::Highway;
  StopLoading();
  Engine::Get().LoadScene(_lanesTutorialSceneName);
  GameStateManager::GameState = GameState::Tutorial;
  GameStatusChanged();
}

bool GameControl::ConfirmSceneMatchDetails() const {
  return !_lastSceneName.empty() && _lastSceneName != Engine::Get().ActiveScene().Name();
}

void GameControl::UnPause() { Time::SetTimeScale(1.0f); }

void GameControl::CheckDistanceTravelled() {
  const WinHold* hold = _winHold;
  const bool enemyInPlay = hold && hold->HoldsWin();
  if (GameStateManager::GameState == GameState::Playing && _gameType == GameType::Highway &&
      distance <= ScoreManager::_score && !enemyInPlay)
    Won();
}

void GameControl::Won() {
  GameStateManager::GameState = GameState::Won;
  if (FriendlyEntity* ship = _inGameShip.Get()) {
    ship->Warp();
    ship->GetGameObject()->SetActive(false);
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
  if (Preferences::HasKey(kRatingKey) && Preferences::GetInt(kRatingKey, 0) == -1) Preferences::SetInt(kRatingKey, 0);
}

void GameControl::SetSelectedShip(FriendlyEntity* entity) {
  Log::Write("SetSelectedShip: ", entity ? entity->_entityName : std::string());
  _selectedShip = entity;
  if (ActivatedObjects* active = ActivatedObjects::instance) active->LoadActivationObjects();
  onShipSelectionE.Raise(_selectedShip.Get());
}

GameObject* GameControl::GetSelectedShip() const {
  const FriendlyEntity* selected = _selectedShip.Get();
  if (!selected) return nullptr;
  for (const Ref<FriendlyEntity>& ship : _unlockedShips)
    if (FriendlyEntity* s = ship.Get(); s && s->_entityName == selected->_entityName) return s->GetGameObject();
  return nullptr;
}

void GameControl::SetChosenGameShip() {
  if (const FriendlyEntity* selected = _selectedShip.Get()) _chosenGameShip = selected->_entityName;
  onShipChosenE.Raise();
}

void GameControl::FindGameShip() {
  Engine& engine = Engine::Get();
  // A copy of the list: the ship's creation step may run code that touches the controller.
  const std::vector<Ref<FriendlyEntity>> ships = _unlockedShips;
  for (const Ref<FriendlyEntity>& ship : ships) {
    const FriendlyEntity* tpl = ship.Get();
    if (!tpl || tpl->_entityName != _chosenGameShip) continue;
    const Transform& t = tpl->GetTransform();
    GameObject* copy = engine.Instantiate(tpl->GetGameObject(), t.Position(), t.Rotation());
    if (!copy) continue;
    FriendlyEntity* entity = copy->GetComponent<FriendlyEntity>();
    onShipSpawned.Raise(entity);
    ConfigureShip(copy);
    ConfigureShield(copy);
    _inGameShip = entity;
    if (fpsEnabled) EnableFPS();
  }
}

void GameControl::ConfigureShip(GameObject* obj) {
  FriendlyEntity* ship = obj ? obj->GetComponent<FriendlyEntity>() : nullptr;
  if (!ship) return;
  const ActivatedObjects::Loadout loadout = ActivatedObjects::LaunchLoadout();
  if (const Unlockable* defence = loadout.defence.Get()) ship->_shieldObj = defence->GetGameObject();
  if (const Unlockable* primary = loadout.primary.Get()) {
    ship->_weaponMesh = primary->GetGameObject();
    if (const Weapon* w = primary->_linkedWeaponObj.Get()) ship->_weaponObj = w->GetGameObject();
  }
  if (const Unlockable* secondary = loadout.secondary.Get()) {
    ship->_specialWeaponMesh = secondary->GetGameObject();
    if (const Weapon* w = secondary->_linkedWeaponObj.Get()) ship->_specialWeaponObj = w->GetGameObject();
  }
}

void GameControl::ConfigureShield(GameObject* obj) {
  FriendlyEntity* ship = obj ? obj->GetComponent<FriendlyEntity>() : nullptr;
  const GameObject* shieldObj = ship ? ship->_shieldObj.Get() : nullptr;
  const Shield* shield = shieldObj ? shieldObj->GetComponent<Shield>() : nullptr;
  if (!shield) return;
  ship->_defaultShield = shield->_defaultShield;
  ship->_currentShield = shield->_defaultShield;
  const bool regenerates = Shield::Regenerates(shield->_shieldType);
  ship->_shieldRegenRate = regenerates ? shield->_shieldRegenRate : 0.0f;
  ship->_shieldInterval = regenerates ? shield->_shieldRegenInterval : 0.0f;
}

void GameControl::EnableFPS() {
  FriendlyEntity* ship = _inGameShip.Get();
  if (Camera* main = Camera::Main()) main->GetGameObject()->SetActive(false);
  if (ship && fpsCamera) Engine::Get().Instantiate(fpsCamera.Get(), &ship->GetTransform());
}

void GameControl::Update() {
  if (_instance.Value() != this) return;
  if (GameStateManager::GameState != GameState::Menu || !CameraMenu::instance.Value()) return;
  onHangarInputE.Raise();
}

void GameControl::Awake() {
  loading_ = {};
  asyncLoadLevel.reset();
  if (_instance.Value() == nullptr) {
    _instance = this;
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
  if (state != GameState::Playing && state != GameState::Intro) return;
  if (_bool) {
    Log::Write("paused");
    Time::SetTimeScale(0.0f);
    onGamePaused.Raise();
  } else {
    Log::Write("resumed");
  }
}

void GameControl::OnDestroy() {
  if (_instance.Value() == this) _instance = nullptr;
}

}  // namespace starvane
