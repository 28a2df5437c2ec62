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
// Without this macro the loop forwards no SDL input events and gives the window size to Input
// directly.
#define STARVANE_HAS_SDL_INPUT 1
#endif
#if __has_include("platform/desktop/SdlAudio.h")
#include "platform/desktop/SdlAudio.h"
#define STARVANE_HAS_SDL_AUDIO 1
#endif

namespace starvane {
namespace {

// Taken when the program's static data is set up, before main: the start of the start-up.
const std::chrono::steady_clock::time_point gProgramStart = std::chrono::steady_clock::now();

double CpuSeconds() {
  timespec ts{};
  // Counts the CPU time of the whole process, threads included, so a run can use more CPU seconds
  // than real seconds.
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
  // Lines that do not start with VmHWM leave kb untouched, so a file without that entry yields 0.
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
  std::fclose(f);
  return kb / 1024.0;
}

// The screen size a recording starts with (its last size step of frame 1), or nothing.
bool RecordedScreen(const Session& session, int& w, int& h) {
  if (!session.replay || !session.runner) return false;
  bool found = false;
  for (const Script::Step& s : session.runner->GetScript().steps) {
    // Steps are taken to be in frame order, so the first one past frame 1 ends the search. A later
    // size overwrites an earlier one, and w and h keep the caller's values when none is found.
    if (s.when == Script::When::AtFrame && s.frame > 1) break;
    if (s.op != Script::Op::Screen) continue;
    w = s.size.x;
    h = s.size.y;
    found = true;
  }
  return found;
}

using Clock = std::chrono::steady_clock;

double SecondsBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// One window session: the window, its renderer and input bridge, and the frame loop around the
// engine with its timing, captures, quality adaptation and report.
class DesktopRun {
 public:
  DesktopRun(const AppOptions& o, Engine& engine, Session& session)
      : o_(o), engine_(engine), session_(session), screenshot_(!o.screenshot.empty()), replay_(session.replay) {}

  // Opens the window and the renderer; false after a line on standard error.
  bool Open();
  // Runs frames until the session, the options or the window end it; returns the exit code.
  int Loop();
  // Closes the renderer, the input bridge and the window, in that order.
  void Close();
  void PrintReport() const;

 private:
  void UpdateSize();
  void HookScript();
  bool ReachedLimit() const;
  bool PumpEvents();  // false when the window was closed
  void NoteFrameTiming(Clock::time_point frameStart);
  bool RunOneFrame(Clock::time_point frameStart, bool capture, double& realDt);  // false: the session ended
  void WriteScriptShot();
  void WriteScreenshot();
  void AdaptQuality(Clock::time_point frameStart, double realDt);
  void LogFirstFrame() const;
  void Pace(Clock::time_point frameStart) const;

