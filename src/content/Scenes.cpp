#include "content/Scenes.h"

#include "content/Showcase.h"

#include "platform/core/Engine.h"

namespace starvane::content {

void RegisterScenes(Engine& engine) {
  // An empty scene: the program runs before any game content exists, and tests use it as a blank.
  engine.RegisterScene("Empty", 100, [](SceneSetup&) {});
  RegisterShowcase(engine);
}

const char* DefaultScene() { return "Empty"; }

}  // namespace starvane::content
