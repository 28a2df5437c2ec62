#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/Tools.h"
#include "content/Ahead.h"
#include "content/Scenes.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "levels/Spawner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UISystem.h"
#include "progress/DailyRun.h"
#include "progress/IPersistantData.h"
#include "progress/SaveStatus.h"
#include "progress/ScoreManager.h"
#include "tools/Autoplay.h"
#include "tools/BotProfile.h"
#include "tools/Host.h"
#include "tools/InvadersAutoplay.h"
#include "tools/Report.h"
#include "tools/RunWatch.h"
#include "tools/Screens.h"
#include "tools/Session.h"
#include "ui/UI.h"

namespace starvane {
namespace {
// The handler does no more than set this flag, in the type the standard allows a handler to write.
// RunHeadless tests it between frames, so an interrupted run still finishes its frame, its session
// and its saves.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool RunOver() {
  const GameState s = GameStateManager::GameState.Value();
  return s == GameState::Won || s == GameState::Dead;
}

// The run's own numbers and its CPU cost, for --report json and a script's "report".
struct HeadlessRun {
  RunWatch watch;
  // Read when RunHeadless creates the struct, so the CPU time spent building the engine is not
  // part of cpu_seconds.
  double cpu0 = ProcessCpuSeconds();
  double loadCpu = 0, loadTime = 0;  // the first frame ends with the scene load
  long long frames = 0;
  // Both tallies are borrowed from their owners and may be null.
  const Autoplay::Stats* bot = nullptr;
  const Autoplay::Stats* invadersBot = nullptr;  // reported in Invaders runs

  void Report(Engine& engine) const {
    const double cpu = ProcessCpuSeconds() - cpu0;
    const double simCpu = cpu - loadCpu, simTime = engine.Time() - loadTime;
    const GameControl* gc = GameControl::_instance;
    const bool invaders = gc && gc->_gameType == GameControl::GameType::Invaders;
    const double best = invaders ? ScoreManager::GetHighScoreInvaders() : ScoreManager::GetHighScoreLanes();
    std::printf(
        "{\"scene\": \"%s\", \"state\": \"%s\", \"score\": %s, \"coins\": %d, \"level\": %d, "
        "\"high_score\": %s, \"frames\": %lld, \"game_seconds\": %s, \"cpu_seconds\": %s, "
        "\"load_cpu_seconds\": %s, \"realtime_factor\": %s, \"failed_saves\": %d, \"saves_written_again\": %d",
        engine.ActiveScene().Name().c_str(), StateName(GameStateManager::GameState.Value()),
        JsonNumber(static_cast<double>(ScoreManager::_score.Value()), 0).c_str(), ScoreManager::_coins.Value(),
        gc ? gc->gameLevel : 0, JsonNumber(best, 0).c_str(), frames, JsonNumber(engine.Time(), 3).c_str(),
        JsonNumber(cpu, 3).c_str(), JsonNumber(loadCpu, 3).c_str(),
        JsonNumber(simCpu > 0 ? simTime / simCpu : 0.0, 0).c_str(), FailedSaves(engine), SaveStatus::rewrites.Value());
    if (DailyRunState::Active()) std::printf(", \"daily\": \"%s\"", DailyRunState::date.Value().c_str());
    std::printf(", %s, %s", ScreensJson().c_str(), ShipJson().c_str());
    if (const Autoplay::Stats* shown = invaders && invadersBot ? invadersBot : bot) {
      const Autoplay::Stats& st = *shown;
      std::printf(", \"bot\": {\"lane_changes\": %llu, \"shots\": %llu, \"specials\": %llu, \"shields\": %llu}",
                  static_cast<unsigned long long>(st.laneChanges), static_cast<unsigned long long>(st.shots),
                  static_cast<unsigned long long>(st.specials), static_cast<unsigned long long>(st.shields));
    }
    // Counters of the lane run (the spawner's play; after the end they no longer change).
    if (Spawner::instance) {
      std::printf(", ");
      WriteRunJson(stdout, watch.Read());
    }
    std::printf("}\n");
    std::fflush(stdout);
  }
};

}  // namespace

void FinishSaves(Engine& engine, int& code) {
  IPersistantData::RestoreVanishedFiles();
  if (SaveStatus::rewrites.Value() > 0) std::fprintf(stderr, "starvane: %s\n", SaveStatus::kRewrittenText);
  const bool saved = IPersistantData::RetryFailedSaves();
  const bool prefsSaved = engine.Prefs().RetryFailedWrite();
  if (saved && prefsSaved) return;
  std::fprintf(stderr, "starvane: %s\n",
               saved ? "Progress could not be saved: the preferences" : SaveStatus::notice.Value().c_str());
  if (code == 0) code = 1;
}

