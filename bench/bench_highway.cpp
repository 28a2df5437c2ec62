// A busy Highway run in the real "Game-Lanes" scene, played by the bot, headless at 1/60 s a
// frame: how many seconds of game time one CPU second simulates, and whether steady play allocates.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "AllocCounter.h"
#include "content/Scenes.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UISystem.h"
#include "progress/ScoreManager.h"
#include "tools/Autoplay.h"

using namespace starvane;

namespace {

constexpr double kFrame = 1.0 / 60;

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool RunOver() {
  const GameState s = GameStateManager::GameState.Value();
  return s == GameState::Won || s == GameState::Dead;
}

// Arg: the level. Runs are restarted (scene reloaded, templates kept) when they end; frames that
// load a scene are left out of the rate and the allocation count.
void BM_HighwayRun(benchmark::State& state) {
  Engine engine(EngineConfig{.seed = 11});
  engine.AddSystem(std::make_unique<Input>());
  AddAutoplay(engine);
  engine.AddSystem(std::make_unique<UISystem>())->SetLayoutEachFrame(false);  // as in a headless run
  engine.AddSystem(CreateHeadlessAudioSystem());
  engine.AddSystem(std::make_unique<PhysicsWorld>());
  content::RegisterScenes(engine);
  content::RunRequest run;
  run.level = static_cast<int>(state.range(0));
  content::RequestRun(run);
  engine.LoadScene("Game-Lanes");
  engine.RunFrame(kFrame);
  // Warm-up: pools, free lists and particle storage reach their working size.
  for (int i = 0; i < 60 * 60 && !RunOver(); ++i) engine.RunFrame(kFrame);

  // Clock reads cost as much as a frame: only the reloads are timed, and taken off the total.
  double simTime = 0, reloadCpu = 0;
  std::uint64_t frames = 0, reloadAllocs = 0, runs = 0, restarts = 0;
  int overFrames = 0;
  const double cpu0 = CpuSeconds();
  const std::uint64_t allocs0 = bench::AllocCount();
  for (auto _ : state) {
    if (RunOver() && ++overFrames > 90) {
      overFrames = 0;
      ++restarts;
      const double c0 = CpuSeconds();
      const std::uint64_t a0 = bench::AllocCount();
      GameControl::RestartGame();
      engine.RunFrame(kFrame);  // the reload
      reloadCpu += CpuSeconds() - c0;
      reloadAllocs += bench::AllocCount() - a0;
      continue;
    }
    const bool wasOver = RunOver();
    const double t0 = engine.Time();
    engine.RunFrame(kFrame);
    simTime += engine.Time() - t0;
    ++frames;
    if (!wasOver && RunOver()) ++runs;
  }
  const double simCpu = CpuSeconds() - cpu0 - reloadCpu;
  const std::uint64_t steadyAllocs = bench::AllocCount() - allocs0 - reloadAllocs;
  state.counters["realtime_factor"] = simCpu > 0 ? simTime / simCpu : 0;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(steadyAllocs) / static_cast<double>(frames) : 0;
  state.counters["runs_ended"] = static_cast<double>(runs);
  state.counters["restarts"] = static_cast<double>(restarts);
  state.counters["live_components"] = static_cast<double>(engine.LiveComponentCount());
}

}  // namespace

BENCHMARK(BM_HighwayRun)->Name("highway_bot_run")->Arg(1)->Arg(8)->Iterations(60 * 6000)->Unit(benchmark::kMicrosecond);