  const AppOptions& o_;
  Engine& engine_;
  Session& session_;
  const bool screenshot_;
  // A replay plays the recorded input alone, in the recorded screen size.
  const bool replay_;
  std::unique_ptr<Window> window_;
  RenderSystem* render_ = nullptr;
#ifdef STARVANE_HAS_SDL_INPUT
  std::unique_ptr<SdlInputBridge> bridge_;
#endif
  double cpu0_ = 0;
  Clock::time_point start_, last_, previousStart_;
  long long frames_ = 0;
  int code_ = 0;
  FrameStats stats_;
  AdaptiveQuality adaptive_;
  std::uint64_t seenLoadWork_ = 0;  // the engine's scene load work at the last frame
  int hitchesLogged_ = 0;
  std::string shotFile_;  // a script's screenshot, of the frame after its step
};

bool DesktopRun::Open() {
  WindowOptions wo;
  if (!o_.size.empty()) std::sscanf(o_.size.c_str(), "%dx%d", &wo.width, &wo.height);
  if (o_.size.empty()) RecordedScreen(session_, wo.width, wo.height);
  wo.fullscreen = o_.fullscreen && !screenshot_;
  wo.hidden = screenshot_;
  wo.vsync = !screenshot_;
  std::string error;
  window_ = Window::Open(wo, error);
  if (!window_) {
    std::fprintf(stderr, "starvane: %s; run with --headless\n", error.c_str());
    return false;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // optional: pads simply do not work without it

  AddDesktopSystems(engine_);
  if (!StartAudioOut(o_, engine_)) return false;
  render_ = engine_.AddSystem(std::make_unique<RenderSystem>());
  render_->SetWindowHasDepth(window_->HasDepth());
  if (!render_->Init(error)) {
    std::fprintf(stderr, "starvane: renderer: %s\n", error.c_str());
    render_->Shutdown();
    return false;
  }
#ifdef STARVANE_HAS_SDL_INPUT
  bridge_ = std::make_unique<SdlInputBridge>(engine_);
#endif
  UpdateSize();
  // A chosen level stands; otherwise the window finds the level this machine can hold.
  if (o_.quality.empty() && !screenshot_) adaptive_.Enable(QualitySettings::Count() - 1);
  HookScript();
  return true;
}

void DesktopRun::UpdateSize() {
  const glm::ivec2 size = window_->Size();
  render_->SetOutputSize(window_->DrawableSize(), glm::vec2(size));
  if (replay_) return;
#ifdef STARVANE_HAS_SDL_INPUT
  bridge_->SetWindowSize(size.x, size.y);
#else
  if (Input* in = engine_.GetSystem<Input>()) in->SetScreenSize(size.x, size.y);
#endif
}

void DesktopRun::HookScript() {
  if (!session_.runner) return;
  session_.runner->SetReport([this] { PrintReport(); });
  session_.runner->SetScreenshot([this](const std::string& file, std::string&) {
    shotFile_ = file;
    render_->CaptureNextFrame();
    return true;
  });
}

void DesktopRun::PrintReport() const {
  const double real = SecondsBetween(start_, Clock::now());
  std::printf(
      "{\"scene\": \"%s\", %s, \"frames\": %lld, \"real_seconds\": %.3f, \"average_fps\": %.2f, %s, "
      "\"quality\": \"%s\", \"quality_changes\": %d, \"cpu_seconds\": %.3f, \"peak_memory_mb\": %.1f, "
      "\"renderer\": \"%s\", \"failed_saves\": %d, %s, %s}\n",
      engine_.ActiveScene().Name().c_str(), RunFieldsJson(engine_).c_str(), frames_, real,
      real > 0 ? static_cast<double>(frames_) / real : 0.0, stats_.JsonFields().c_str(),
      QualitySettings::Current().name.c_str(), adaptive_.Changes(), CpuSeconds() - cpu0_, PeakMemoryMb(),
      window_->GlRendererName().c_str(), FailedSaves(engine_), ScreensJson().c_str(), ShipJson().c_str());
  std::fflush(stdout);
}

bool DesktopRun::ReachedLimit() const {
  if (screenshot_) return false;
  if (o_.frames && frames_ >= *o_.frames) return true;
  return o_.seconds && engine_.Time() + 1e-9 >= *o_.seconds;
}

bool DesktopRun::PumpEvents() {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (replay_) continue;
    if (window_->HandleEvent(e)) continue;
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateSize();
#ifdef STARVANE_HAS_SDL_INPUT
    bridge_->Handle(e);
#endif
  }
  return open;
}

void DesktopRun::NoteFrameTiming(Clock::time_point frameStart) {
  if (frames_ > 0) {
    const double period = SecondsBetween(previousStart_, frameStart);
    const double elapsed = SecondsBetween(start_, frameStart);
    stats_.Add(period, elapsed);
    // Hitches are logged with where they happened, so a report's worst frame can be traced.
    if (elapsed > FrameStats::kWarmUp && period > 0.05 && hitchesLogged_ < 20) {
      ++hitchesLogged_;
      Log::Write("Slow frame: " + std::to_string(static_cast<int>(period * 1000.0 + 0.5)) + " ms at frame ",
                 std::to_string(frames_) + ", game time " + std::to_string(engine_.Time()));
    }
  }
  previousStart_ = frameStart;
}

bool DesktopRun::RunOneFrame(Clock::time_point frameStart, bool capture, double& realDt) {
  // A screenshot is frame N of a run at a fixed 1/60 s per frame, so it is the same every time.
  realDt = screenshot_ ? 1.0 / 60.0 : SecondsBetween(last_, frameStart);
  last_ = frameStart;
  double dt = frames_ == 0 && !screenshot_ ? 1.0 / 60.0 : realDt;
  bool appPaused = false;
#ifdef STARVANE_HAS_SDL_INPUT
  appPaused = bridge_->Paused();
#endif
  if (!session_.BeforeFrame(engine_, dt, appPaused)) return false;
  if (capture) render_->CaptureNextFrame();
  engine_.RunFrame(dt);
  session_.AfterFrame(dt);
  ++frames_;
  return true;
}

void DesktopRun::WriteScriptShot() {
  if (shotFile_.empty()) return;
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  std::string error;
  if (!render_->TakeCapture(pixels, w, h) || !WritePng(shotFile_, w, h, pixels, error)) {
    std::fprintf(stderr, "starvane: cannot write the screenshot %s: %s\n", shotFile_.c_str(),
                 error.empty() ? "the frame was not rendered" : error.c_str());
    code_ = 1;
  }
  shotFile_.clear();
}

void DesktopRun::WriteScreenshot() {
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  std::string error;
  if (!render_->TakeCapture(pixels, w, h)) {
    std::fprintf(stderr, "starvane: the screenshot frame was not rendered\n");
    code_ = 1;
  } else if (!WritePng(o_.screenshot, w, h, pixels, error)) {
    std::fprintf(stderr, "starvane: %s\n", error.c_str());
    code_ = 1;
  }
}

void DesktopRun::AdaptQuality(Clock::time_point frameStart, double realDt) {
  if (!adaptive_.Enabled()) return;
  if (engine_.SceneLoadWork() != seenLoadWork_) {
    seenLoadWork_ = engine_.SceneLoadWork();
    adaptive_.Loaded();
  }
  const double period = SecondsBetween(frameStart, Clock::now());
  const double budget = 1.0 / std::max(1, engine_.TargetFrameRate());
  const int to = adaptive_.Frame(std::max(period, realDt), period, budget);
  if (to < 0) return;
  Log::Write("Graphics quality adapted to " + QualitySettings::Level(to).name + " after frames of ",
             std::to_string(static_cast<int>(realDt * 1000.0 + 0.5)) + " ms");
  QualitySettings::SetQualityLevel(to);
}

void DesktopRun::LogFirstFrame() const {
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - gProgramStart).count();
  Log::Write("First frame shown ", std::to_string(static_cast<int>(ms + 0.5)) + " ms after the start");
}

void DesktopRun::Pace(Clock::time_point frameStart) const {
  if (screenshot_) return;
  // Pace to the target frame rate when the swap did not wait (no vsync, or a faster display).
  const int fps = std::max(1, engine_.TargetFrameRate());
  const auto period = std::chrono::duration<double>(1.0 / fps);
  const auto wake = frameStart + std::chrono::duration_cast<Clock::duration>(period - std::chrono::microseconds(300));
  if (Clock::now() < wake) std::this_thread::sleep_until(wake);
}

int DesktopRun::Loop() {
  const long long captureFrame = std::max(1LL, o_.atFrame);
  cpu0_ = CpuSeconds();
  start_ = last_ = previousStart_ = Clock::now();
  while (!ReachedLimit()) {
    const Clock::time_point frameStart = Clock::now();
    if (!PumpEvents()) break;
    NoteFrameTiming(frameStart);
    const bool capture = screenshot_ && frames_ + 1 == captureFrame;
    double realDt = 0;
    if (!RunOneFrame(frameStart, capture, realDt)) break;
    WriteScriptShot();
    if (capture) {
      WriteScreenshot();
      break;
    }
    window_->Swap();
    if (frames_ == 1) LogFirstFrame();
    AdaptQuality(frameStart, realDt);
    Pace(frameStart);
  }
  return session_.Finish(frames_, code_);
}

void DesktopRun::Close() {
  render_->Shutdown();
#ifdef STARVANE_HAS_SDL_INPUT
  bridge_.reset();
#endif
  window_.reset();
}

}  // namespace

int RunDesktop(const AppOptions& o, Engine& engine, Session& session) {
  DesktopRun run(o, engine, session);
  if (!run.Open()) return 1;
  int code = run.Loop();
  FinishSaves(engine, code);
  if (o.report == "json") run.PrintReport();
  run.Close();
  return code;
}

}  // namespace starvane
