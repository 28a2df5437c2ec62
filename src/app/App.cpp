#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/Options.h"
#include "app/Tools.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace starvane {
namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int RunHeadless(const AppOptions& o, Engine& engine) {
  constexpr double kFrame = 1.0 / 60.0;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  const double cpu0 = CpuSeconds();
  long long frames = 0;
  while (!gStop) {
    if (o.frames && frames >= *o.frames) break;
    if (o.seconds && engine.Time() + 1e-9 >= *o.seconds) break;
    engine.RunFrame(kFrame);
    ++frames;
  }
  const double cpu = CpuSeconds() - cpu0;
  if (o.report == "json") {
    std::printf("{\"scene\": \"%s\", \"frames\": %lld, \"game_seconds\": %.3f, \"cpu_seconds\": %.3f}\n",
                engine.ActiveScene().Name().c_str(), frames, engine.Time(), cpu);
  }
  return 0;
}
}  // namespace

int RunApp(const AppOptions& o) {
  if (!o.tool.empty()) return RunTool(o);

  const std::string dataDir = ResolveDataDir(o.dataDir);
  if (!Files::CreateDirectories(dataDir)) {
    std::fprintf(stderr, "starvane: cannot create the data directory %s\n", dataDir.c_str());
    return 1;
  }
  Log::Open(Files::Join(dataDir, "starvane.log"), o.verbose);
  if (const int stale = Files::RemoveStaleTemporaries(dataDir); stale > 0)
    Log::Write("removed temporary files of interrupted saves: ", std::to_string(stale));

  EngineConfig config;
  config.seed = o.seedGiven ? o.seed : static_cast<std::uint64_t>(std::time(nullptr));
  config.dataDir = dataDir;
  Engine engine(config);
  content::RegisterScenes(engine);
  const std::string scene = o.scene.empty() ? content::DefaultScene() : o.scene;
  if (!engine.HasScene(scene)) {
    std::fprintf(stderr, "starvane: unknown scene \"%s\"\n", scene.c_str());
    return 2;
  }
  engine.LoadScene(scene);

  int code;
  if (o.headless) {
    code = RunHeadless(o, engine);
  } else {
    code = RunDesktop(o, engine);
  }
  Log::Close();
  return code;
}

}  // namespace starvane
