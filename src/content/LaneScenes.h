#pragma once

namespace starvane {
class SceneSetup;

namespace content {
/// The Highway scene "Game-Lanes": session objects, the player's ship placed in the scene, the
/// launch countdown, chase camera, lane markings, environments and the spawner.
void DescribeGameLanes(SceneSetup& setup);
/// The lanes tutorial "Tutorial-Lanes": the same lanes in the Tutorial state, without a countdown.
void DescribeTutorialLanes(SceneSetup& setup);
}  // namespace content
}  // namespace starvane
