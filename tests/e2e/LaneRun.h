#pragma once
// A run in the real game scenes, headless as the command line runs it: input, the bot,
// UI and the headless audio, a fresh data directory, seeded randomness.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "levels/Spawner.h"
#include "platform/core/Engine.h"
#include "platform/ui/UISystem.h"
#include "progress/DailyRun.h"
#include "ships/FriendlyEntity.h"
#include "tools/Autoplay.h"
#include "tools/Host.h"
#include "tools/InvadersAutoplay.h"

namespace starvane::testing {

/// A directory of its own, removed afterwards.
class ScratchDir {
 public:
  explicit ScratchDir(const char* tag) {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            (std::string("starvane-") + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  /// The directory.
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

/// One engine running a lane scene at 1/60 s a frame.
class LaneRun {
 public:
  static constexpr double kFrame = 1.0 / 60;

  /// A run in a fresh data directory, or in `dataDir` when one is given (runs that follow each
  /// other); `daily` makes it that date's daily run.
  LaneRun(const char* scene, int level, std::uint64_t seed, bool bot = true, const std::string& dataDir = {},
          const std::string& daily = {})
      : dir_("lanes"), dataDir_(dataDir.empty() ? dir_.Path() : dataDir), engine_(Config(dataDir_, seed)) {
    bot_ = AddRunSystems(engine_, bot, /*headless=*/true);
    // The tests look at the widgets between frames, as a person looks at the screen.
    engine_.GetSystem<UISystem>()->SetLayoutEachFrame(true);
    invadersBot_ = engine_.GetSystem<InvadersAutoplay>();
    content::RegisterScenes(engine_);
    content::RunRequest r;
    r.level = level;
    content::RequestRun(r);
    DailyRunState::date = daily;
    engine_.LoadScene(scene);
    engine_.RunFrame(kFrame);
  }

  /// Runs frames until `done` holds or `seconds` of game time have passed; true when `done` held.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = engine_.Time() + seconds;
    while (engine_.Time() < end) {
      if (done()) return true;
      engine_.RunFrame(kFrame);
    }
    return done();
  }
  /// Runs `seconds` of game time.
  void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
  }

  static GameState State() { return GameStateManager::GameState.Value(); }
  static bool Over() { return State() == GameState::Won || State() == GameState::Dead; }
  /// The run's ship.
  FriendlyEntity* Ship() const {
    const GameControl* gc = GameControl::_instance;
    return gc ? gc->_inGameShip.Get() : nullptr;
  }

  Engine& engine() { return engine_; }
  Autoplay* bot() { return bot_; }
  InvadersAutoplay* invadersBot() { return invadersBot_; }
  const std::string& DataDir() const { return dataDir_; }

 private:
  static EngineConfig Config(const std::string& dir, std::uint64_t seed) {
    EngineConfig c;
    c.seed = seed;
    c.dataDir = dir;
    return c;
  }

  ScratchDir dir_;
  std::string dataDir_ = dir_.Path();
  Engine engine_;
  Autoplay* bot_ = nullptr;
  InvadersAutoplay* invadersBot_ = nullptr;
};

}  // namespace starvane::testing
