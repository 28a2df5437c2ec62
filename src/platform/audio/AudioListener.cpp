/*
 * Keeps one global volume and passes each accepted change to the current audio system.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/StaticState.h"

namespace starvane {
namespace {
Resettable<float> gVolume{1.0f};
}  // namespace

void AudioListener::SetVolume(float volume) {
  if (std::isnan(volume)) return;
  // Stored before the call below, because the system reads Volume() while refreshing gains.
  gVolume = std::clamp(volume, 0.0f, 1.0f);
  if (AudioSystem* system = AudioSystem::Current()) system->ListenerVolumeChanged(gVolume);
}

float AudioListener::Volume() { return gVolume; }

}  // namespace starvane
