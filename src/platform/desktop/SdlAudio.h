#pragma once
#include <memory>

#include "platform/core/Engine.h"

namespace starvane {

/// The desktop audio system on SDL2_mixer: the shared audio model (an AudioSystem, find it with
/// `engine.GetSystem<AudioSystem>()`) whose voices play on mixer channels. Clips are converted to
/// the device format once and cached; the listener volume is the mixer's master volume. When no
/// audio device can be opened it logs one line and runs silent, the model still working.
std::unique_ptr<EngineSystem> CreateSdlAudioSystem();

}  // namespace starvane
