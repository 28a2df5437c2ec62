#include <strings.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/Autoplay.h"
#include "app/Host.h"
#include "app/InvadersAutoplay.h"
#include "app/Options.h"
#include "app/RunWatch.h"
#include "app/Tools.h"
#include "content/Scenes.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "levels/Spawner.h"
#include "platform/core/Engine.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UISystem.h"
#include "progress/IPersistantData.h"
#include "progress/SaveStatus.h"
#include "progress/ScoreManager.h"
#include "ui/UI.h"

namespace starvane {
namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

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

// The end of the program is the last chance for saves that failed: try them once more.
int FinishSaves(Engine& engine) {
  IPersistantData::RetryFailedSaves();
  engine.Prefs().RetryFailedWrite();
  return SaveStatus::failedSaves.Value() + engine.Prefs().FailedWrites();
}

bool RunOver() {
  const GameState s = GameStateManager::GameState.Value();
  return s == GameState::Won || s == GameState::Dead;
}

// The bot of the mode the run is in.
void PrintBot(const Autoplay* bot, const InvadersAutoplay* invadersBot) {
  using ull = unsigned long long;
  const GameControl* gc = GameControl::_instance;
  if (invadersBot && gc && gc->_gameType == GameControl::GameType::Invaders) {
    const InvadersAutoplay::Stats& st = invadersBot->GetStats();
    std::printf(
        ", \"bot\": {\"steps\": %llu, \"shots\": %llu, \"specials\": %llu, \"shields\": %llu, \"dodges\": %llu}",
        static_cast<ull>(st.steps), static_cast<ull>(st.shots), static_cast<ull>(st.specials),
        static_cast<ull>(st.shields), static_cast<ull>(st.dodges));
  } else if (bot) {
    const Autoplay::Stats& st = bot->GetStats();
    std::printf(", \"bot\": {\"lane_changes\": %llu, \"shots\": %llu, \"specials\": %llu, \"shields\": %llu}",
                static_cast<ull>(st.laneChanges), static_cast<ull>(st.shots), static_cast<ull>(st.specials),
                static_cast<ull>(st.shields));
  }
}

int RunHeadless(const AppOptions& o, Engine& engine, const Autoplay* bot, const InvadersAutoplay* invadersBot) {
  constexpr double kFrame = 1.0 / 60.0;
  // The bot's run is over once it is won or lost; the extra time lets the win's delayed
  // announcement and the banking happen.
  constexpr double kAfterRun = 1.5;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  const RunWatch watch;
  const double cpu0 = ProcessCpuSeconds();
  long long frames = 0;
  double endedAt = -1;
  // The first frame ends with the scene load (templates, meshes, sounds): the simulation rate is
  // measured from then on.
  double loadCpu = 0, loadTime = 0;
  while (!gStop) {
    if (o.frames && frames >= *o.frames) break;
    if (o.seconds && engine.Time() + 1e-9 >= *o.seconds) break;
    if (bot && endedAt >= 0 && engine.Time() >= endedAt + kAfterRun) break;
    engine.RunFrame(kFrame);
    ++frames;
    if (frames == 1) {
      loadCpu = ProcessCpuSeconds() - cpu0;
      loadTime = engine.Time();
    }
    if (endedAt < 0 && RunOver()) endedAt = engine.Time();
  }
  const double cpu = ProcessCpuSeconds() - cpu0;
  const double simCpu = cpu - loadCpu, simTime = engine.Time() - loadTime;
  const int failedSaves = FinishSaves(engine);
  if (o.report == "json") {
    const GameControl* gc = GameControl::_instance;
    std::printf(
        "{\"scene\": \"%s\", \"state\": \"%s\", \"score\": %.0f, \"coins\": %d, \"level\": %d, "
        "\"high_score\": %.0f, \"frames\": %lld, \"game_seconds\": %.3f, \"cpu_seconds\": %.3f, "
        "\"load_cpu_seconds\": %.3f, \"realtime_factor\": %.0f, \"failed_saves\": %d",
        engine.ActiveScene().Name().c_str(), StateName(GameStateManager::GameState.Value()),
        static_cast<double>(ScoreManager::_score.Value()), ScoreManager::_coins.Value(), gc ? gc->gameLevel : 0,
        static_cast<double>(gc && gc->_gameType == GameControl::GameType::Invaders
                                ? ScoreManager::GetHighScoreInvaders()
                                : ScoreManager::GetHighScoreLanes()),
        frames, engine.Time(), cpu, loadCpu, simCpu > 0 ? simTime / simCpu : 0.0, failedSaves);
    std::printf(", \"screens\": [");
    const std::vector<std::string> screens = UI::VisibleScreens();
    for (std::size_t i = 0; i < screens.size(); ++i) std::printf("%s\"%s\"", i ? ", " : "", screens[i].c_str());
    std::printf("]");
    PrintBot(bot, invadersBot);
    // Counters of the run (the spawner's play; after the end they no longer change).
    if (Spawner::instance) {
      std::printf(", ");
      WriteRunJson(stdout, watch.Read());
    }
    std::printf("}\n");
  }
  return 0;
}
}  // namespace

