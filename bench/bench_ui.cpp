/*
 * Measures what UI work costs per frame, in time and in allocations, on one menu-like screen. One
 * benchmark runs whole engine frames under scripted mouse input, the other forces rebuilds without
 * running frames. Both build their own scene, whose constructor also runs warm-up frames, and only
 * then read the allocation count and the clock, so the set-up stays out of the counters that
 * Report derives from those readings.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"

using namespace starvane;

namespace {

// A menu-like screen of 200 elements: a scrolling list of 40 rows, each a panel with a button
// (and its label), an icon and a bar.
struct UIScene {
  // Must stay the first member: members are initialised in declaration order, and the next two
  // initialisers already call AddSystem on it.
  Engine engine;
  Input* input = engine.AddSystem(std::make_unique<Input>());
  UISystem* ui = engine.AddSystem(std::make_unique<UISystem>());
  std::vector<Text*> labels;
  std::vector<Slider*> bars;
  // Raised by button listeners that capture this, so a scene must not be copied or moved once
  // built.
  int clicks = 0;
  // Counts what Make creates: 40 rows of 5 objects give 200. Canvas, List and Content are created
  // directly and left out.
  int elements = 0;

  GameObject* Make(const char* name, GameObject* parent, glm::vec2 size) {
    GameObject* go = engine.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    go->AddComponent<RectTransform>()->SetSizeDelta(size);
    ++elements;
    return go;
  }

  UIScene() {
    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* view = engine.CreateObject("List", &canvas->GetTransform());
    view->AddComponent<RectTransform>()->Stretch(40);
    view->AddComponent<ScrollList>();
    GameObject* content = engine.CreateObject("Content", &view->GetTransform());
    auto* crt = content->AddComponent<RectTransform>();
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 0});
    auto* vg = content->AddComponent<VerticalLayoutGroup>();
    vg->SetFitToContent(true);
    vg->SetSpacing(8);
    for (int i = 0; i < 40; ++i) {
      GameObject* row = Make("Row", content, {0, 120});
      auto* hg = row->AddComponent<HorizontalLayoutGroup>();
      hg->SetPadding({12, 12, 10, 10});
      hg->SetSpacing(12);
      hg->SetExpandHeight(false);
      hg->SetChildAlignment(TextAlign::MiddleLeft);
      Image* panel = row->AddComponent<Image>();
      panel->SetColor(Rgb(0x0B1226, 0.8f));
      panel->SetOutlineWidth(2);
      panel->SetCornerRadius(24);

      GameObject* button = Make("Play", row, {300, 100});
      button->AddComponent<Image>()->SetColor(Rgb(0x27E3F2));
      button->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
      GameObject* label = Make("Label", button, {0, 0});
      label->GetComponent<RectTransform>()->Stretch();
      Text* t = label->AddComponent<Text>();
      // The 18 characters match what BM_UIFrame writes later, as %06llu keeps that length up to
      // frame 999999.
      t->SetText("Level 000000 ready");  // sizes the buffer once
      labels.push_back(t);

      Make("Icon", row, {100, 100})->AddComponent<Image>()->SetSprite("icon-highway");
      GameObject* bar = Make("Bar", row, {400, 40});
      bar->AddComponent<Image>()->SetColor(Rgb(0x202020));
      Slider* s = bar->AddComponent<Slider>();
      s->SetValue(0.5f);
      bars.push_back(s);
    }
    for (int i = 0; i < 120; ++i) engine.RunFrame(1.0 / 60);  // warm-up: capacities settle
  }
};

// Divides totals by the iteration count, which must not be zero: 3,000,000 ns over 100 frames
// gives 30 us per frame.
void Report(benchmark::State& state, std::uint64_t frames, double ns, std::uint64_t allocs, int elements) {
  state.counters["ui_us_per_frame"] = ns / 1000.0 / static_cast<double>(frames);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["elements"] = elements;
}

// Arg 0: nothing changes, the mouse moves every frame (routing and the change check only).
// Arg 1: a label and a bar change every frame (full layout each frame) and a tap lands every
// 10 frames (press, pressed look, release, click).
void BM_UIFrame(benchmark::State& state) {
  UIScene scene;
  const bool changing = state.range(0) != 0;
  char buf[32];
  std::uint64_t frames = 0;
  const std::uint64_t allocs0 = bench::AllocCount();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Sweeps x from 100 to 899 and starts over every 800 frames.
    const float x = 100.0f + static_cast<float>(frames % 800);
    ScriptedInput::MoveMouse({x, 900});
    if (changing) {
      std::snprintf(buf, sizeof(buf), "Level %06llu ready", static_cast<unsigned long long>(frames));
      scene.labels[frames % scene.labels.size()]->SetText(buf);
      // A row comes round again after 40 frames, when its value has moved on by 40 steps of 100,
      // so a bar is never set to the value it already has.
      scene.bars[frames % scene.bars.size()]->SetValue(static_cast<float>(frames % 100) / 100.0f);
      if (frames % 10 == 0) ScriptedInput::Tap({200, 1800});
    }
    scene.engine.RunFrame(1.0 / 60);
    ++frames;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  Report(state, frames, ns, bench::AllocCount() - allocs0, scene.elements);
  // By 20 frames the taps of frames 0 and 10 have been sent. Shorter trial runs are not judged,
  // since a click may still be on its way.
  if (changing && frames >= 20 && scene.clicks == 0) state.SkipWithError("taps never reached a button");
  benchmark::DoNotOptimize(scene.clicks);
}
BENCHMARK(BM_UIFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One full layout and draw-list rebuild of the 200 elements.
void BM_UIRebuild(benchmark::State& state) {
  UIScene scene;
  std::uint64_t n = 0;
  const std::uint64_t allocs0 = bench::AllocCount();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Marked again on each pass, so that every Refresh has a rebuild to do.
    MarkUIDirty();
    benchmark::DoNotOptimize(scene.ui->Refresh());
    ++n;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  Report(state, n, ns, bench::AllocCount() - allocs0, scene.elements);
  // The size of the draw list after the last rebuild, not a per-iteration figure.
  state.counters["items"] = static_cast<double>(scene.ui->DrawItems().size());
}
BENCHMARK(BM_UIRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
