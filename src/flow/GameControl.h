#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flow/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"
#include "progress/SessionView.h"

namespace starvane {

class FriendlyEntity;

/// Something in play that holds a Highway win back: the spawner, while its enemy ship is in play.
class WinHold {
 public:
  /// Whether the win must wait.
  virtual bool HoldsWin() const = 0;

 protected:
  ~WinHold() = default;
};

/// The session controller: one component kept alive across scene loads that loads the menu, game
/// and tutorial scenes, restarts and leaves runs, decides when a Highway run is won, freezes the
/// game when the application goes to the background, and raises the global flow events.
class GameControl final : public Component, public SessionView {
  STARVANE_COMPONENT(GameControl)

 public:
  /// The one live controller.
  static inline Resettable<GameControl*> _instance{nullptr};
  /// Raised by GameStatusChanged().
  static inline Event<> onGameStateE;
  /// Raised when the hangar ship in view changes.
  static inline Event<FriendlyEntity*> onShipSelectionE;
  /// Raised when a ship is chosen to fly.
  static inline Event<> onShipChosenE;
  /// Raised each frame of a scene load with the progress, 0 to 1.
  static inline Event<float> onGameLoadingE;
  /// Raised when the application is paused during a run.
  static inline Event<> onGamePaused;
  /// Raised for the ship copy created for the run.
  static inline Event<FriendlyEntity*> onShipSpawned;
  /// Raised right after onShipSpawned with the copy's object (for the cameras and scenery, which
  /// follow the ship without knowing its class).
  static inline Event<GameObject*> onShipObjectSpawnedE;
  /// Raised 1 s after a Highway win.
  static inline Event<> onGameWonE;
  /// Raised each frame in the hangar (state Menu, hangar camera present): the input controller
  /// answers with the frame's camera moves and taps.
  static inline Event<> onHangarInputE;
  /// What holds a Highway win back while an enemy ship is in play (the spawner), or none.
  static inline Resettable<const WinHold*> _winHold{nullptr};

  std::string _menuSceneName = "Hangar";
  std::string _gameLanesSceneName = "Game-Lanes";
  std::string _gameInvadersSceneName = "Game-Invaders";
  std::string _lanesTutorialSceneName = "Tutorial-Lanes";
  /// Scale of the player ship's scaled parts, shield and shots in Invaders mode.
  float _gameInvadersPlayerScale = 0.5f;
  /// Scale of enemy ships, their shots and death effects in Invaders mode.
  float _gameInvadersEnemyScale = 0.3f;
  /// Half-width of the sideways strip in Invaders mode.
  float _gameInvadersMovementConstraints = 0.5f;
  /// First-person view chosen for the next run.
  bool fpsEnabled = false;
  /// Level of the current or next run.
  int gameLevel = 0;
  /// Score needed per level to win a Highway run.
  float distanceMultiplier = 125.0f;
  /// Active scene when the last LoadGame or ReturnToMenu began.
  std::string _lastSceneName;

 private:
  float distance = 0.0f;

 public:
  /// Current game mode.
  GameType _gameType = GameType::Highway;

 private:
  std::shared_ptr<AsyncLoad> asyncLoadLevel;

 public:
  /// Hangar ship currently in view.
  Ref<FriendlyEntity> _selectedShip;
  /// `_entityName` of the ship chosen to fly.
  std::string _chosenGameShip;
  /// Templates of the ships that can be flown.
  std::vector<Ref<FriendlyEntity>> _unlockedShips;
  /// The ship copy flying in the current run.
  Ref<FriendlyEntity> _inGameShip;
  /// Template of the camera fitted to the ship in first-person view.
  Ref<GameObject> fpsCamera;

  // Class-wide operations; each acts on _instance and does nothing without one.
  /// Loads the scene of a game mode (Menu does nothing).
  static void PlayGame(GameType _type);
  /// Loads scene `_game`.
  static void PlayGame(const std::string& _game);
  /// Restarts the current run.
  static void RestartGame();
  /// Leaves the run for the menu scene.
  static void ReturnToMenu();
  /// Raises onGameStateE.
  static void GameStatusChanged();

  /// Starts LoadGame with scene `_game`.
  void _PlayGame(const std::string& _game);
  /// Loads `_game` asynchronously, reporting progress and releasing the activation hold at 0.9.
  Routine LoadGame(std::string _game);
  /// Same scene again, state Intro.
  void _RestartGame();
  /// Menu scene, state Menu.
  void _ReturnToMenu();
  /// Raises onGameStateE.
  void _GameStatusChanged();
  /// The lanes tutorial scene's name.
  const std::string& GetTutorialSceneName() const { return _lanesTutorialSceneName; }
  /// Loads the lanes tutorial in state Tutorial.
  void LoadTutorialScene();
  /// Score at which the current Highway run is won.
  float GetDistance() const { return distance; }
  /// distance = distanceMultiplier x gameLevel.
  void SetDistance() { distance = distanceMultiplier * static_cast<float>(gameLevel); }
  /// True when the last scene left differs from the active one (and is known).
  bool ConfirmSceneMatchDetails() const;
  /// Resumes game time.
  void UnPause();
  /// Highway win check, run on every score change.
  void CheckDistanceTravelled();
  /// Ends a won Highway run.
  void Won();
  /// Raises onGameWonE after one second of game time.
  Routine WonDelay();
  /// Migrates the rating preference (-1 becomes 0).
  void ConfigureRating();

  // Ship selection and launch.
  /// Makes `entity` the hangar ship in view, fits its stored loadout and raises onShipSelectionE.
  void SetSelectedShip(PlayerShip* entity);
  /// The flyable template of the selected ship, or none.
  GameObject* GetSelectedShip() const;
  /// The selected ship becomes the one to fly; raises onShipChosenE.
  void SetChosenGameShip();
  /// Creates the run's ship from the chosen ship's template and fits the active loadout.
  void FindGameShip();
  /// Fits the active loadout's items to the ship copy `obj` (empty slots keep the template's own).
  void ConfigureShip(GameObject* obj);
  /// Copies the fitted shield's values into the ship copy `obj`.
  void ConfigureShield(GameObject* obj);
  /// First-person view: the main camera's object goes dark, a camera rides on the run's ship.
  void EnableFPS();

  /// `_gameType`.
  GameType Mode() const override { return _gameType; }
  /// `_selectedShip`.
  PlayerShip* SelectedShip() const override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  /// Hangar input: swipes and arrow keys move the hangar camera while the state is Menu.
  void Update() override;
  void OnApplicationPause(bool _bool) override;
  void OnDestroy() override;

 private:
  void StopLoading();
  RoutineHandle loading_;
};

}  // namespace starvane
