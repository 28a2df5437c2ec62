#pragma once
#include <string>
#include <vector>

namespace starvane {
class Engine;

namespace content {
/// Registers every scene of the game with the engine.
void RegisterScenes(Engine& engine);
/// The scene the program opens when none is asked for.
const char* DefaultScene();

/// What the level selection would have chosen before a lane scene loads. A lane scene that has to
/// create the session controller itself (the program started in it) gives the controller these.
struct RunRequest {
  int level = 1;     ///< level of the run (the win distance follows from it)
  std::string ship;  ///< `_entityName` of the ship to fly; empty for the first one
};
/// Sets the request used by the next lane scene that creates the session controller.
void RequestRun(const RunRequest& request);
/// The request in force.
const RunRequest& RequestedRun();
/// Names of the ships that can be flown, in template order.
std::vector<std::string> ShipNames();
}  // namespace content
}  // namespace starvane