bool StartAudioOut(const AppOptions& o, Engine& engine) {
  if (o.audioOut.empty()) return true;
  AudioSystem* audio = engine.GetSystem<AudioSystem>();
  std::string error = "the program has no audio system";
  if (audio && audio->StartRecording(o.audioOut, error)) return true;
  std::fprintf(stderr, "starvane: --audio-out: %s\n", error.c_str());
  return false;
}

bool FinishAudioOut(const AppOptions& o, Engine& engine) {
  if (o.audioOut.empty()) return true;
  AudioSystem* audio = engine.GetSystem<AudioSystem>();
  if (!audio || audio->StopRecording()) return true;
  std::fprintf(stderr, "starvane: --audio-out: writing %s failed\n", o.audioOut.c_str());
  return false;
}

namespace {

int RunHeadless(const AppOptions& o, Engine& engine, const Autoplay* bot, Session& session) {
  constexpr double kFrame = 1.0 / 60.0;
  // The bot's run is over once it is won or lost; the extra time lets the win's delayed
  // announcement and the banking happen. A script goes on to its own end (the end screens, the
  // menu after them).
  constexpr double kAfterRun = 1.5;
  const bool endWithRun = bot && !session.runner;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  HeadlessRun run;
  if (bot)
    run.bot = &bot->GetStats();
  else if (session.replay && session.runner && session.runner->GetScript().autoplay)
    run.bot = &session.runner->BotTally();
  if (bot)
    if (const InvadersAutoplay* invaders = engine.GetSystem<InvadersAutoplay>()) run.invadersBot = &invaders->Tally();
  if (session.runner) session.runner->SetReport([&] { run.Report(engine); });
  double endedAt = -1;
  while (!gStop) {
    if (o.frames && run.frames >= *o.frames) break;
    if (o.seconds && engine.Time() + 1e-9 >= *o.seconds) break;
    if (endWithRun && endedAt >= 0 && engine.Time() >= endedAt + kAfterRun) break;
    double dt = kFrame;
    if (!session.BeforeFrame(engine, dt, false)) break;
    engine.RunFrame(dt);
    session.AfterFrame(dt);
    ++run.frames;
    if (run.frames == 1) {
      run.loadCpu = ProcessCpuSeconds() - run.cpu0;
      run.loadTime = engine.Time();
    }
    if (endedAt < 0 && RunOver()) endedAt = engine.Time();
  }
  int code = session.Finish(run.frames, 0);
  FinishSaves(engine, code);
  if (o.report == "json") run.Report(engine);
  return code;
}

// A fresh directory for a replay, seeded with the files the recording started from. A named one
// must be empty (or not exist yet): a replay never writes over a player's saves.
std::string PrepareReplayDir(const AppOptions& o, const Script& script, bool& scratch) {
  // Tells RunApp that the directory is temporary and has to be removed at the end.
  scratch = o.dataDir.empty();
  std::string dir = o.dataDir;
  if (scratch) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/starvane-replay-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) {
      std::fprintf(stderr, "starvane: cannot create a directory for the replay in %s\n", pattern.c_str());
      // An empty path means failure here and below; RunApp then ends with code 1.
      return {};
    }
    dir = pattern;
  } else {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_empty(dir, ec)) {
      std::fprintf(stderr, "starvane: --data-dir %s is not empty; a replay needs an empty directory\n", dir.c_str());
      return {};
    }
    if (!Files::CreateDirectories(dir)) {
      std::fprintf(stderr, "starvane: cannot create the data directory %s\n", dir.c_str());
      return {};
    }
  }
  for (const Script::File& f : script.files) {
    std::string error;
    if (!Files::WriteAtomic(Files::Join(dir, f.name), f.bytes, &error)) {
      std::fprintf(stderr, "starvane: cannot write %s for the replay: %s\n", f.name.c_str(), error.c_str());
      return {};
    }
  }
  return dir;
}

// Reads --script or --replay before anything starts: a mistake costs no run.
bool LoadScript(const AppOptions& o, std::optional<Script>& out) {
  // A replay takes precedence when both paths are given.
  const std::string& path = o.replay.empty() ? o.script : o.replay;
  if (path.empty()) return true;
  std::string error;
  out = Script::Load(path, error);
  // Check runs only on a script that loaded, and an empty answer from it means no objection.
  if (out) error = out->Check(o.headless);
  if (!error.empty()) {
    std::fprintf(stderr, "starvane: %s\n", error.c_str());
    return false;
  }
  return true;
}