int RunApp(const AppOptions& o) {
  if (o.tool == "sim") return RunSim(o.sim);
  if (!o.tool.empty()) return RunTool(o);

  const std::string dataDir = ResolveDataDir(o.dataDir);
  if (!Files::CreateDirectories(dataDir)) {
    std::fprintf(stderr, "starvane: cannot create the data directory %s\n", dataDir.c_str());
    return 1;
  }
  // Two programs on one directory would interleave their read-modify-write saves and lose changes.
  std::unique_ptr<DirectoryLock> lock;
  std::string lockError;
  const DirectoryLock::Outcome locked = DirectoryLock::Acquire(dataDir, lock, &lockError);
  if (locked == DirectoryLock::Outcome::Busy) {
    std::fprintf(stderr, "starvane: another Starvane is running on the data directory %s\n", dataDir.c_str());
    return 1;
  }
  Log::Open(Files::Join(dataDir, "starvane.log"), o.verbose);
  if (locked == DirectoryLock::Outcome::Unavailable)
    Log::Problem("the data directory cannot be locked, so a second program on it is not refused: ", lockError);
  if (const int stale = Files::RemoveStaleTemporaries(dataDir); stale > 0)
    Log::Write("removed temporary files of interrupted saves: ", std::to_string(stale));

  EngineConfig config;
  config.seed = o.seedGiven ? o.seed : static_cast<std::uint64_t>(std::time(nullptr));
  config.dataDir = dataDir;
  Engine engine(config);
  if (!o.quality.empty()) {
    const std::vector<std::string>& names = QualitySettings::Names();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (strcasecmp(names[i].c_str(), o.quality.c_str()) == 0) QualitySettings::SetQualityLevel(static_cast<int>(i));
  }
  content::RegisterScenes(engine);
  std::string scene = o.scene;
  if (scene.empty())
    scene = o.mode == "invaders" ? "Game-Invaders" : o.mode == "highway" ? "Game-Lanes" : content::DefaultScene();
  if (!engine.HasScene(scene)) {
    std::fprintf(stderr, "starvane: unknown scene \"%s\"\n", scene.c_str());
    return 2;
  }
  content::RunRequest run;
  run.level = o.level.value_or(1);
  run.ship = o.ship;
  if (!run.ship.empty()) {
    const std::vector<std::string> ships = content::ShipNames();
    if (std::find(ships.begin(), ships.end(), run.ship) == ships.end()) {
      std::string known;
      for (const std::string& n : ships) known += (known.empty() ? "" : ", ") + n;
      std::fprintf(stderr, "starvane: unknown ship \"%s\" (ships: %s)\n", run.ship.c_str(), known.c_str());
      return 2;
    }
  }
  content::RequestRun(run);

  const Autoplay* bot = AddRunSystems(engine, o.autoplay, o.headless, o.taps);
  const InvadersAutoplay* invadersBot = engine.GetSystem<InvadersAutoplay>();
  engine.LoadScene(scene);

  int code;
  if (o.headless) {
    code = RunHeadless(o, engine, bot, invadersBot);
  } else {
    code = RunDesktop(o, engine);
    FinishSaves(engine);
  }
  Log::Close();
  return code;
}

}  // namespace starvane
