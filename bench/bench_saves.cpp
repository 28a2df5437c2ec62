#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "progress/HighwayLevelData.h"
#include "progress/ResourceData.h"

using namespace starvane;

namespace {

std::string BenchDir() {
  // The process id keeps benchmark processes running side by side out of each other's directories.
  const auto dir = std::filesystem::temp_directory_path() / ("starvane-bench-saves-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// One holder's whole save as the game does it after a change: encode, the checksums in place,
// temporary file, write, fsync, rename, fsync of the directory, the last good copy in place.
// Arg: level records in the file.
template <class Holder>
void BM_Save(benchmark::State& state) {
  const std::string dir = BenchDir();
  {
    EngineConfig config;
    config.dataDir = dir;
    Engine engine(config);
    Holder* holder = engine.CreateObject("Holder")->AddComponent<Holder>();
    if constexpr (std::is_same_v<Holder, HighwayLevelData>) {
      // Levels count from 1; record 50 holds 6250.
      for (int i = 1; i <= state.range(0); ++i) holder->levelInfo.Add({i, static_cast<float>(i) * 125.0f});
    }
    engine.RunFrame(1.0 / 60);  // start-up writes the file once
    std::int64_t saves = 0;
    bool ok = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
      if constexpr (std::is_same_v<Holder, ResourceData>) holder->_darkMatter = static_cast<int>(saves);
      // Save stands first so that it still runs after a failure; the other way round, && would
      // skip it.
      ok = holder->Save() && ok;
      ++saves;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) state.SkipWithError("a save failed");
    state.counters["ms_per_save"] = ms / static_cast<double>(saves);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Save<ResourceData>)->Name("BM_SaveResource")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save<HighwayLevelData>)->Name("BM_SaveHighwayLevels")->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
