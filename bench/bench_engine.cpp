#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AllocCounter.h"
#include "platform/core/Engine.h"

using namespace starvane;

namespace {

struct Ticker : Component {
  STARVANE_COMPONENT(Ticker)
  float value = 0;
  int resumes = 0;
  void Update() override { value += Time::DeltaTime(); }
  Routine Pulse() {
    for (;;) {
      co_await NextFrame();
      ++resumes;
    }
  }
};

// Data only: no per-frame or physics-step hook, as most components of a real scene.
struct Marker : Component {
  STARVANE_COMPONENT(Marker)
  float value = 0;
};

// A steady frame: arg 0 live components, arg 1 percent of them hook-less markers; the others have a
// per-frame hook and one routine resumed every frame.
void BM_SteadyFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int hookless = static_cast<int>(state.range(1));
  Engine engine;
  std::vector<Ticker*> tickers;
  tickers.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    GameObject* go = engine.CreateObject("T");
    if (i % 100 < hookless) {
      go->AddComponent<Marker>();
      continue;
    }
    Ticker* t = go->AddComponent<Ticker>();
    t->StartRoutine(t->Pulse());
    tickers.push_back(t);
  }
  for (int i = 0; i < 120; ++i) engine.RunFrame(1.0 / 60);  // warm-up
  const std::uint64_t allocs0 = bench::AllocCount();
  std::uint64_t frames = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine.RunFrame(1.0 / 60);
    ++frames;
  }
  const std::uint64_t allocs = bench::AllocCount() - allocs0;
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  state.counters["ns_per_component"] = ns / (static_cast<double>(frames) * count);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  if (!tickers.empty()) benchmark::DoNotOptimize(tickers.front()->resumes);
}
BENCHMARK(BM_SteadyFrame)->Args({10000, 0})->Args({10000, 50})->Args({10000, 100})->Unit(benchmark::kMicrosecond);

}  // namespace
