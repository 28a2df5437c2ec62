#include "platform/render/QualitySettings.h"

#include <algorithm>

#include "platform/core/StaticState.h"
#include "platform/render/RenderSettings.h"

namespace starvane {
namespace {
// Medium: holds 60 fps on a software rasteriser with two cores; High adds bloom. Low draws at full
// resolution too (an upscaled half-size frame cost more than it saved there) but leaves out the
// sky's clouds, a full-screen fill that is a third of a Medium frame's rasterising, and lights the
// meshes at their corners rather than at every pixel.
constexpr int kDefault = 1;

const std::vector<QualityLevel>& Levels() {
  static const std::vector<QualityLevel> levels = {
      {.name = "Low",
       .resolutionScale = 1.0f,
       .particleBudget = 256,
       .bloom = false,
       .starCount = 700,
       .nebula = false,
       .pixelLighting = false},
      {.name = "Medium", .resolutionScale = 1.0f, .particleBudget = 1024, .bloom = false, .starCount = 1400},
      {.name = "High", .resolutionScale = 1.0f, .particleBudget = 4096, .bloom = true, .starCount = 2400},
  };
  return levels;
}

// Resets the level and the scene-wide look with every new engine.
class RenderStateReset final : public StaticState {
 public:
  int level = kDefault;
  RenderSettings settings;
  bool highContrast = false;

 protected:
  void Reset() override {
    level = kDefault;
    settings = RenderSettings{};
    highContrast = false;
  }
};
RenderStateReset& State() {
  static RenderStateReset state;
  return state;
}
// Forces the state object into existence during static initialisation, even if no one has asked
// for a level yet.
const bool gRegistered = (State(), true);
}  // namespace

const std::vector<std::string>& QualitySettings::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& l : Levels()) n.push_back(l.name);
    return n;
  }();
  return names;
}

int QualitySettings::Count() { return static_cast<int>(Levels().size()); }
int QualitySettings::GetQualityLevel() { return State().level; }
// The flag is ignored. With three levels, 7 becomes 2 and -1 becomes 0.
void QualitySettings::SetQualityLevel(int index, bool) { State().level = std::clamp(index, 0, Count() - 1); }
const QualityLevel& QualitySettings::Current() { return Level(State().level); }
// The reference points into a static table and stays valid across level changes.
const QualityLevel& QualitySettings::Level(int index) {
  return Levels()[static_cast<std::size_t>(std::clamp(index, 0, Count() - 1))];
}
int QualitySettings::DefaultLevel() { return kDefault; }
void QualitySettings::Reset() { State().level = kDefault; }

RenderSettings& RenderSettings::Get() { return State().settings; }
void RenderSettings::Reset() { State().settings = RenderSettings{}; }
void RenderSettings::SetHighContrast(bool on) { State().highContrast = on; }
bool RenderSettings::HighContrast() { return State().highContrast; }

}  // namespace starvane
