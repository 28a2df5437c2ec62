#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "content/Showcase.h"
#include "platform/core/Engine.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/GlUtil.h"
#include "platform/desktop/Window.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/UISystem.h"

using namespace starvane;

namespace {

// CPU cost of one frame of the showcase with 300 meshes and 500 particles: gathering the render
// list and issuing every GL call. Rasterising runs after the calls and is kept out by finishing
// each frame outside the timed part; the vertex work llvmpipe does inside draw calls is reported
// apart (submit_wall_us includes it).
void BM_RenderFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  WindowOptions wo;
  wo.width = 1280;
  wo.height = 720;
  wo.hidden = true;
  wo.vsync = false;
  std::string error;
  auto window = Window::Open(wo, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    Engine engine;
    auto* input = engine.AddSystem(std::make_unique<Input>());
    engine.AddSystem(std::make_unique<UISystem>());
    input->SetScreenSize(1280, 720);
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    // Built in two steps: count the showcase's own renderers, then add drifters up to 300.
    engine.RegisterScene("Probe", 1, [](SceneSetup& s) {
      s.Populate([] {
        content::ShowcaseOptions probe;
        probe.extraMeshes = 0;
        content::BuildShowcase(Engine::Get(), probe);
      });
    });
    engine.LoadScene("Probe");
    engine.RunFrame(1.0 / 60);
    std::vector<MeshRenderer*> renderers;
    engine.FindObjectsOfType(renderers);
    const int base = static_cast<int>(renderers.size());
    engine.RegisterScene("Showcase300", 2, [base](SceneSetup& s) {
      s.Populate([base] {
        content::ShowcaseOptions o;
        o.extraMeshes = 300 - base;
        content::BuildShowcase(Engine::Get(), o);
      });
    });
    engine.LoadScene("Showcase300");
    for (int i = 0; i < 90; ++i) engine.RunFrame(1.0 / 60);  // emitters reach their steady state
    // Freeze time and top the particles up to exactly 500, so every measured frame is alike.
    engine.SetTimeScale(0);
    ParticleStore& store = ParticleStore::Get();
    store.Prune(engine.Time());
    const int missing = 500 - static_cast<int>(store.Count());
    if (missing > 0) {
      GameObject* go = engine.CreateObject("Top-up");
      go->GetTransform().SetPosition({0.5f, 0.5f, 6});
      ParticleSettings s;
      s.burstCount = missing;
      s.lifetimeMin = s.lifetimeMax = 1e6f;
      go->AddComponent<ParticleSystem>(s);
    }
    engine.RunFrame(1.0 / 60);
    renderers.clear();
    engine.FindObjectsOfType(renderers);

    GlRenderer renderer;
    if (!renderer.Init(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    gl::RenderTarget target;
    target.Create(1280, 720, true);
    RenderListBuilder builder;
    RenderList list;
    auto frame = [&] {
      builder.Build(engine, 1280.0f / 720.0f, list);
      renderer.RenderFrame(list, UISystem::Current(), 1280, 720, target.fbo, glm::vec2(1280, 720));
    };
    for (int i = 0; i < 30; ++i) {  // warm-up: buffers and caches reach their size
      engine.RunFrame(1.0 / 60);
      frame();
      glFinish();
    }
    const std::uint64_t allocs0 = bench::AllocCount();
    double totalUs = 0, ownUs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
      engine.RunFrame(1.0 / 60);
      const auto t0 = std::chrono::steady_clock::now();
      frame();
      const auto t1 = std::chrono::steady_clock::now();
      glFinish();
      const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
      state.SetIterationTime(us * 1e-6);
      totalUs += us;
      ownUs += us - renderer.Stats().drawCallUs;
      ++frames;
    }
    const std::uint64_t allocs = bench::AllocCount() - allocs0;
    const double n = static_cast<double>(std::max<std::int64_t>(frames, 1));
    // Our side of the frame: gathering, buffer uploads, state and the calls themselves, without the
    // geometry work llvmpipe does inside draw calls (a GPU does that after the call returns).
    state.counters["render_cpu_us"] = ownUs / n;
    // Everything until the last call returned, llvmpipe's geometry work included.
    state.counters["submit_wall_us"] = totalUs / n;
    state.counters["render_allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["meshes"] = static_cast<double>(renderers.size());
    state.counters["particles"] = static_cast<double>(list.particles.size());
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    target.Destroy();
  }
  window.reset();
}
BENCHMARK(BM_RenderFrame)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
