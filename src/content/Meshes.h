#pragma once
#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace starvane::content::meshes {

// Generated, flat-shaded meshes of the Highway content, in model units (a ship is about one unit
// long; templates scale them). Vertex colour: rgb tints, alpha 0 is dark body, alpha 1 glowing trim.
// Each is built once per program and shared.

/// Palette of the art direction.
namespace color {
inline const glm::vec3 kCyan{0.12f, 0.92f, 1.0f};
inline const glm::vec3 kWhite{0.85f, 0.97f, 1.0f};
inline const glm::vec3 kMagenta{1.0f, 0.12f, 0.72f};
inline const glm::vec3 kRed{1.0f, 0.1f, 0.14f};
inline const glm::vec3 kOrange{1.0f, 0.42f, 0.08f};
inline const glm::vec3 kViolet{0.5f, 0.28f, 1.0f};
inline const glm::vec3 kGreen{0.25f, 1.0f, 0.45f};
inline const glm::vec3 kYellow{1.0f, 0.88f, 0.2f};
inline const glm::vec3 kAmber{1.0f, 0.62f, 0.15f};
inline const glm::vec3 kBlue{0.25f, 0.55f, 1.0f};
inline const glm::vec3 kTeal{0.1f, 0.95f, 0.8f};
}  // namespace color

/// A lit material whose trim (vertex alpha) glows with `glow` times the vertex colour.
Material Trimmed(float glow = 1.7f);
/// The player's hull: Trimmed, lit by its own neutral light so cyan reads as "me" everywhere.
Material PlayerHull(float glow = 1.8f);
/// An unlit additive glow of `c`.
Material Glow(const glm::vec3& c);
/// A translucent additive surface (shields, force fields) of `c` at `strength`.
Material Veil(const glm::vec3& c, float strength);

/// Player ships: 0 Vanguard, 1 Wraith, 2 Bulwark (cyan and white trim).
MeshHandle PlayerShip(int index);
/// Enemy ships: 0 Dart, 1 Lancer, 2 Reaver, 3 Warden (magenta and red trim, sharp).
MeshHandle EnemyShip(int index);
/// Boss hulls per environment (0 Violet, 1 Teal, 2 Ember).
MeshHandle BossHull(int index);
/// A boss's rotating ring.
MeshHandle BossRing(int index);
/// A boss's pulsing core.
MeshHandle BossCore();

/// Weapon models on the barrels: primaries 0..4, secondaries 5..6.
MeshHandle WeaponPod(int index);
/// Projectiles: 0 player bolt, 1 scatter pellet, 2 seeker missile, 3 ricochet disc, 4 mortar shell,
/// 5 lance bolt, 6 enemy needle, 7 enemy heavy bolt.
MeshHandle Shot(int index);

/// The bubble of a raised shield (per type, 0..4): a low-poly sphere with a rim pattern.
MeshHandle ShieldBubble(int type);
/// The rim of the bubble (glowing trim that flickers on hits).
MeshHandle ShieldRim(int type);

/// Obstacles: warm grey bodies with orange trim. `kind` is tuning::HazardKind.
MeshHandle Hazard(int kind, int variant);
/// Force field: the two posts, the translucent pane and its moving stripe.
MeshHandle ForceFieldPosts();
MeshHandle ForceFieldPane();
MeshHandle ForceFieldStripe();
/// Instant-death mine: a red spiked form, and its pulsing glow shell.
MeshHandle MineBody(int variant);
MeshHandle MineGlow();
/// Chevrons on the lane in front of a mine, pointing at it: its lane reads from afar.
MeshHandle MineWarning();

/// Pick-ups by Collectable type: violet diamond, green cross, yellow capsule, orange triangle,
/// blue hexagon.
MeshHandle Pickup(int type);

/// Portal rings (per portal).
MeshHandle PortalRing(int index);

/// The five lanes: faint dots on the plane below the ships, `length` units from `start`.
MeshHandle LaneMarks(float start, float length, float step);

/// A distant planet with a ring for each environment's sky.
MeshHandle Planet(int environment);

}  // namespace starvane::content::meshes