// What a script's own settings decide: a recording sets everything; a script sets what the
// command line leaves open.
AppOptions WithScriptSettings(const AppOptions& o, const Script& s) {
  // With seed 7 in the file and 5 on the command line, a script runs with 5 and a replay with 7.
  AppOptions e = o;
  const bool replay = !o.replay.empty();
  if (s.seed && (replay || !o.seedGiven)) {
    e.seed = *s.seed;
    e.seedGiven = true;
  }
  // Scene and mode are tested together against the original options: a mode on the command line
  // also blocks the script's scene, while a script naming both gets both.
  if (!s.scene.empty() && (replay || (o.scene.empty() && o.mode.empty()))) e.scene = s.scene;
  if (!s.mode.empty() && (replay || (o.scene.empty() && o.mode.empty()))) e.mode = s.mode;
  if (s.level && (replay || !o.level)) e.level = s.level;
  if (!s.ship.empty() && (replay || o.ship.empty())) e.ship = s.ship;
  // A replay does not switch the bot on, even when the recording was made with one.
  if (s.autoplay && !replay) e.autoplay = true;
  return e;
}

// The data directory of a run, locked and with its log open.
struct DataDir {
  std::string path;
  bool scratch = false;  // a replay's own, removed at the end
  std::unique_ptr<DirectoryLock> lock;
  std::vector<Script::File> startFiles;  // what a recording starts from
};

// Makes, locks and opens the log of the run's data directory; false after a line on standard error.
bool OpenDataDir(const AppOptions& o, const std::optional<Script>& script, DataDir& dir) {
  const bool replay = !o.replay.empty();
  dir.path = replay ? PrepareReplayDir(o, *script, dir.scratch) : ResolveDataDir(o.dataDir);
  if (dir.path.empty()) return false;
  if (!replay && !Files::CreateDirectories(dir.path)) {
    std::fprintf(stderr, "starvane: cannot create the data directory %s\n", dir.path.c_str());
    return false;
  }
  // Two programs on one directory would interleave their read-modify-write saves and lose changes.
  std::string lockError;
  const DirectoryLock::Outcome locked = DirectoryLock::Acquire(dir.path, dir.lock, &lockError);
  if (locked == DirectoryLock::Outcome::Busy) {
    std::fprintf(stderr, "starvane: another Starvane is running on the data directory %s\n", dir.path.c_str());
    return false;
  }
  // The files a recording starts from, before this run writes any.
  if (!o.record.empty()) dir.startFiles = SnapshotDataDir(dir.path);
  Log::Open(Files::Join(dir.path, "starvane.log"), o.verbose);
  if (locked == DirectoryLock::Outcome::Unavailable)
    Log::Problem("the data directory cannot be locked, so a second program on it is not refused: ", lockError);
  if (const int stale = Files::RemoveStaleTemporaries(dir.path); stale > 0)
    Log::Write("removed temporary files of interrupted saves: ", std::to_string(stale));
  return true;
}

void ApplyQuality(const std::string& quality) {
  if (quality.empty()) return;
  const std::vector<std::string>& names = QualitySettings::Names();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (strcasecmp(names[i].c_str(), quality.c_str()) == 0) QualitySettings::SetQualityLevel(static_cast<int>(i));
}

// The scene the run starts in, and the run it asks for (level, ship); false after a line on
// standard error when the scene or the ship is unknown.
bool ChooseRun(const AppOptions& o, const Engine& engine, std::string& scene, content::RunRequest& run) {
  scene = o.scene;
  if (scene.empty())
    scene = o.mode == "invaders" ? "Game-Invaders" : o.mode == "highway" ? "Game-Lanes" : content::DefaultScene();
  if (!engine.HasScene(scene)) {
    std::fprintf(stderr, "starvane: unknown scene \"%s\"\n", scene.c_str());
    return false;
  }
  run.level = o.level.value_or(1);
  if (const auto daily = DailyRun::For(o.daily)) {
    scene = "Game-Lanes";
    run.level = daily->level;
  }
  run.ship = o.ship;
  if (run.ship.empty()) return true;
  const std::vector<std::string> ships = content::ShipNames();
  if (std::find(ships.begin(), ships.end(), run.ship) != ships.end()) return true;
  std::string known;
  for (const std::string& n : ships) known += (known.empty() ? "" : ", ") + n;
  std::fprintf(stderr, "starvane: unknown ship \"%s\" (ships: %s)\n", run.ship.c_str(), known.c_str());
  return false;
}

// The script runner of --script or --replay: waits on the screens the game and the UI show.
std::unique_ptr<ScriptRunner> MakeRunner(const AppOptions& o, Script script) {
  ScriptRunner::Hooks hooks;
  hooks.screens = [] {
    std::vector<std::string> shown = ShownScreens();
    for (std::string& n : UI::VisibleScreens())
      if (std::find(shown.begin(), shown.end(), n) == shown.end()) shown.push_back(std::move(n));
    return shown;
  };
  auto runner = std::make_unique<ScriptRunner>(std::move(script), std::move(hooks));
  runner->endWhenFinished = o.headless && o.replay.empty();
  runner->endWhenFramesSpent = !o.replay.empty();
  return runner;
}

