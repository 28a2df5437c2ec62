#include "tools/Host.h"

#include <ctime>
#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UISystem.h"
#include "tools/Autoplay.h"
#include "tools/InvadersAutoplay.h"
#include "tools/TapScript.h"

namespace starvane {

Autoplay* AddRunSystems(Engine& engine, bool autoplay, bool headless, const std::vector<std::string>& taps,
                        const BotProfile& profile) {
  engine.AddSystem(std::make_unique<Input>());
  engine.AddSystem(std::make_unique<PhysicsWorld>());
  Autoplay* bot = autoplay ? AddAutoplay(engine, profile) : nullptr;
  // Each bot plays its own mode only.
  if (autoplay) AddInvadersAutoplay(engine);
  if (!taps.empty()) engine.AddSystem(std::make_unique<TapScript>(taps));
  if (headless) {
    // Nobody sees a headless run: what asks for the layout (taps, scripts, dumps) makes it.
    engine.AddSystem(std::make_unique<UISystem>())->SetLayoutEachFrame(!taps.empty());
    engine.AddSystem(CreateHeadlessAudioSystem());
  }
  return bot;
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace starvane
