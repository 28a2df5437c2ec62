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

// A steady frame: 10,000 live components, each with a per-frame hook and one routine resumed every frame.
void BM_SteadyFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  std::vector<Ticker*> tickers;
  tickers.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    GameObject* go = engine.CreateObject("T");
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
  benchmark::DoNotOptimize(tickers.front()->resumes);
}
BENCHMARK(BM_SteadyFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
