#pragma once

#include "flow/GameControl.h"

namespace starvane {
class AudioClip;
class GameObject;
class SceneSetup;
class ShipLoader;
class Spawner;

namespace content {
struct Library;

/// Creates the objects that live for the whole program (session controller, graphics and perk
/// managers, the data holders) unless they exist. A controller created here starts a run of `mode`
/// with the requested level and ship. Returns the controller (it becomes `_instance` once live).
GameControl* EnsureSessionObjects(const Library& lib, GameControl::GameType mode);
/// The template of the chosen ship, else the first.
const GameObject* ChosenShip(const Library& lib);
/// The services of a run's scene: score manager, audio manager, control manager, save notice.
void AddRunServices(const Library& lib);
/// The launcher that makes the run's ship and counts down; puts the game into Intro.
ShipLoader* AddShipLoader(const Library& lib);
/// A spawner over its five parents, to be given its templates and timing.
Spawner* AddSpawner();

/// The Highway scene "Game-Lanes": session objects, the player's ship placed in the scene, the
/// launch countdown, chase camera, lane markings, environments and the spawner.
void DescribeGameLanes(SceneSetup& setup);
/// The lanes tutorial "Tutorial-Lanes": the same lanes in the Tutorial state, without a countdown.
void DescribeTutorialLanes(SceneSetup& setup);
}  // namespace content
}  // namespace starvane
