#pragma once

namespace starvane {
class Engine;

namespace content {
/// Registers every scene of the game with the engine.
void RegisterScenes(Engine& engine);
/// The scene the program opens when none is asked for.
const char* DefaultScene();
}  // namespace content
}  // namespace starvane
