#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/FrameStats.h"
#include "app/Tools.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/RenderSystem.h"
#include "platform/desktop/Window.h"
#include "platform/input/Input.h"
#include "platform/render/AdaptiveQuality.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Log.h"
#include "platform/ui/UISystem.h"
#include "tools/Report.h"
#include "tools/Session.h"

#if __has_include("platform/desktop/SdlInput.h")
#include "platform/desktop/SdlInput.h"
#define STARVANE_HAS_SDL_INPUT 1
#endif
#if __has_include("platform/desktop/SdlAudio.h")
#include "platform/desktop/SdlAudio.h"
#define STARVANE_HAS_SDL_AUDIO 1
#endif

namespace starvane {
namespace {

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The systems a window needs, unless the caller already added them (order: input, UI, audio).
void AddDesktopSystems(Engine& engine) {
  if (!engine.GetSystem<Input>()) engine.AddSystem(std::make_unique<Input>());
  if (!engine.GetSystem<UISystem>()) engine.AddSystem(std::make_unique<UISystem>());
#ifdef STARVANE_HAS_SDL_AUDIO
  if (!engine.GetSystem<AudioSystem>()) engine.AddSystem(CreateSdlAudioSystem());
#endif
}

// Peak resident memory of the process (VmHWM), in MB; 0 where the kernel does not say.
double PeakMemoryMb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
  std::fclose(f);
  return kb / 1024.0;
}

}  // namespace

// The screen size a recording starts with (its last size step of frame 1), or nothing.
bool RecordedScreen(const Session& session, int& w, int& h) {
  if (!session.replay || !session.runner) return false;
  bool found = false;
  for (const Script::Step& s : session.runner->GetScript().steps) {
    if (s.when == Script::When::AtFrame && s.frame > 1) break;
    if (s.op != Script::Op::Screen) continue;
    w = s.size.x;
    h = s.size.y;
    found = true;
  }
  return found;
}

