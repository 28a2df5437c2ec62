#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "app/Tools.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/desktop/RenderSystem.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/SdlInput.h"
#include "platform/desktop/Window.h"
#include "platform/input/Input.h"
#include "platform/render/AdaptiveQuality.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Application.h"
#include "platform/services/Files.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "platform/ui/UISystem.h"
#include "progress/Accessibility.h"
#include "tools/Session.h"

namespace starvane {
namespace {

// Everything the browser's animation-frame callback needs; it outlives RunWeb's stack frame.
struct WebLoop {
  Engine* engine = nullptr;
  Session* session = nullptr;
  std::unique_ptr<Window> window;
  RenderSystem* render = nullptr;
  std::unique_ptr<SdlInputBridge> bridge;
  AdaptiveQuality adaptive;
  double last = 0;
  long long frames = 0;
  bool contextLost = false;
  float pixelRatio = 0;
};

WebLoop* g_loop = nullptr;

// The page keeps IndexedDB in step with the in-memory file system (see web/pre.js).
void PersistFiles() { EM_ASM(if (Module.starvanePersist) Module.starvanePersist();); }

// Addresses open in a new tab of the page's browser (https only: IsOpenableUrl has checked them).
EM_JS(int, OpenTab, (const char* url), { return window.open(UTF8ToString(url), '_blank', 'noopener') ? 1 : 0; });

bool OpenInBrowser(const std::string& url) { return OpenTab(url.c_str()) != 0; }

// clang-format off
EM_JS(int, PrefersReducedMotion, (), {
  return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
EM_JS(int, CanVibrate, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });
EM_JS(void, VibratePage, (const int* pattern, int count), {
  try { navigator.vibrate(Array.from(HEAP32.subarray(pattern >> 2, (pattern >> 2) + count))); } catch (e) {}
});
// clang-format on

// Most canvas pixels per CSS pixel at each quality level: a 3x phone drawn at full density would
// fill nine times the pixels of the page for little a player can see.
constexpr float kPixelRatioCap[] = {1.0f, 1.5f, 2.0f};

float PixelRatio() {
  const int level = std::clamp(QualitySettings::GetQualityLevel(), 0, static_cast<int>(std::size(kPixelRatioCap)) - 1);
  return std::clamp(static_cast<float>(emscripten_get_device_pixel_ratio()), 1.0f, kPixelRatioCap[level]);
}

void UpdateSize(WebLoop& l) {
  const glm::ivec2 size = l.window->Size();
  const float ratio = PixelRatio();
  const glm::ivec2 pixels(std::max(1, static_cast<int>(std::lround(static_cast<float>(size.x) * ratio))),
                          std::max(1, static_cast<int>(std::lround(static_cast<float>(size.y) * ratio))));
  if (l.window->DrawableSize() != pixels) emscripten_set_canvas_element_size("#canvas", pixels.x, pixels.y);
  l.render->SetOutputSize(pixels, glm::vec2(size));
  l.bridge->SetWindowSize(size.x, size.y);
}

// A start-up failure replaces the loading screen with one that says what to try.
void ShowFatal(const std::string& what) {
  std::fprintf(stderr, "starvane: %s\n", what.c_str());
  EM_ASM(
      {
        if (Module.starvaneFatal) Module.starvaneFatal(UTF8ToString($0));
      },
      what.c_str());
}

void Frame() {
  WebLoop& l = *g_loop;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) continue;  // a page is closed by the browser, not by the game
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateSize(l);
    l.bridge->Handle(e);
  }
  const double now = emscripten_get_now() / 1000.0;
  double dt = l.frames == 0 ? 1.0 / 60.0 : now - l.last;
  l.last = now;
  if (!l.session->BeforeFrame(*l.engine, dt, l.bridge->Paused())) {
    emscripten_cancel_main_loop();
    return;
  }
  const double start = emscripten_get_now();
  l.engine->RunFrame(dt);
  l.session->AfterFrame(dt);
  ++l.frames;
  if (l.frames == 1) EM_ASM(if (Module.starvaneFirstFrame) Module.starvaneFirstFrame(););
  if (l.adaptive.Enabled()) {
    const double period = (emscripten_get_now() - start) / 1000.0;
    const double budget = 1.0 / std::max(1, l.engine->TargetFrameRate());
    const int to = l.adaptive.Frame(std::max(period, dt), period, budget);
    if (to >= 0) {
      Log::Write("Graphics quality adapted to " + QualitySettings::Level(to).name);
      QualitySettings::SetQualityLevel(to);
    }
  }
  if (const float ratio = PixelRatio(); ratio != l.pixelRatio) {
    l.pixelRatio = ratio;
    UpdateSize(l);
  }
}

}  // namespace

int RunWeb(const AppOptions& o, Engine& engine, Session& session) {
  // The canvas fills the page; the window starts at its size and follows it.
  double cssW = 390, cssH = 844;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  WindowOptions wo;
  wo.width = std::max(1, static_cast<int>(cssW));
  wo.height = std::max(1, static_cast<int>(cssH));
  std::string error;
  static WebLoop loop;
  g_loop = &loop;
  loop.engine = &engine;
  loop.session = &session;
  loop.window = Window::Open(wo, error);
  if (!loop.window) {
    ShowFatal("The game found no WebGL 2 graphics it can draw with (" + error + ").");
    return 1;
  }
  if (!engine.GetSystem<Input>()) engine.AddSystem(std::make_unique<Input>());
  if (!engine.GetSystem<UISystem>()) engine.AddSystem(std::make_unique<UISystem>());
  if (!engine.GetSystem<AudioSystem>()) engine.AddSystem(CreateSdlAudioSystem());
  loop.render = engine.AddSystem(std::make_unique<RenderSystem>());
  loop.render->SetWindowHasDepth(loop.window->HasDepth());
  if (!loop.render->Init(error)) {
    ShowFatal("The graphics could not be set up (" + error + ").");
    return 1;
  }
  loop.bridge = std::make_unique<SdlInputBridge>(engine);
  UpdateSize(loop);
  if (o.quality.empty()) loop.adaptive.Enable(QualitySettings::Count() - 1);
  Files::SetChangedHook(PersistFiles);
  // Less motion follows the browser's setting until the player chooses.
  Accessibility::SetReducedMotionDefault(PrefersReducedMotion() != 0);
  if (CanVibrate()) Haptics::SetVibrator([](Haptics::Pattern p) { VibratePage(p.data(), static_cast<int>(p.size())); });
  Application::SetUrlOpener(OpenInBrowser);
  // Paced by the browser's animation frames; unwinds the stack instead of returning.
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}

}  // namespace starvane

// The page calls these when the browser drops the WebGL context and when it gives it back: the run
// pauses while there is nothing to draw with, and every GL object is made again in the new context.
extern "C" EMSCRIPTEN_KEEPALIVE void starvane_context_lost() {
  using namespace starvane;
  if (!g_loop || g_loop->contextLost) return;
  g_loop->contextLost = true;
  Log::Write("The WebGL context was lost");
  g_loop->bridge->SetContextLost(true);
  g_loop->render->Shutdown();
}

extern "C" EMSCRIPTEN_KEEPALIVE int starvane_context_restored() {
  using namespace starvane;
  if (!g_loop) return 0;
  std::string error;
  if (!g_loop->render->Rebuild(error)) {
    Log::Write("The WebGL context could not be restored: " + error);
    return 0;
  }
  g_loop->contextLost = false;
  g_loop->bridge->SetContextLost(false);
  UpdateSize(*g_loop);
  Log::Write("The WebGL context was restored");
  return 1;
}
