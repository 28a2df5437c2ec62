/*
 * Holds the listener's volume and a stage mapping as resettable static state. Volume changes are
 * pushed to the current audio system, whereas the stage is read whenever a lean is requested.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/StaticState.h"

namespace starvane {
namespace {
Resettable<float> gVolume{1.0f};
struct Stage {
  float centre = 0, halfWidth = 1, lean = 0;
};
Resettable<Stage> gStage{Stage{}};
}  // namespace

void AudioListener::SetStage(float centreX, float halfWidth, float lean) {
  // A rejected call leaves the previous stage intact; a positive half-width keeps the later
  // division valid.
  if (!std::isfinite(centreX) || !std::isfinite(halfWidth) || !std::isfinite(lean) || halfWidth <= 0) return;
  gStage = Stage{centreX, halfWidth, std::clamp(lean, -1.0f, 1.0f)};
}

float AudioListener::StageLean(float x) {
  const Stage& s = gStage.Value();
  if (s.lean == 0 || !std::isfinite(x)) return 0;
  // With centre 0, half-width 2 and lean 0.5, x = 1 gives 0.25 and x = 5 gives 0.5.
  return std::clamp((x - s.centre) / s.halfWidth, -1.0f, 1.0f) * s.lean;
}

void AudioListener::SetVolume(float volume) {
  if (std::isnan(volume)) return;
  gVolume = std::clamp(volume, 0.0f, 1.0f);
  if (AudioSystem* system = AudioSystem::Current()) system->ListenerVolumeChanged(gVolume);
}

float AudioListener::Volume() { return gVolume; }

}  // namespace starvane
