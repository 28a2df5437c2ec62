#include "content/LaneScenes.h"

#include "content/Catalogue.h"
#include "content/DialogScreens.h"
#include "content/Look.h"
#include "content/Meshes.h"
#include "content/MusicPlayer.h"
#include "content/RunScreens.h"
#include "content/SaveNotice.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "content/Tuning.h"
#include "flow/AudioManager.h"
#include "flow/CameraFollow.h"
#include "flow/Environment.h"
#include "flow/GameControl.h"
#include "flow/GraphicsManager.h"
#include "flow/PerkManager.h"
#include "flow/ShipLoader.h"
#include "flow/TutorialLanes.h"
#include "input/ControlManager.h"
#include "levels/Lanes.h"
#include "levels/Spawner.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "progress/ActivatedObjects.h"
#include "progress/DailyRun.h"
#include "progress/HighwayLevelData.h"
#include "progress/InvadersLevelData.h"
#include "progress/LoadoutData.h"
#include "progress/ObjectData.h"
#include "progress/PromotionalData.h"
#include "progress/RatingData.h"
#include "progress/ResourceData.h"
#include "progress/ScoreManager.h"
#include "progress/TutorialData.h"
#include "progress/Unlockable.h"
#include "ships/FriendlyEntity.h"

namespace starvane::content {
namespace {

namespace t = tuning;

// One request for the whole program, created with its defaults on first use, so reading it before
// RequestRun is valid.
RunRequest& Request() {
  static RunRequest request;
  return request;
}

// Null means that a holder was already there, not that creation failed. The caller can thus fill
// in a holder only when it is new, as is done with the starter loadout.
template <class Holder>
Holder* EnsureHolder(const char* name) {
  if (Holder::control.Value() != nullptr) return nullptr;
  return Engine::Get().CreateObject(name)->AddComponent<Holder>();
}

// A run entered directly, not launched from the hangar: the ship flies with its stored loadout as
// the hangar would have fitted it. Runs when the scene goes live, after the loadout holder loaded
// and before the launcher makes the ship.
class StoredLoadout final : public Component {
  STARVANE_COMPONENT(StoredLoadout)
 public:
  // Reads the static instances here rather than while the scene is being filled, as they are set
  // once the objects are live. If either is missing, the launch loadout stays as it was.
  void Awake() override {
    const GameControl* gc = GameControl::_instance;
    LoadoutData* loadouts = LoadoutData::control;
    if (!gc || !loadouts) return;
    const std::string& ship = gc->_chosenGameShip;
    ActivatedObjects::SetLaunchLoadout({FindItem(loadouts->GetPrimaryUnlockKey(ship), ship),
                                        FindItem(loadouts->GetSecondaryUnlockKey(ship), ship),
                                        FindItem(loadouts->GetDefenceUnlockKey(ship), ship)});
  }
};

}  // namespace

// The menu scene brings these in the full game; a game scene entered first creates them, and each
// keeps itself alive.
GameControl* EnsureSessionObjects(const Library& lib, GameControl::GameType mode) {
  Engine& e = Engine::Get();
  GameControl* gc = GameControl::_instance;
  bool enteredDirectly = false;
  if (!gc) {
    gc = e.CreateObject("GameControl")->AddComponent<GameControl>();
    for (const Ref<GameObject>& ship : lib.playerShips)
      gc->_unlockedShips.emplace_back(ship->GetComponent<FriendlyEntity>());
    gc->fpsCamera = lib.fpsCamera;
    gc->_gameType = mode;
    // An empty ship name becomes the first entry of kPlayerShips in a run, but stays empty for the
    // menu. A named ship is taken as given in either case, without a check against the table.
    const RunRequest& r = Request();
    gc->gameLevel = r.level;
    gc->SetDistance();
    // The hangar leaves the choice to the player; a run entered directly flies the asked-for ship.
    gc->_chosenGameShip = r.ship.empty() && mode != GameControl::GameType::Menu ? t::kPlayerShips[0].name : r.ship;
    if (mode != GameControl::GameType::Menu) enteredDirectly = true;
  }
  if (GraphicsManager::instance.Value() == nullptr) e.CreateObject("GraphicsManager")->AddComponent<GraphicsManager>();
  if (PerkManager::instance.Value() == nullptr) e.CreateObject("PerkManager")->AddComponent<PerkManager>();
  EnsureHolder<HighwayLevelData>("HighwayLevelData");
  EnsureHolder<InvadersLevelData>("InvadersLevelData");
  EnsureHolder<ResourceData>("ResourceData");
  if (LoadoutData* loadouts = EnsureHolder<LoadoutData>("LoadoutData"))
    loadouts->_shipLoadoutObjects.Add(StarterLoadout());
  EnsureHolder<ObjectData>("ObjectData");
  EnsureHolder<PromotionalData>("PromotionalData");
  EnsureHolder<RatingData>("RatingData");
  EnsureHolder<TutorialData>("TutorialData");
  // Created after LoadoutData, which its Awake reads. After a launch from the hangar the
  // controller already exists, so this is skipped and the loadout chosen there is not replaced.
  if (enteredDirectly) e.CreateObject("StoredLoadout")->AddComponent<StoredLoadout>();
  return gc;
}

// Compares the name with _entityName and takes the first match. Before a controller is live the
// requested name is used. An unknown name falls back to the first ship, so playerShips must not be
// empty.
const GameObject* ChosenShip(const Library& lib) {
  const GameControl* gc = GameControl::_instance;
  const std::string& name = gc ? gc->_chosenGameShip : Request().ship;
  for (const Ref<GameObject>& ship : lib.playerShips)
    if (const FriendlyEntity* f = ship->GetComponent<FriendlyEntity>(); f && f->_entityName == name) return ship.Get();
  return lib.playerShips.front().Get();
}

// Unlike the session objects these are created without looking for an existing one, so call this
// once per scene.
void AddRunServices(const Library& lib) {
  Engine& e = Engine::Get();
  e.CreateObject("ScoreManager")->AddComponent<ScoreManager>();
  GameObject* audio = e.CreateObject("AudioManager");
  audio->AddComponent<AudioManager>()->_audioObj = lib.effects.soundObject;
  audio->AddComponent<AudioSource>();
  e.CreateObject("ControlManager")->AddComponent<ControlManager>();
  AddSaveNotice();
}

// Has to come before the objects that look for the ship. The tutorial does not pass through here,
// so its state is not set to Intro by this function.
ShipLoader* AddShipLoader(const Library& lib) {
  // A scene entered directly, not through a load of the controller, is put into Intro here.
  GameStateManager::GameState = GameState::Intro;
  auto* launch = Engine::Get().CreateObject("ShipLoader")->AddComponent<ShipLoader>();
  launch->_countdownTime = t::kCountdownTime;
  launch->_countdownNumber = lib.sounds.countdownNumber;
  launch->_countdownGo = lib.sounds.countdownGo;
  return launch;
}

// The spawner comes back with its five parents but without templates or timing, which the caller
// sets before the scene goes live.
Spawner* AddSpawner() {
  Engine& e = Engine::Get();
  Spawner* spawner = e.CreateObject("Spawner")->AddComponent<Spawner>();
  spawner->_spawnedEnemies = e.CreateObject("SpawnedEnemies");
  spawner->_spawnedCollectables = e.CreateObject("SpawnedCollectables");
  spawner->_spawnedEnvironments = e.CreateObject("SpawnedEnvironments");
  spawner->_spawnedPortal = e.CreateObject("SpawnedPortal");
  spawner->_spawnedBonusEnemy = e.CreateObject("SpawnedBonusEnemy");
  return spawner;
}

namespace {

void PopulateLanes(bool tutorial) {
  Engine& e = Engine::Get();
  const Library& lib = Templates();
  GameControl* gc = EnsureSessionObjects(lib, GameControl::GameType::Highway);
  if (tutorial) e.CreateObject("TutorialLanes")->AddComponent<TutorialLanes>();
  // The daily run is the same for everyone on the day, and on every try: the generator starts
  // from the day's seed whatever came before.
  if (const auto daily = DailyRun::For(DailyRunState::date.Value()); daily && !tutorial) {
    e.Rng().Seed(daily->seed);
    gc->gameLevel = daily->level;
    gc->SetDistance();
  }

  AddRunServices(lib);

  // The run's ship comes first: the environment, the spawner, the enemies and the camera find it
  // when they are created. The tutorial places its own; in a run the launcher, created before them,
  // has the controller make it from the chosen ship when the scene goes live, in Intro (a scene
  // entered directly, not through a load of the controller, is put into Intro here).
  GameObject* ship = nullptr;
  if (tutorial) {
    ship = e.Instantiate(ChosenShip(lib), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    ship->SetName("PlayerShip");
  } else {
    AddShipLoader(lib);
  }

  // The rig eases after the ship; the lens on it shakes on hits.
  GameObject* rig = e.CreateObject("Main Camera");
  rig->GetTransform().SetPosition({0, t::kCamera.height, -t::kCamera.behind});
  rig->GetTransform().LookAt({0, t::kCamera.lookHeight, t::kCamera.lookAhead});
  CameraFollow* follow = rig->AddComponent<CameraFollow>();
  follow->target = ship;
  follow->smoothing = t::kCamera.smoothing;
  GameObject* framing = e.CreateObject("Framing", &rig->GetTransform());
  framing->AddComponent<LaneFraming>();
  GameObject* lens = e.CreateObject("Lens", &framing->GetTransform());
  Camera* cam = lens->AddComponent<Camera>();
  cam->fieldOfView = t::kCamera.fieldOfView;
  lens->AddComponent<CameraShake>();
  // The chase camera keeps the ship in the middle of the screen: the lanes themselves lean the
  // sound, so the outer lanes are heard left and right wherever the ship flies.
  AudioListener::SetStage(0, Lanes::X(Lanes::count - 1), t::kStereoLaneLean);

  // The music follows the environment on show.
  MusicPlayer* music = e.CreateObject("Music")->AddComponent<MusicPlayer>();
  music->theme = MusicTheme::VioletDrift;
  music->followEnvironment = true;

  GameObject* lanes = e.CreateObject("Lanes");
  lanes->GetTransform().SetPosition({0, -0.3f, 0});
  static const MeshHandle marks = meshes::LaneMarks(-1.0f, 50.0f, 1.0f);
  lanes->AddComponent<MeshRenderer>(marks, meshes::Glow({0.05f, 0.22f, 0.32f}));
  lanes->AddComponent<LaneGuide>()->player = ship;

  GameObject* envObj = e.CreateObject("Environment");
  Environment* env = envObj->AddComponent<Environment>();
  for (const Ref<GameObject>& entry : lib.environments) env->_sceneEnvironments.push_back(entry);

  const t::SpawnerTuning& st = tutorial ? t::kTutorialSpawner : t::kSpawner;
  Spawner* spawner = AddSpawner();
  spawner->EnemyObjects = lib.obstacles;
  spawner->CollectableObjects = lib.collectables;
  spawner->PortalObjects = lib.portals;
  spawner->EnemyShipObjects = lib.enemyShips;
  spawner->enemyTimeMin = st.enemyTimeMin;
  spawner->enemyTimeMax = st.enemyTimeMax;
  spawner->collectableTimeMin = st.collectableTimeMin;
  spawner->collectableTimeMax = st.collectableTimeMax;
  spawner->portalTimeMin = st.portalTimeMin;
  spawner->portalTimeMax = st.portalTimeMax;
  spawner->enemyShipTimeMin = st.enemyShipTimeMin;
  spawner->enemyShipTimeMax = st.enemyShipTimeMax;
  spawner->percentageIncreaseInSpawn = st.levelScaling;
  spawner->percentageIncreaseInSpawnMaximumThreshold = st.levelScalingCap;
  spawner->_bossFirstSpawnTime = st.bossFirstTime;
  spawner->_bossSpawnTime = st.bossInterval;
  spawner->_fightWaves = st.fightWaves;
  for (const t::WavePatternTuning& w : t::kWavePatterns) {
    Spawner::WavePattern& p = spawner->_wavePatterns.emplace_back();
    p.minimumLevel = w.minimumLevel;
    p.chance = w.chance;
    p.chancePerLevel = w.chancePerLevel;
    p.maximumChance = w.maximumChance;
    for (std::size_t r = 0; r < w.rows.size(); ++r) p.rows[r] = static_cast<std::uint8_t>(w.rows[r]);
    p.rowGap = w.rowGap;
    p.rotate = w.rotate;
  }

  BuildRunUI(tutorial ? RunUIKind::Tutorial : RunUIKind::Highway);
  if (tutorial) BuildTutorialExit();
}

}  // namespace

// Takes a copy, so the argument need not outlive the call. With a controller already live it
// changes neither its level nor its ship.
void RequestRun(const RunRequest& request) { Request() = request; }

const RunRequest& RequestedRun() { return Request(); }

// Names come in table order; the first is the ship flown when a direct run names none.
std::vector<std::string> ShipNames() {
  std::vector<std::string> names;
  for (const t::PlayerShipTuning& s : t::kPlayerShips) names.emplace_back(s.name);
  return names;
}

void DescribeGameLanes(SceneSetup& setup) {
  PrepareTemplates(setup);
  setup.Populate([] { PopulateLanes(false); });
}

void DescribeTutorialLanes(SceneSetup& setup) {
  PrepareTemplates(setup);
  setup.Populate([] { PopulateLanes(true); });
}

}  // namespace starvane::content