int RunDesktop(const AppOptions& o, Engine& engine, Session& session) {
  using Clock = std::chrono::steady_clock;
  const bool screenshot = !o.screenshot.empty();
  // A replay plays the recorded input alone, in the recorded screen size.
  const bool replay = session.replay;

  WindowOptions wo;
  if (!o.size.empty()) std::sscanf(o.size.c_str(), "%dx%d", &wo.width, &wo.height);
  if (o.size.empty()) RecordedScreen(session, wo.width, wo.height);
  wo.fullscreen = o.fullscreen && !screenshot;
  wo.hidden = screenshot;
  wo.vsync = !screenshot;
  std::string error;
  std::unique_ptr<Window> window = Window::Open(wo, error);
  if (!window) {
    std::fprintf(stderr, "starvane: %s; run with --headless\n", error.c_str());
    return 1;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // optional: pads simply do not work without it

  AddDesktopSystems(engine);
  if (!StartAudioOut(o, engine)) return 1;
  auto* render = engine.AddSystem(std::make_unique<RenderSystem>());
  render->SetWindowHasDepth(window->HasDepth());
  if (!render->Init(error)) {
    std::fprintf(stderr, "starvane: renderer: %s\n", error.c_str());
    render->Shutdown();
    return 1;
  }
#ifdef STARVANE_HAS_SDL_INPUT
  auto bridge = std::make_unique<SdlInputBridge>(engine);
#endif
  auto updateSize = [&] {
    const glm::ivec2 size = window->Size();
    render->SetOutputSize(window->DrawableSize(), glm::vec2(size));
    if (replay) return;
#ifdef STARVANE_HAS_SDL_INPUT
    bridge->SetWindowSize(size.x, size.y);
#else
    if (Input* in = engine.GetSystem<Input>()) in->SetScreenSize(size.x, size.y);
#endif
  };
  updateSize();

  // A screenshot is frame N of a run at a fixed 1/60 s per frame, so it is the same every time.
  const long long captureFrame = std::max(1LL, o.atFrame);
  const double cpu0 = CpuSeconds();
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  long long frames = 0;
  int code = 0;
  bool quit = false;
  FrameStats stats;
  // A chosen level stands; otherwise the window finds the level this machine can hold.
  AdaptiveQuality adaptive;
  if (o.quality.empty() && !screenshot) adaptive.Enable(QualitySettings::Count() - 1);
  Clock::time_point previousStart = start;
  int hitchesLogged = 0;
  auto printReport = [&] {
    const double real = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(
        "{\"scene\": \"%s\", %s, \"frames\": %lld, \"real_seconds\": %.3f, \"average_fps\": %.2f, %s, "
        "\"quality\": \"%s\", \"quality_changes\": %d, \"cpu_seconds\": %.3f, \"peak_memory_mb\": %.1f, "
        "\"renderer\": \"%s\"}\n",
        engine.ActiveScene().Name().c_str(), RunFieldsJson(engine).c_str(), frames, real,
        real > 0 ? static_cast<double>(frames) / real : 0.0, stats.JsonFields().c_str(),
        QualitySettings::Current().name.c_str(), adaptive.Changes(), CpuSeconds() - cpu0, PeakMemoryMb(),
        window->GlRendererName().c_str());
    std::fflush(stdout);
  };
  // A script's screenshot is of the frame after its step.
  std::string shotFile;
  if (session.runner) {
    session.runner->SetReport(printReport);
    session.runner->SetScreenshot([&](const std::string& file, std::string&) {
      shotFile = file;
      render->CaptureNextFrame();
      return true;
    });
  }
  while (!quit) {
    if (!screenshot) {
      if (o.frames && frames >= *o.frames) break;
      if (o.seconds && engine.Time() + 1e-9 >= *o.seconds) break;
    }
    const Clock::time_point frameStart = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit = true;
      if (replay) continue;
      if (window->HandleEvent(e)) continue;
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
        updateSize();
#ifdef STARVANE_HAS_SDL_INPUT
      bridge->Handle(e);
#endif
    }
    if (quit) break;
    if (frames > 0) {
      const double period = std::chrono::duration<double>(frameStart - previousStart).count();
      const double elapsed = std::chrono::duration<double>(frameStart - start).count();
      stats.Add(period, elapsed);
      // Hitches are logged with where they happened, so a report's worst frame can be traced.
      if (elapsed > FrameStats::kWarmUp && period > 0.05 && hitchesLogged < 20) {
        ++hitchesLogged;
        Log::Write("Slow frame: " + std::to_string(static_cast<int>(period * 1000.0 + 0.5)) + " ms at frame ",
                   std::to_string(frames) + ", game time " + std::to_string(engine.Time()));
      }
    }
    previousStart = frameStart;
    const double realDt = screenshot ? 1.0 / 60.0 : std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    double dt = frames == 0 && !screenshot ? 1.0 / 60.0 : realDt;
    bool appPaused = false;
#ifdef STARVANE_HAS_SDL_INPUT
    appPaused = bridge->Paused();
#endif
    if (!session.BeforeFrame(engine, dt, appPaused)) break;
    const bool capture = screenshot && frames + 1 == captureFrame;
    if (capture) render->CaptureNextFrame();
    engine.RunFrame(dt);
    session.AfterFrame(dt);
    ++frames;
    if (!shotFile.empty()) {
      std::vector<std::uint8_t> pixels;
      int w = 0, h = 0;
      if (!render->TakeCapture(pixels, w, h) || !WritePng(shotFile, w, h, pixels, error)) {
        std::fprintf(stderr, "starvane: cannot write the screenshot %s: %s\n", shotFile.c_str(),
                     error.empty() ? "the frame was not rendered" : error.c_str());
        code = 1;
      }
      shotFile.clear();
    }
    if (capture) {
      std::vector<std::uint8_t> pixels;
      int w = 0, h = 0;
      if (!render->TakeCapture(pixels, w, h)) {
        std::fprintf(stderr, "starvane: the screenshot frame was not rendered\n");
        code = 1;
      } else if (!WritePng(o.screenshot, w, h, pixels, error)) {
        std::fprintf(stderr, "starvane: %s\n", error.c_str());
        code = 1;
      }
      break;
    }
    window->Swap();
    if (adaptive.Enabled()) {
      const double period = std::chrono::duration<double>(Clock::now() - frameStart).count();
      const double budget = 1.0 / std::max(1, engine.TargetFrameRate());
      const int to = adaptive.Frame(std::max(period, realDt), period, budget);
      if (to >= 0) {
        Log::Write("Graphics quality adapted to " + QualitySettings::Level(to).name + " after frames of ",
                   std::to_string(static_cast<int>(realDt * 1000.0 + 0.5)) + " ms");
        QualitySettings::SetQualityLevel(to);
      }
    }
    if (!screenshot) {
      // Pace to the target frame rate when the swap did not wait (no vsync, or a faster display).
      const int fps = std::max(1, engine.TargetFrameRate());
      const auto period = std::chrono::duration<double>(1.0 / fps);
      const auto wake =
          frameStart + std::chrono::duration_cast<Clock::duration>(period - std::chrono::microseconds(300));
      if (Clock::now() < wake) std::this_thread::sleep_until(wake);
    }
  }

  code = session.Finish(frames, code);
  if (o.report == "json") printReport();
  render->Shutdown();
#ifdef STARVANE_HAS_SDL_INPUT
  bridge.reset();
#endif
  window.reset();
  return code;
}

}  // namespace starvane
