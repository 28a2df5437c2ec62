#pragma once
#include "platform/render/Mesh.h"

namespace starvane {
class Engine;

namespace content {

/// Generated ship meshes: a dark body with emissive trim in the side's colours (vertex alpha 1).
/// Player ships: cyan and white trim.
MeshHandle PlayerShipMesh();
/// Enemy ships: magenta and red trim, sharp and angular.
MeshHandle EnemyShipMesh();
/// A rock of warm grey with orange seams; `variant` picks the shape.
MeshHandle RockMesh(int variant);

/// What the showcase scene holds beyond its fixed set.
struct ShowcaseOptions {
  int extraMeshes = 0;  ///< additional drifting rocks and ships (the render benchmark's load)
  bool withUi = true;   ///< the UI panel
};

/// Builds the showcase in the scene being populated: ships, a beam, an explosion, a hit effect,
/// rocks, lanes, a portal, the starfield and a UI panel.
void BuildShowcase(Engine& engine, const ShowcaseOptions& options = {});

/// Builds the application icon's picture: the player's ship on the backdrop, framed for a square.
void BuildIcon(Engine& engine, float distance = 1.0f);

/// Registers the "Showcase" scene (build index 50), the "Icon" scene (51) and the "IconMaskable"
/// scene (52), the icon with room around it for launchers that crop.
void RegisterShowcase(Engine& engine);

}  // namespace content
}  // namespace starvane
