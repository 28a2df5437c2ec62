#pragma once
// One start of the program in the menu scene, headless, driven by real taps at 1/60 s a frame.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "e2e/LaneRun.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UISystem.h"
#include "tools/Autoplay.h"

namespace starvane::testing {

class MenuSession {
 public:
  static constexpr double kFrame = 1.0 / 60;

  /// On `dataDir`, or on a scratch directory of its own when it is empty.
  explicit MenuSession(std::uint64_t seed, const std::string& dataDir = "")
      : dir_(dataDir.empty() ? std::make_unique<ScratchDir>("menu") : nullptr),
        engine_(Config(dir_ ? dir_->Path() : dataDir, seed)) {
    engine_.AddSystem(std::make_unique<Input>());
    engine_.AddSystem(std::make_unique<PhysicsWorld>());
    AddAutoplay(engine_);
    engine_.AddSystem(std::make_unique<UISystem>());
    engine_.AddSystem(CreateHeadlessAudioSystem());
    content::RegisterScenes(engine_);
    engine_.LoadScene(content::DefaultScene());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(kFrame);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  /// Runs frames until `done` holds or `seconds` of game time have passed; true when `done` held.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = engine_.Time() + seconds;
    while (engine_.Time() < end) {
      if (done()) return true;
      engine_.RunFrame(kFrame);
    }
    return done();
  }
  /// A real tap: the finger goes down in the next frame and lifts in the one after.
  bool Tap(const std::string& path) {
    const bool ok = UIQuery::Click(path);
    Frames(3);
    return ok;
  }
  static bool Shown(const std::string& path) {
    const GameObject* go = UIQuery::Find(path);
    return go && go->IsActiveInHierarchy();
  }
  static std::string Label(const std::string& path) { return UIQuery::LabelText(path).value_or("<none>"); }
  std::string Scene() { return engine_.ActiveScene().Name(); }
  Engine& engine() { return engine_; }

 private:
  static EngineConfig Config(const std::string& dir, std::uint64_t seed) {
    EngineConfig c;
    c.seed = seed;
    c.dataDir = dir;
    return c;
  }
  std::unique_ptr<ScratchDir> dir_;

 protected:
  Engine engine_;
};

}  // namespace starvane::testing