// Starts the recording of --record: everything the input system queues from now on.
void StartRecording(const AppOptions& o, const EngineConfig& config, const std::string& scene,
                    const content::RunRequest& run, DataDir& dir, Input& input, Session& session) {
  SessionRecorder::Start start;
  start.seed = config.seed;
  start.scene = scene;
  start.level = run.level;
  start.ship = run.ship;
  start.autoplay = o.autoplay;
  start.files = std::move(dir.startFiles);
  start.screen = input.ScreenSizePixels();
  session.recorder = std::make_unique<SessionRecorder>(std::move(start));
  session.recordPath = o.record;
  input.SetObserver(session.recorder.get());
}

// The engine's seed (the command line's, a daily run's or the clock's) and data directory.
EngineConfig ConfigFor(const AppOptions& o, const DataDir& dir, const std::optional<DailyRun>& daily) {
  EngineConfig config;
  config.seed = o.seedGiven ? o.seed : static_cast<std::uint64_t>(std::time(nullptr));
  if (daily) config.seed = daily->seed;
  config.dataDir = dir.path;
  return config;
}

// The headless screen in the --size given, if any.
void SizeScreen(const std::string& size, Input& input) {
  if (int w = 0, h = 0; !size.empty() && std::sscanf(size.c_str(), "%dx%d", &w, &h) == 2) input.SetScreenSize(w, h);
}

// The session's script or replay and its widget dump.
void SetUpSession(const AppOptions& o, std::optional<Script>& script, Engine& engine, Session& session) {
  session.replay = !o.replay.empty();
  session.dumpUiPath = o.dumpUi;
  // Scripts and dumps read the widgets between frames.
  if (script || !o.dumpUi.empty())
    if (UISystem* ui = engine.GetSystem<UISystem>()) ui->SetLayoutEachFrame(true);
  if (script) session.runner = MakeRunner(o, std::move(*script));
}

// Runs the loaded scene headless, in the browser or in a window; returns the exit code.
int RunLoop(const AppOptions& o, Engine& engine, const Autoplay* bot, Session& session) {
  if (o.headless) return StartAudioOut(o, engine) ? RunHeadless(o, engine, bot, session) : 1;
#ifdef STARVANE_WEB
  int code = RunWeb(o, engine, session);
  FinishSaves(engine, code);
  return code;
#else
  return RunDesktop(o, engine, session);
#endif
}

}  // namespace

int RunApp(const AppOptions& given) {
  if (given.tool == "sim") return RunSim(given.sim);
  if (!given.tool.empty()) return RunTool(given);

  std::optional<Script> script;
  if (!LoadScript(given, script)) return 2;
  // Sounds and sprites are made beside the window's set-up rather than before the first frame.
  if (!given.headless) content::StartContentAhead();
  const AppOptions o = script ? WithScriptSettings(given, *script) : given;

  DataDir dir;
  if (!OpenDataDir(o, script, dir)) return 1;

  const std::optional<DailyRun> daily = DailyRun::For(o.daily);
  const EngineConfig config = ConfigFor(o, dir, daily);
#ifdef STARVANE_WEB
  // The page's frame callbacks run after this function's stack frame is gone: what they use lives
  // on the heap for as long as the page.
  Engine& engine = *new Engine(config);
#else
  Engine engine(config);
#endif
  ApplyQuality(o.quality);
  content::RegisterScenes(engine);
  std::string scene;
  content::RunRequest run;
  if (!ChooseRun(o, engine, scene, run)) return 2;
  content::RequestRun(run);
  if (daily) DailyRunState::date = daily->date;

  const BotProfile* profile = FindBotProfile(o.bot);
  const Autoplay* bot = AddRunSystems(engine, o.autoplay, o.headless, o.taps, profile ? *profile : kPerfectBot);
  Input* input = engine.GetSystem<Input>();
  if (o.headless) SizeScreen(o.size, *input);

#ifdef STARVANE_WEB
  Session& session = *new Session();
#else
  Session session;
#endif
  SetUpSession(o, script, engine, session);
  if (!o.record.empty()) StartRecording(o, config, scene, run, dir, *input, session);
  engine.LoadScene(scene);

  int code = RunLoop(o, engine, bot, session);
  if (!FinishAudioOut(o, engine) && code == 0) code = 1;
  input->SetObserver(nullptr);
  Log::Close();
  if (dir.scratch) {
    std::error_code ec;
    std::filesystem::remove_all(dir.path, ec);
  }
  return code;
}

}  // namespace starvane
