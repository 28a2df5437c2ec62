#include "content/Scenes.h"

#include "content/Hangar.h"
#include "content/InvadersScene.h"
#include "content/LaneScenes.h"
#include "content/Showcase.h"
#include "platform/core/Engine.h"

namespace starvane::content {

void RegisterScenes(Engine& engine) {
  engine.RegisterScene("Hangar", 0, DescribeHangar);
  engine.RegisterScene("Game-Lanes", 1, DescribeGameLanes);
  engine.RegisterScene("Game-Invaders", 2, DescribeGameInvaders);
  engine.RegisterScene("Tutorial-Lanes", 3, DescribeTutorialLanes);
  // An empty scene: tests and tools use it as a blank.
  engine.RegisterScene("Empty", 100, [](SceneSetup&) {});
  RegisterShowcase(engine);
}

const char* DefaultScene() { return "Hangar"; }

}  // namespace starvane::content
