/*
 * Builds the game's ships, bosses, weapons, shots, hazards, pick-ups and scenery as low-polygon
 * meshes from simple solids, and supplies the materials they are drawn with. Apart from LaneMarks,
 * each public mesh function turns its arguments into an integer key and asks Cached for it, so the
 * matching build code runs on the first request and later calls get the same handle. The build
 * code fills a local MeshBuilder: SetColor stays in force for the shapes that follow, and Build
 * turns the result into a handle. Models face +z with y up, and the left half usually repeats the
 * right with x negated. MB::Pose takes its angles in degrees.
 */
#include "content/Meshes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <vector>

#include "content/Shapes.h"
#include "content/Showcase.h"

namespace starvane::content::meshes {
namespace {

using MB = MeshBuilder;
constexpr float kPi = 3.14159265358979f;

// The fourth component tells hull from trim. Body fixes it at 0, while Trim writes 1 unless told
// otherwise, or a fraction such as 0.35 for the cockpit domes.
glm::vec4 Body(float r, float g, float b) { return {r, g, b, 0.0f}; }
glm::vec4 Trim(const glm::vec3& c, float a = 1.0f) { return {c, a}; }

// These colours may be filled in during static initialisation, so a mesh function must not be
// called from another file's static initialiser: it could read them before they are set.
const glm::vec4 kHullDark = Body(0.12f, 0.14f, 0.2f);
const glm::vec4 kHull = Body(0.2f, 0.23f, 0.31f);
const glm::vec4 kHullLight = Body(0.34f, 0.38f, 0.48f);
const glm::vec4 kEnemyBody = Body(0.22f, 0.09f, 0.17f);
const glm::vec4 kEnemyDark = Body(0.11f, 0.05f, 0.09f);
// Dark warm grey: the orange trim, not the lit faces, is what an obstacle shows first.
const glm::vec4 kRock = Body(0.2f, 0.18f, 0.165f);
const glm::vec4 kRockDark = Body(0.12f, 0.105f, 0.1f);

// One mesh per key for the whole program.
MeshHandle Cached(int key, const std::function<MeshHandle()>& build) {
  // The key alone decides a hit: on a repeat call `build` is ignored, even if it would make
  // something else. Entries are not erased, so handles are shared and callers must not treat one
  // as their own to change or free. The map has no lock, so calls have to come from one thread at
  // a time.
  static std::map<int, MeshHandle> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // The entry is stored after the build has finished, so a build that throws leaves no half-made
  // entry and the next call tries again.
  MeshHandle m = build();
  cache.emplace(key, m);
  return m;
}

// Start of each family's key range; the index, type or variant is added to it. The gaps are the
// room each family has: PlayerShip(10) would produce key 10 and collide with EnemyShip(0). Hazards
// need the widest block, 100 to 299, because their key combines two numbers. When adding a family
// or more variants, check that the sums still stay below the next start.
enum Key : int {
  kPlayer = 0,
  kEnemy = 10,
  kBossHull = 20,
  kBossRing = 30,
  kBossCore = 40,
  kWeapon = 50,
  kShot = 60,
  kBubble = 80,
  kRim = 90,
  kHazard = 100,
  kPosts = 300,
  kPane,
  kStripe,
  kMine = 310,
  kMineGlow = 320,
  kMineWarning = 325,
  kPickup = 330,
  kPortal = 340,
  kPlanet = 350,
};

std::vector<glm::vec2> RegularRing(int n, float phase = 0) {
  std::vector<glm::vec2> r;
  for (int i = 0; i < n; ++i) {
    const float a = phase + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    r.emplace_back(std::cos(a), std::sin(a));
  }
  return r;
}

// Engine nozzle pointing backwards at `p`.
void Nozzle(MB& b, glm::vec3 p, float r, const glm::vec3& glow) {
  // The 90 degree turn about x lays the cylinder, which stands along y by default, along z. It
  // spans p.z - 0.02 to p.z + 0.14, so the glowing disc below, centred at p.z - 0.03 and 0.02
  // thick, sits flush against its back face. The radii scale with r but these lengths are fixed,
  // so a bigger nozzle gets wider and not longer.
  b.SetColor(kHullLight).Cylinder(r, 0.16f, 8, MB::Pose(p + glm::vec3(0, 0, 0.06f), {90, 0, 0}), r * 0.85f);
  b.SetColor(Trim(glow, 0.85f)).Cylinder(r * 0.8f, 0.02f, 8, MB::Pose(p - glm::vec3(0, 0, 0.03f), {90, 0, 0}));
  b.SetColor(Trim(glow)).Torus(r * 0.9f, r * 0.16f, 10, 4, MB::Pose(p - glm::vec3(0, 0, 0.025f), {90, 0, 0}));
}

// Player ships

MeshHandle BuildWraith() {
  MB b;
  // Hand-made cross-section in the same anticlockwise order as RegularRing, flatter below (-0.55)
  // than above (0.7). The stations that follow list z, half-size and offset from tail to nose, and
  // must stay in that order.
  const std::vector<glm::vec2> ring = {{1, 0}, {0.45f, 0.7f}, {-0.45f, 0.7f}, {-1, 0}, {-0.4f, -0.55f}, {0.4f, -0.55f}};
  b.SetColor(kHull).Hull(ring, {{-0.5f, {0.09f, 0.08f}, {0, 0}},
                                {-0.2f, {0.13f, 0.11f}, {0, 0.01f}},
                                {0.3f, {0.09f, 0.07f}, {0, 0}},
                                {0.78f, {0.012f, 0.01f}, {0, -0.01f}}});
  // Cockpit dome: a unit sphere is scaled first and then moved, as glm applies the rightmost
  // transform first, so the three scale factors are its half-sizes. Swapping the two calls would
  // scale the position as well.
  b.SetColor(Trim({0.3f, 0.75f, 1.0f}, 0.35f))
      .Sphere(1.0f, 1, glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.07f, 0.16f}), {0.05f, 0.04f, 0.17f}));
  for (int side = 0; side < 2; ++side) {
    // Two ways of mirroring are used together. A plate keeps one right-hand outline and is flipped
    // whole through its pose, while bars and cones get their x multiplied by sx. A new part needs
    // exactly one of the two, or it lands back on the right side.
    auto pose = [&](const glm::mat4& m) { return side ? MirrorX(m) : m; };
    const float sx = side ? -1.0f : 1.0f;
    // Forward-swept blades.
    b.SetColor(kHullDark);
    Plate(b, {{0.06f, -0.3f}, {0.55f, 0.05f}, {0.6f, 0.16f}, {0.08f, -0.05f}}, 0.03f, pose(glm::mat4(1.0f)));
    b.SetColor(Trim(color::kCyan));
    Bar(b, {0.08f * sx, 0.012f, -0.05f}, {0.6f * sx, 0.012f, 0.16f}, 0.016f, 0.02f);
    b.SetColor(Trim(color::kWhite));
    b.Cone(0.02f, 0.1f, 5, MB::Pose({0.6f * sx, 0.0f, 0.14f}, {90, 0, 0}));
    // Tail fins.
    b.SetColor(kHull);
    // glm::rotate takes radians, unlike MB::Pose, so 0.5 is about 28.6 degrees. Its sign follows
    // sx so that the two fins lean in opposite directions.
    Plate(b, {{0.05f, -0.5f}, {0.22f, -0.58f}, {0.08f, -0.3f}}, 0.02f,
          pose(glm::rotate(glm::mat4(1.0f), 0.5f * sx, {0, 0, 1})));
  }
  Nozzle(b, {0, 0, -0.52f}, 0.06f, color::kCyan);
  b.SetColor(Trim(color::kCyan));
  Bar(b, {0, 0.075f, -0.45f}, {0, 0.06f, 0.6f}, 0.016f, 0.01f);
  return b.Build();
}

MeshHandle BuildBulwark() {
  MB b;
  const std::vector<glm::vec2> oct = RegularRing(8, kPi / 8);
  b.SetColor(kHull).Hull(oct, {{-0.5f, {0.2f, 0.11f}, {0, 0}},
                               {-0.25f, {0.24f, 0.13f}, {0, 0}},
                               {0.25f, {0.2f, 0.11f}, {0, 0}},
                               {0.55f, {0.07f, 0.05f}, {0, -0.02f}}});
  b.SetColor(Trim({0.3f, 0.75f, 1.0f}, 0.35f))
      .Sphere(1.0f, 1, glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.11f, 0.12f}), {0.09f, 0.05f, 0.16f}));
  for (int side = 0; side < 2; ++side) {
    auto pose = [&](const glm::mat4& m) { return side ? MirrorX(m) : m; };
    const float sx = side ? -1.0f : 1.0f;
    b.SetColor(kHullDark);
    Plate(b, {{0.18f, 0.2f}, {0.46f, -0.05f}, {0.46f, -0.4f}, {0.18f, -0.45f}}, 0.05f, pose(glm::mat4(1.0f)));
    // Side pods with cyan bands.
    b.SetColor(kHullLight).Cylinder(0.075f, 0.7f, 8, MB::Pose({0.46f * sx, 0.0f, -0.08f}, {90, 0, 0}), 0.06f);
    b.SetColor(Trim(color::kCyan)).Torus(0.078f, 0.012f, 10, 4, MB::Pose({0.46f * sx, 0.0f, 0.12f}, {90, 0, 0}));
    b.SetColor(Trim(color::kWhite)).Cone(0.06f, 0.12f, 8, MB::Pose({0.46f * sx, 0.0f, 0.27f}, {90, 0, 0}));
    Nozzle(b, {0.46f * sx, 0, -0.45f}, 0.06f, color::kCyan);
    b.SetColor(Trim(color::kCyan));
    Bar(b, {0.18f * sx, 0.03f, 0.2f}, {0.46f * sx, 0.03f, -0.05f}, 0.02f, 0.02f);
    Nozzle(b, {0.08f * sx, 0, -0.52f}, 0.05f, color::kCyan);
  }
  b.SetColor(Trim(color::kCyan));
  Bar(b, {-0.12f, 0.13f, -0.35f}, {0.12f, 0.13f, -0.35f}, 0.02f, 0.015f);
  b.SetColor(Trim(color::kWhite)).Box({0.26f, 0.012f, 0.02f}, MB::Pose({0, -0.1f, 0.3f}));
  return b.Build();
}

// The courier: a slender hull, wings swept back, a halo ring round the engine.
MeshHandle BuildHalcyon() {
  MB b;
  const std::vector<glm::vec2> ring = RegularRing(6, kPi / 6);
  // Six sides with a phase of 30 degrees put a corner at the top and bottom and flat sides left
  // and right.
  b.SetColor(kHull).Hull(ring, {{-0.5f, {0.07f, 0.06f}, {0, 0}},
                                {-0.1f, {0.1f, 0.08f}, {0, 0.01f}},
                                {0.4f, {0.06f, 0.05f}, {0, 0}},
                                {0.8f, {0.01f, 0.01f}, {0, -0.01f}}});
  b.SetColor(Trim({0.3f, 0.75f, 1.0f}, 0.35f))
      .Sphere(1.0f, 1, glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.06f, 0.22f}), {0.045f, 0.035f, 0.15f}));
  for (int side = 0; side < 2; ++side) {
    auto pose = [&](const glm::mat4& m) { return side ? MirrorX(m) : m; };
    const float sx = side ? -1.0f : 1.0f;
    b.SetColor(kHullDark);
    Plate(b, {{0.05f, 0.15f}, {0.62f, -0.32f}, {0.6f, -0.42f}, {0.06f, -0.2f}}, 0.025f, pose(glm::mat4(1.0f)));
    b.SetColor(Trim(color::kWhite));
    Bar(b, {0.06f * sx, 0.012f, 0.13f}, {0.62f * sx, 0.012f, -0.33f}, 0.014f, 0.02f);
    b.SetColor(Trim(color::kCyan));
    b.Cone(0.018f, 0.12f, 5, MB::Pose({0.61f * sx, 0.0f, -0.36f}, {90, 0, 0}));
  }
  // Radius 0.13 keeps the halo clear of the hull, which is only about 0.076 in half-width at z =
  // -0.42.
  b.SetColor(Trim(color::kCyan)).Torus(0.13f, 0.012f, 16, 4, MB::Pose({0, 0, -0.42f}, {90, 0, 0}));
  Nozzle(b, {0, 0, -0.5f}, 0.055f, color::kCyan);
  return b.Build();
}

// The raider: a wide delta between two gun booms, a raised cockpit, two engines.
MeshHandle BuildCorsair() {
  MB b;
  b.SetColor(kHull);
  // This outline already holds both halves of the delta, so it is drawn once, outside the side
  // loop and without a mirrored pose.
  Plate(b, {{0, 0.62f}, {0.46f, -0.34f}, {0.16f, -0.46f}, {-0.16f, -0.46f}, {-0.46f, -0.34f}}, 0.07f);
  const std::vector<glm::vec2> oct = RegularRing(8, kPi / 8);
  b.SetColor(kHullLight)
      .Hull(oct, {{-0.3f, {0.09f, 0.07f}, {0, 0.05f}},
                  {0.1f, {0.1f, 0.08f}, {0, 0.06f}},
                  {0.42f, {0.03f, 0.03f}, {0, 0.04f}}});
  b.SetColor(Trim({0.3f, 0.75f, 1.0f}, 0.35f))
      .Sphere(1.0f, 1, glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.11f, 0.1f}), {0.06f, 0.04f, 0.13f}));
  for (int side = 0; side < 2; ++side) {
    const float sx = side ? -1.0f : 1.0f;
    b.SetColor(kHullDark).Box({0.07f, 0.07f, 0.62f}, MB::Pose({0.3f * sx, 0.02f, 0.02f}));
    b.SetColor(Trim(color::kCyan));
    Bar(b, {0.3f * sx, 0.06f, -0.26f}, {0.3f * sx, 0.06f, 0.32f}, 0.02f, 0.012f);
    Bar(b, {0.04f * sx, 0.04f, 0.56f}, {0.44f * sx, 0.04f, -0.32f}, 0.016f, 0.012f);
    Nozzle(b, {0.12f * sx, 0.0f, -0.5f}, 0.05f, color::kCyan);
  }
  return b.Build();
}

// Enemy ships

MeshHandle BuildLancer() {
  MB b;
  const std::vector<glm::vec2> diamond = {{1, 0}, {0, 0.7f}, {-1, 0}, {0, -0.6f}};
  b.SetColor(kEnemyBody)
      .Hull(diamond,
            {{-0.45f, {0.1f, 0.1f}, {0, 0}}, {-0.1f, {0.13f, 0.12f}, {0, 0}}, {0.85f, {0.003f, 0.003f}, {0, 0}}});
  for (int side = 0; side < 2; ++side) {
    const float sx = side ? -1.0f : 1.0f;
    auto pose = [&](const glm::mat4& m) { return side ? MirrorX(m) : m; };
    // Prongs reaching forward.
    b.SetColor(kEnemyDark);
    Plate(b, {{0.1f, -0.35f}, {0.42f, -0.1f}, {0.36f, 0.55f}, {0.3f, 0.55f}, {0.12f, -0.05f}}, 0.05f,
          pose(glm::mat4(1.0f)));
    b.SetColor(Trim(color::kRed));
    Bar(b, {0.42f * sx, 0.03f, -0.1f}, {0.36f * sx, 0.03f, 0.55f}, 0.02f, 0.02f);
    b.SetColor(Trim(color::kMagenta));
    Bar(b, {0.12f * sx, 0.03f, -0.05f}, {0.3f * sx, 0.03f, 0.5f}, 0.014f, 0.012f);
    // The tip sits at x = 0.33, midway between the plate's two front corners at 0.3 and 0.36, and
    // starts on the front edge at z = 0.55.
    b.SetColor(kEnemyDark).Cone(0.035f, 0.2f, 4, MB::Pose({0.33f * sx, 0.0f, 0.55f}, {90, 0, 0}));
    b.SetColor(Trim(color::kMagenta)).Cylinder(0.04f, 0.03f, 6, MB::Pose({0.08f * sx, 0, -0.46f}, {90, 0, 0}));
  }
  b.SetColor(Trim({1.0f, 0.55f, 0.8f})).Sphere(0.04f, 0, MB::Pose({0, 0.075f, 0.2f}, {0, 0, 0}, {1.3f, 0.7f, 1.0f}));
  b.SetColor(Trim(color::kRed)).Box({0.012f, 0.014f, 0.7f}, MB::Pose({0, 0.1f, 0.1f}, {-8, 0, 0}));
  return b.Build();
}

MeshHandle BuildReaver() {
  MB b;
  const std::vector<glm::vec2> ring = {{1, 0}, {0.5f, 0.6f}, {-0.5f, 0.6f}, {-1, 0}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
  b.SetColor(kEnemyBody)
      .Hull(ring, {{-0.35f, {0.14f, 0.1f}, {0, 0}}, {0.0f, {0.17f, 0.12f}, {0, 0}}, {0.45f, {0.02f, 0.02f}, {0, 0}}});
  for (int side = 0; side < 2; ++side) {
    const float sx = side ? -1.0f : 1.0f;
    // Crescent claws: three segments sweeping forward and in.
    glm::vec3 prev(0.15f * sx, 0, -0.2f);
    const glm::vec3 pts[] = {{0.5f * sx, 0, -0.1f}, {0.62f * sx, 0, 0.25f}, {0.42f * sx, 0, 0.6f}};
    for (const glm::vec3& p : pts) {
      b.SetColor(kEnemyDark);
      Bar(b, prev, p, 0.09f, 0.06f);
      b.SetColor(Trim(color::kRed));
      // Raised by 0.035 because the dark bar is 0.06 high and its top face lies at 0.03. At the
      // same height the thin red strip would be buried inside it.
      Bar(b, prev + glm::vec3(0, 0.035f, 0), p + glm::vec3(0, 0.035f, 0), 0.02f, 0.015f);
      prev = p;
    }
    b.SetColor(Trim(color::kMagenta)).Cone(0.035f, 0.14f, 4, MB::Pose(prev, {90, 0, 0}));
    b.SetColor(Trim(color::kMagenta)).Cylinder(0.045f, 0.03f, 6, MB::Pose({0.09f * sx, 0, -0.36f}, {90, 0, 0}));
  }
  b.SetColor(Trim({1.0f, 0.55f, 0.8f})).Sphere(0.05f, 0, MB::Pose({0, 0.1f, 0.05f}, {0, 0, 0}, {1.3f, 0.7f, 1.2f}));
  return b.Build();
}

MeshHandle BuildWarden() {
  MB b;
  // With no phase the hexagon has corners at the far left and right and a flat top, unlike the
  // hexagons started at 30 degrees.
  const std::vector<glm::vec2> hex = RegularRing(6);
  b.SetColor(kEnemyBody)
      .Hull(hex, {{-0.45f, {0.22f, 0.12f}, {0, 0}},
                  {-0.1f, {0.28f, 0.15f}, {0, 0}},
                  {0.3f, {0.24f, 0.12f}, {0, 0}},
                  {0.6f, {0.05f, 0.04f}, {0, 0}}});
  for (int side = 0; side < 2; ++side) {
    const float sx = side ? -1.0f : 1.0f;
    auto pose = [&](const glm::mat4& m) { return side ? MirrorX(m) : m; };
    b.SetColor(kEnemyDark);
    Plate(b, {{0.25f, -0.4f}, {0.62f, -0.25f}, {0.7f, 0.2f}, {0.5f, 0.4f}, {0.25f, 0.25f}}, 0.07f,
          pose(glm::mat4(1.0f)));
    b.SetColor(Trim(color::kRed));
    Bar(b, {0.62f * sx, 0.04f, -0.25f}, {0.7f * sx, 0.04f, 0.2f}, 0.022f, 0.02f);
    Bar(b, {0.7f * sx, 0.04f, 0.2f}, {0.5f * sx, 0.04f, 0.4f}, 0.022f, 0.02f);
    // Turned 180 degrees about x so that the cone points down, as a spike under the wing.
    b.SetColor(kEnemyDark).Cone(0.04f, 0.2f, 4, MB::Pose({0.6f * sx, -0.02f, 0.05f}, {180, 0, 0}));
    b.SetColor(Trim(color::kMagenta)).Cylinder(0.05f, 0.04f, 6, MB::Pose({0.14f * sx, 0, -0.46f}, {90, 0, 0}));
  }
  // Left unrotated, a torus lies flat in the xz plane, so this ring rests above the hull like a
  // crown around the pink dome.
  b.SetColor(Trim(color::kMagenta)).Torus(0.16f, 0.015f, 12, 4, MB::Pose({0, 0.16f, 0.0f}));
  b.SetColor(Trim({1.0f, 0.55f, 0.8f})).Sphere(0.06f, 1, MB::Pose({0, 0.17f, 0.0f}, {0, 0, 0}, {1.0f, 0.6f, 1.0f}));
  return b.Build();
}

// Bosses

MeshHandle BuildBossHull(int index) {
  MB b;
  // Index 0 is a hexagonal hull with swept wings and index 1 an octagonal one with side blocks.
  // Any other index gets the hexagon with three spikes on each side.
  const int sides = index == 1 ? 8 : 6;
  const std::vector<glm::vec2> ring = RegularRing(sides, kPi / static_cast<float>(sides));
  b.SetColor(kEnemyBody)
      .Hull(ring, {{-0.5f, {0.25f, 0.14f}, {0, 0}},
                   {-0.2f, {0.34f, 0.19f}, {0, 0}},
                   {0.25f, {0.3f, 0.16f}, {0, 0}},
                   {0.6f, {0.08f, 0.06f}, {0, 0}}});
  for (int side = 0; side < 2; ++side) {
    const float sx = side ? -1.0f : 1.0f;
    auto pose = [&](const glm::mat4& m) { return side ? MirrorX(m) : m; };
    b.SetColor(kEnemyDark);
    if (index == 0) {
      Plate(b, {{0.3f, -0.45f}, {0.95f, -0.1f}, {1.0f, 0.35f}, {0.3f, 0.2f}}, 0.06f, pose(glm::mat4(1.0f)));
      b.SetColor(Trim(color::kMagenta));
      Bar(b, {0.95f * sx, 0.04f, -0.1f}, {1.0f * sx, 0.04f, 0.35f}, 0.03f, 0.025f);
      Bar(b, {0.3f * sx, 0.04f, 0.2f}, {1.0f * sx, 0.04f, 0.35f}, 0.025f, 0.02f);
    } else if (index == 1) {
      // The block is 0.22 wide around x = 0.62, so its outer face is at 0.73, where the red bar is
      // set half into it. It is 0.9 long, so the cone at z = 0.45 starts on its front face.
      b.Box({0.22f, 0.16f, 0.9f}, MB::Pose({0.62f * sx, 0.0f, 0.0f}));
      b.SetColor(Trim(color::kRed));
      Bar(b, {0.73f * sx, 0.0f, -0.4f}, {0.73f * sx, 0.0f, 0.4f}, 0.02f, 0.03f);
      b.SetColor(Trim(color::kMagenta)).Cone(0.08f, 0.3f, 6, MB::Pose({0.62f * sx, 0.0f, 0.45f}, {90, 0, 0}));
    } else {
      for (int k = 0; k < 3; ++k) {
        const float z = -0.3f + 0.3f * static_cast<float>(k);
        // Turning by -90 * sx about z points the cone outwards on either side. It reaches from x =
        // 0.32 to 0.87, and the red cone starting at 0.82 is wider than the dark one is there, so
        // it caps the tip.
        b.SetColor(kEnemyDark).Cone(0.09f, 0.55f, 5, MB::Pose({0.32f * sx, 0, z}, {0, 0, -90.0f * sx}));
        b.SetColor(Trim(color::kRed)).Cone(0.03f, 0.12f, 5, MB::Pose({0.82f * sx, 0, z}, {0, 0, -90.0f * sx}));
      }
    }
    b.SetColor(Trim(color::kMagenta)).Cylinder(0.07f, 0.05f, 6, MB::Pose({0.16f * sx, 0, -0.52f}, {90, 0, 0}));
  }
  b.SetColor(Trim(color::kRed)).Box({0.02f, 0.02f, 0.9f}, MB::Pose({0, 0.2f, 0.02f}));
  return b.Build();
}

// Hazards

// Obstacle trim: glowing seams thick enough to read at the far end of the lanes.
void HazardTrim(MB& b, const glm::vec3& from, const glm::vec3& to, float w, float h) {
  // The widths passed in are nominal: 0.035 is drawn as 0.0595. Change the factor here to thicken
  // or thin the seams of all obstacles at once, and note that the orange bar in the wreck's extra
  // beam is a plain box that does not follow it.
  Bar(b, from, to, w * 1.7f, h * 1.7f);
}

MeshHandle BuildRock(int variant) {
  MB b;
  // The variant acts as a multiplier on some rotation angles, so variants share their three
  // overlapping lumps and differ in how these are turned: variant 2 turns the first by 74 and 106
  // degrees about x and y. The orange seams stay put in all of them.
  const float v = static_cast<float>(variant);
  const glm::vec4 orange = Trim(color::kOrange);
  b.SetColor(kRock).Sphere(0.5f, 0, MB::Pose({0, 0, 0}, {v * 37, v * 53, 11}, {1.0f, 0.8f, 0.9f}));
  b.SetColor(kRockDark).Sphere(0.36f, 0, MB::Pose({0.22f, 0.12f, -0.1f}, {v * 71, 20, v * 13}, {1.0f, 0.9f, 1.1f}));
  b.SetColor(kRock).Sphere(0.3f, 0, MB::Pose({-0.2f, -0.1f, 0.15f}, {40, v * 29, 70}, {1.1f, 0.8f, 0.9f}));
  b.SetColor(orange);
  HazardTrim(b, {-0.25f, 0.33f, -0.1f}, {0.2f, 0.38f, 0.12f}, 0.035f, 0.035f);
  HazardTrim(b, {0.3f, -0.2f, 0.25f}, {0.42f, 0.1f, 0.1f}, 0.03f, 0.03f);
  HazardTrim(b, {-0.35f, 0.05f, -0.3f}, {-0.1f, -0.25f, -0.38f}, 0.03f, 0.03f);
  return b.Build();
}

MeshHandle BuildHazard(int kind, int variant) {
  MB b;
  const float v = static_cast<float>(variant);
  const glm::vec4 orange = Trim(color::kOrange);
  // The variant changes the rocks, the ice chunk and the wreck. Kinds 1, 2 and 5 ignore it, so
  // their variants are equal meshes stored under separate keys.
  switch (kind) {
    case 0:  // rock
    case 8:  // shard
      return BuildRock(variant);
    case 1: {  // hull fragment: twisted plates with glowing torn edges
      b.SetColor(kRock);
      Plate(b, {{-0.45f, -0.3f}, {0.35f, -0.4f}, {0.5f, 0.1f}, {0.1f, 0.4f}, {-0.4f, 0.25f}}, 0.08f,
            MB::Pose({0, 0, 0}, {20, 10, 15}));
      b.SetColor(kRockDark);
      b.Box({0.5f, 0.12f, 0.12f}, MB::Pose({0.05f, 0.1f, 0.0f}, {20, 10, 15}));
      b.Box({0.12f, 0.12f, 0.55f}, MB::Pose({-0.15f, 0.08f, 0.0f}, {20, 10, 15}));
      b.SetColor(orange);
      HazardTrim(b, {0.35f, -0.05f, -0.4f}, {0.5f, 0.05f, 0.1f}, 0.03f, 0.03f);
      HazardTrim(b, {-0.4f, 0.05f, 0.25f}, {0.1f, 0.12f, 0.4f}, 0.03f, 0.03f);
      break;
    }
    case 2: {  // crystal spire cluster (large)
      // One tall upright spire at i = 0 with six shorter ones around it. Each step of 2.4 radians
      // is about 137.5 degrees, which keeps the spires from lining up. The sine and cosine vary
      // distance and height without random numbers, so the cluster is the same on each run: for i
      // = 1, r is about 0.415 and h about 0.30.
      for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(i) * 2.4f;
        const float r = i == 0 ? 0.0f : 0.32f + 0.12f * std::sin(a * 3.0f);
        const float h = i == 0 ? 1.1f : 0.45f + 0.25f * std::cos(a * 1.7f);
        const glm::vec3 p(std::cos(a) * r, -0.3f, std::sin(a) * r * 0.6f);
        // Leans the outer spires up to 18 degrees away from the centre. The extra factor is needed
        // because at i = 0 the angle is 0 and its cosine 1, which would tip the central spire
        // sideways.
        const glm::vec3 tilt(std::sin(a) * 18.0f, 0, -std::cos(a) * 18.0f * (i == 0 ? 0.0f : 1.0f));
        // `i > 0` counts as 0 or 1 here, so the central spire has radius 0.16 and the others 0.11.
        b.SetColor(kRock).Cone(0.16f - 0.05f * (i > 0), h, 5, MB::Pose(p, tilt));
        // The glowing tip starts at 0.66 of the height and is 0.35 of it tall, so on the upright
        // spire it ends at 1.01 h, just past the dark point it covers.
        b.SetColor(orange).Cone(0.05f, h * 0.35f, 5, MB::Pose(p + glm::vec3(0, h * 0.66f, 0), tilt));
      }
      b.SetColor(kRockDark).Sphere(0.42f, 0, MB::Pose({0, -0.35f, 0}, {0, 20, 0}, {1.4f, 0.35f, 0.8f}));
      break;
    }
    case 3: {  // ice chunk: angular blocks
      b.SetColor(kRock).Box({0.42f, 0.36f, 0.4f}, MB::Pose({0, 0, 0}, {12 + v * 9, 25 + v * 17, 8}));
      b.SetColor(kRockDark).Box({0.26f, 0.24f, 0.3f}, MB::Pose({0.16f, 0.14f, -0.06f}, {30, 50 + v * 11, 20}));
      b.SetColor(orange);
      HazardTrim(b, {-0.22f, 0.16f, -0.18f}, {0.18f, 0.2f, 0.2f}, 0.025f, 0.025f);
      HazardTrim(b, {0.2f, -0.18f, -0.2f}, {0.22f, 0.15f, 0.15f}, 0.02f, 0.02f);
      break;
    }
    case 4: {  // wreck (large): a broken hull section with ribs
      // Turned about z, the cylinder lies along x from -0.6 to 0.6. The four ribs below stand at
      // -0.45, -0.15, 0.15 and 0.45, and their radius of 0.38 lets them project from the skin.
      b.SetColor(kRock).Cylinder(0.36f, 1.2f, 8, MB::Pose({0, 0, 0}, {0, 0, 90}), 0.32f);
      for (int i = 0; i < 4; ++i) {
        const float x = -0.45f + 0.3f * static_cast<float>(i);
        b.SetColor(kRockDark).Torus(0.38f, 0.045f, 10, 4, MB::Pose({x, 0, 0}, {0, 0, 90}));
      }
      b.SetColor(orange);
      HazardTrim(b, {-0.6f, 0.3f, 0.12f}, {0.6f, 0.28f, 0.15f}, 0.035f, 0.035f);
      HazardTrim(b, {-0.6f, -0.1f, -0.34f}, {0.55f, 0.05f, -0.35f}, 0.03f, 0.03f);
      // Variant 1 adds a beam 1.6 long, wider than the 1.2 hull section under it.
      if (variant == 1) {
        b.SetColor(kRockDark).Box({1.6f, 0.12f, 0.12f}, MB::Pose({0, 0.42f, 0}, {0, 0, 4}));
        b.SetColor(orange).Box({1.5f, 0.03f, 0.14f}, MB::Pose({0, 0.49f, 0}, {0, 0, 4}));
      }
      break;
    }
    case 5: {  // magma boulder (large): dark rock with glowing cracks
      b.SetColor(kRock).Sphere(0.62f, 1, MB::Pose({0, 0, 0}, {15, 30, 5}, {1.2f, 0.8f, 0.9f}));
      b.SetColor(kRockDark).Sphere(0.36f, 0, MB::Pose({0.4f, 0.2f, -0.1f}, {40, 10, 20}));
      b.SetColor(kRockDark).Sphere(0.3f, 0, MB::Pose({-0.45f, -0.1f, 0.2f}, {10, 70, 30}));
      b.SetColor(orange);
      // This seam and the next share the point (0.2, 0.5, 0.25), so they read as one bent crack.
      // Move both ends together.
      HazardTrim(b, {-0.55f, 0.35f, -0.2f}, {0.2f, 0.5f, 0.25f}, 0.045f, 0.045f);
      HazardTrim(b, {0.2f, 0.5f, 0.25f}, {0.6f, 0.1f, 0.4f}, 0.04f, 0.04f);
      HazardTrim(b, {-0.3f, -0.3f, 0.5f}, {0.4f, -0.2f, 0.45f}, 0.04f, 0.04f);
      break;
    }
    default:
      return BuildRock(variant);
  }
  return b.Build();
}

// Pick-ups

MeshHandle BuildPickup(int type) {
  MB b;
  switch (type) {
    case 0: {  // dark matter: violet diamond (octahedron) with a dark core band
      b.SetColor(Trim(color::kViolet)).Sphere(0.16f, 0, MB::Pose({0, 0, 0}, {0, 0, 0}, {0.75f, 1.2f, 0.75f}));
      b.SetColor(Body(0.12f, 0.06f, 0.2f)).Cylinder(0.1f, 0.03f, 8, MB::Pose({0, 0, 0}));
      break;
    }
    case 1: {  // health: green cross
      b.SetColor(Trim(color::kGreen)).Box({0.09f, 0.3f, 0.09f});
      b.Box({0.3f, 0.09f, 0.09f});
      // The dark centre is 0.1 wide against the arms' 0.09, enough to show through on each side.
      b.SetColor(Body(0.05f, 0.16f, 0.08f)).Box({0.1f, 0.1f, 0.1f});
      break;
    }
    case 2: {  // primary ammunition: yellow capsule
      // The capsule's body is 0.18 long along x, so the two spheres of equal radius centred at
      // +0.09 and -0.09 round off its ends.
      b.SetColor(Trim(color::kYellow)).Cylinder(0.07f, 0.18f, 10, MB::Pose({0, 0, 0}, {0, 0, 90}));
      b.Sphere(0.07f, 1, MB::Pose({0.09f, 0, 0}));
      b.Sphere(0.07f, 1, MB::Pose({-0.09f, 0, 0}));
      b.SetColor(Body(0.2f, 0.16f, 0.04f)).Cylinder(0.075f, 0.03f, 10, MB::Pose({0, 0, 0}, {0, 0, 90}));
      break;
    }
    case 3: {  // secondary ammunition: orange triangle (prism)
      // A cylinder with three sides is a triangular prism. The dark inner one is 0.08 deep against
      // 0.07, so it stands out by 0.005 on both faces; the shield's hexagons use the same trick.
      b.SetColor(Trim({1.0f, 0.36f, 0.05f})).Cylinder(0.17f, 0.07f, 3, MB::Pose({0, 0, 0}, {90, 0, 0}));
      b.SetColor(Body(0.2f, 0.1f, 0.03f)).Cylinder(0.08f, 0.08f, 3, MB::Pose({0, 0, 0}, {90, 0, 0}));
      break;
    }
    default: {  // shield: blue hexagon
      b.SetColor(Trim(color::kBlue)).Cylinder(0.16f, 0.06f, 6, MB::Pose({0, 0, 0}, {90, 0, 0}));
      b.SetColor(Body(0.04f, 0.08f, 0.2f)).Cylinder(0.09f, 0.07f, 6, MB::Pose({0, 0, 0}, {90, 0, 0}));
      break;
    }
  }
  return b.Build();
}

}  // namespace

// White base colour leaves the look to the colours stored in the mesh, and one number sets an
// equal glow strength in red, green and blue.
Material Trimmed(float glow) { return Material::Lit({1, 1, 1}, glm::vec3(glow)); }

Material PlayerHull(float glow) {
  Material m = Trimmed(glow);
  m.ownLight = true;
  return m;
}

Material Glow(const glm::vec3& c) { return Material::Glow(c, BlendMode::Additive); }

// Glow takes a colour without alpha, so the base colour is written again to add it. Colour and
// alpha fade together: c = (1, 0.5, 0) at strength 0.25 gives (0.25, 0.125, 0, 0.25).
Material Veil(const glm::vec3& c, float strength) {
  Material m = Material::Glow(c * strength, BlendMode::Additive);
  m.baseColor = glm::vec4(c * strength, strength);
  return m;
}

MeshHandle PlayerShip(int index) {
  return Cached(kPlayer + index, [index] {
    if (index == 1) return BuildWraith();
    if (index == 2) return BuildBulwark();
    if (index == 3) return BuildHalcyon();
    if (index == 4) return BuildCorsair();
    // Index 0 and any index without a ship of its own share this model, though each such index
    // gets its own cache entry.
    return PlayerShipMesh();
  });
}

MeshHandle EnemyShip(int index) {
  return Cached(kEnemy + index, [index] {
    switch (index) {
      case 1:
        return BuildLancer();
      case 2:
        return BuildReaver();
      case 3:
        return BuildWarden();
      default:
        return EnemyShipMesh();
    }
  });
}

MeshHandle BossHull(int index) {
  return Cached(kBossHull + index, [index] { return BuildBossHull(index); });
}

MeshHandle BossRing(int index) {
  return Cached(kBossRing + index, [index] {
    MB b;
    const glm::vec3 c = index == 1 ? color::kRed : color::kMagenta;
    b.SetColor(kEnemyDark).Torus(0.62f, 0.05f, 20, 5);
    // Index 0 gets 6 studs, index 1 gets 8 and index 2 gets 10, evenly spaced around the full
    // circle.
    const int studs = 6 + 2 * index;
    for (int i = 0; i < studs; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(studs);
      // The angle is negated because a positive turn about y swings +x towards -z, while the studs
      // advance towards +z. With -a, each stud's x side points straight out from the centre.
      b.SetColor(Trim(c)).Box({0.08f, 0.05f, 0.12f},
                              MB::Pose({std::cos(a) * 0.62f, 0, std::sin(a) * 0.62f}, {0, -glm::degrees(a), 0}));
    }
    return b.Build();
  });
}

MeshHandle BossCore() {
  return Cached(kBossCore, [] {
    MB b;
    b.SetColor(Trim({1.0f, 0.35f, 0.75f})).Sphere(0.2f, 1);
    return b.Build();
  });
}

MeshHandle WeaponPod(int index) {
  return Cached(kWeapon + index, [index] {
    MB b;
    const glm::vec3 trim = index >= 5 ? color::kWhite : color::kCyan;
    // The remainder cycles through three lengths: 0.09, 0.11 and 0.13.
    const float len = 0.09f + 0.02f * static_cast<float>(index % 3);
    // Shifted forward by half its length so that the barrel starts at z = 0, the mounting point,
    // and ends at z = len, where the muzzle band is placed. A longer barrel therefore grows
    // forwards only.
    b.SetColor(kHullLight).Cylinder(0.01f, len, 6, MB::Pose({0, 0, len * 0.5f}, {90, 0, 0}));
    if (index == 1 || index == 4) b.SetColor(kHullDark).Box({0.035f, 0.015f, 0.03f}, MB::Pose({0, 0, 0.01f}));
    if (index == 2 || index == 5)
      b.SetColor(kHullDark).Cylinder(0.016f, 0.04f, 6, MB::Pose({0, 0, 0.015f}, {90, 0, 0}));
    b.SetColor(Trim(trim)).Cylinder(0.011f, 0.012f, 6, MB::Pose({0, 0, len}, {90, 0, 0}));
    return b.Build();
  });
}

MeshHandle Shot(int index) {
  return Cached(kShot + index, [index] {
    MB b;
    switch (index) {
      case 0:
        // Bolts such as this one are a thin bright core inside a wider, shorter sleeve. Here the
        // core is 0.3 long against 0.18, so 0.06 of it shows at each end.
        b.SetColor(Trim(color::kWhite)).Box({0.014f, 0.014f, 0.3f});
        b.SetColor(Trim(color::kCyan, 0.8f)).Box({0.03f, 0.03f, 0.18f});
        break;
      case 1:
        b.SetColor(Trim(color::kCyan)).Sphere(0.035f, 0);
        break;
      case 2:
        // Body from z = -0.08 to 0.08, nose cone starting at 0.08, and engine disc centred at
        // -0.09 so that it touches the back.
        b.SetColor(kHullLight).Cylinder(0.025f, 0.16f, 6, MB::Pose({0, 0, 0}, {90, 0, 0}));
        b.SetColor(Trim(color::kWhite)).Cone(0.025f, 0.06f, 6, MB::Pose({0, 0, 0.08f}, {90, 0, 0}));
        b.SetColor(Trim(color::kCyan)).Cylinder(0.02f, 0.02f, 6, MB::Pose({0, 0, -0.09f}, {90, 0, 0}));
        break;
      case 3:
        b.SetColor(Trim(color::kCyan)).Cylinder(0.06f, 0.015f, 8);
        b.SetColor(Trim(color::kWhite)).Cylinder(0.025f, 0.02f, 8);
        break;
      case 4:
        b.SetColor(Trim(color::kCyan, 0.7f)).Sphere(0.06f, 1);
        b.SetColor(Trim(color::kWhite)).Torus(0.065f, 0.01f, 10, 3);
        break;
      case 5:
        b.SetColor(Trim(color::kWhite)).Box({0.035f, 0.035f, 0.5f});
        b.SetColor(Trim(color::kCyan, 0.8f)).Box({0.08f, 0.08f, 0.3f});
        break;
      case 6:
        b.SetColor(Trim({1.0f, 0.7f, 0.85f})).Box({0.02f, 0.02f, 0.22f});
        b.SetColor(Trim(color::kMagenta, 0.8f)).Box({0.045f, 0.045f, 0.14f});
        break;
      default:
        b.SetColor(Trim(color::kRed, 0.9f)).Sphere(0.07f, 1, MB::Pose({0, 0, 0}, {0, 0, 0}, {1, 1, 1.6f}));
        b.SetColor(Trim({1.0f, 0.7f, 0.85f})).Sphere(0.035f, 0);
        break;
    }
    return b.Build();
  });
}

MeshHandle ShieldBubble(int type) {
  return Cached(kBubble + type, [type] {
    MB b;
    // Round across the roll axis: a barrel roll turns it about z, and it must stay a bubble.
    b.SetColor(glm::vec4(1.0f)).Sphere(0.5f, type == 2 ? 1 : 2, MB::Pose({0, 0, 0}, {0, 0, 0}, {0.9f, 0.9f, 1.15f}));
    return b.Build();
  });
}

MeshHandle ShieldRim(int type) {
  return Cached(kRim + type, [type] {
    MB b;
    b.SetColor(glm::vec4(1.0f));
    // The outline seen from the chase camera: a ring across the ship's path, and per type a few
    // tilted bands, so the types differ in shape as well as colour.
    // A circle facing the chase camera, which a barrel roll (about z) leaves a circle.
    b.Torus(0.45f, 0.012f, 32, 3, MB::Pose({0, 0, 0}, {90, 0, 0}));
    // Types 0 and 3 get no band, 1 and 4 get one at 35 degrees, and 2 gets a second at 85.
    const int bands = type % 3;
    for (int i = 0; i < bands; ++i) {
      const float tilt = 35.0f + 50.0f * static_cast<float>(i);
      b.Torus(0.44f, 0.007f, 28, 3, MB::Pose({0, 0, 0}, {90, 0, tilt}, {1.0f, 1.0f, 0.8f}));
    }
    if (type == 1 || type == 4) {  // magnetic types: field lines around the nose
      for (int i = 0; i < 3; ++i)
        b.Torus(0.16f + 0.07f * static_cast<float>(i), 0.006f, 16, 3, MB::Pose({0, 0, 0.6f}, {90, 0, 0}));
    }
    return b.Build();
  });
}

MeshHandle Hazard(int kind, int variant) {
  // Each kind owns ten keys, so kind 8 with variant 3 is 183. The variant must stay within 0 to 9,
  // since Hazard(0, 10) would share key 110 with Hazard(1, 0), and a kind of 20 or more would run
  // into the posts and what follows them.
  return Cached(kHazard + kind * 10 + variant, [kind, variant] { return BuildHazard(kind, variant); });
}

MeshHandle ForceFieldPosts() {
  return Cached(kPosts, [] {
    MB b;
    for (int side = 0; side < 2; ++side) {
      const float x = side ? -0.23f : 0.23f;
      b.SetColor(kHullDark).Cylinder(0.035f, 0.62f, 6, MB::Pose({x, 0.0f, 0}));
      b.SetColor(Trim(color::kBlue)).Sphere(0.045f, 0, MB::Pose({x, 0.33f, 0}));
      b.SetColor(Trim(color::kBlue)).Sphere(0.045f, 0, MB::Pose({x, -0.33f, 0}));
      b.SetColor(Trim(color::kBlue)).Torus(0.04f, 0.008f, 8, 3, MB::Pose({x, 0.0f, 0}));
    }
    return b.Build();
  });
}

MeshHandle ForceFieldPane() {
  return Cached(kPane, [] {
    MB b;
    // 0.44 wide, so its edges at x = 0.22 end inside the posts, which stand at 0.23 with a radius
    // of 0.035, and no gap shows. The pane is a mesh apart from the posts so that it can be drawn
    // with its own material.
    b.SetColor(glm::vec4(1.0f)).Box({0.44f, 0.6f, 0.01f});
    return b.Build();
  });
}

MeshHandle ForceFieldStripe() {
  return Cached(kStripe, [] {
    MB b;
    // As wide as the pane but twice as deep, so it stands out by 0.005 on both faces and does not
    // share a surface with it.
    b.SetColor(glm::vec4(1.0f)).Box({0.44f, 0.05f, 0.02f});
    return b.Build();
  });
}

MeshHandle MineBody(int variant) {
  return Cached(kMine + variant, [variant] {
    MB b;
    b.SetColor(Body(0.2f, 0.05f, 0.06f)).Sphere(0.13f, 1);
    const int spikes = variant == 1 ? 14 : 10;
    for (int i = 0; i < spikes; ++i) {
      // Spikes spread over the sphere along a golden spiral.
      const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(spikes);
      // Even steps in t give even steps in height, which spread points evenly over a sphere; even
      // steps in the angle itself would crowd them at the poles. For 10 spikes, i = 0 gives t =
      // 0.05 and an inclination of about 26 degrees. 2.39996 is the golden angle in radians.
      const float incl = std::acos(1 - 2 * t), az = 2.39996f * static_cast<float>(i);
      const glm::vec3 d(std::sin(incl) * std::cos(az), std::cos(incl), std::sin(incl) * std::sin(az));
      // Finds the rotation that takes +y, the cone's own direction, to d. The cross product gives
      // the axis, and its length is the sine of the angle, with d.y as the cosine.
      const glm::vec3 axis = glm::cross(glm::vec3(0, 1, 0), d);
      const float len = glm::length(axis);
      // When d is almost vertical the axis has nearly no length and dividing by it would fail, so
      // up uses no rotation (glm::quat takes w first) and down uses a half turn about x.
      const glm::quat q = len > 1e-5f ? glm::angleAxis(std::atan2(len, d.y), axis / len)
                                      : (d.y > 0 ? glm::quat(1, 0, 0, 0) : glm::angleAxis(kPi, glm::vec3(1, 0, 0)));
      // The rotation applies first, then the move. The base sits at 0.1, inside the 0.13 body, so
      // no gap shows under the spike, and its tip reaches 0.26 from the centre.
      const glm::mat4 m = glm::translate(glm::mat4(1.0f), d * 0.1f) * glm::mat4_cast(q);
      b.SetColor(Trim(color::kRed)).Cone(0.035f, 0.16f, 4, m);
    }
    b.SetColor(Trim({1.0f, 0.45f, 0.35f})).Torus(0.15f, 0.012f, 12, 3);
    return b.Build();
  });
}

MeshHandle MineGlow() {
  return Cached(kMineGlow, [] {
    MB b;
    // Larger than the body at 0.13 but short of the spike tips at 0.26, which poke through.
    b.SetColor(glm::vec4(1.0f)).Sphere(0.22f, 1);
    return b.Build();
  });
}

MeshHandle MineWarning() {
  return Cached(kMineWarning, [] {
    MB b;
    b.SetColor(glm::vec4(1.0f));
    // Flat, facing down like the lane marks, on the lane surface below the mine: three chevrons
    // whose tips point forward at it.
    constexpr float kY = -0.285f, kHalfWidth = 0.17f, kArm = 0.065f, kRise = 0.13f;
    for (int i = 0; i < 3; ++i) {
      // Tips lie at z = -0.45, -0.87 and -1.29, trailing away behind the mine.
      const float tip = -0.45f - 0.42f * static_cast<float>(i);
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        // Each arm is a slanted strip from the tip back to the outer edge. For the first chevron,
        // a and c are at z = -0.45 and -0.515 on the centre line, and e and d at -0.58 and -0.645
        // on the outside.
        const glm::vec3 a{0, kY, tip}, c{0, kY, tip - kArm}, d{s * kHalfWidth, kY, tip - kRise - kArm},
            e{s * kHalfWidth, kY, tip - kRise};
        // Wound so that both arms face down.
        if (side > 0)
          b.Quad(a, c, d, e);
        else
          b.Quad(e, d, c, a);
      }
    }
    return b.Build();
  });
}

MeshHandle Pickup(int type) {
  return Cached(kPickup + type, [type] { return BuildPickup(type); });
}

MeshHandle PortalRing(int index) {
  return Cached(kPortal + index, [index] {
    MB b;
    const glm::vec3 c = index == 0 ? glm::vec3(1.0f, 0.86f, 0.45f) : glm::vec3(0.85f, 0.97f, 1.0f);
    const glm::vec3 c2 = index == 0 ? glm::vec3(1.0f, 0.95f, 0.8f) : glm::vec3(1.0f, 0.85f, 0.45f);
    // A ring standing across the lane (torus turned into the xy plane).
    b.SetColor(kHullDark).Torus(0.3f, 0.045f, 24, 6, MB::Pose({0, 0, 0}, {90, 0, 0}));
    // The two coloured rings are offset to either side of the dark one. They reach z = -0.052 and
    // 0.05, just beyond its tube radius of 0.045, so the portal glows from front and back in
    // different colours.
    b.SetColor(Trim(c)).Torus(0.3f, 0.022f, 24, 4, MB::Pose({0, 0, -0.03f}, {90, 0, 0}));
    b.SetColor(Trim(c2)).Torus(0.3f, 0.015f, 24, 4, MB::Pose({0, 0, 0.035f}, {90, 0, 0}));
    const int studs = index == 0 ? 6 : 8;
    for (int i = 0; i < studs; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(studs);
      // This circle lies in the xy plane, so the studs turn about z and by +a, unlike those in
      // BossRing.
      b.SetColor(Trim(c)).Box({0.05f, 0.05f, 0.1f},
                              MB::Pose({std::cos(a) * 0.34f, std::sin(a) * 0.34f, 0}, {0, 0, glm::degrees(a)}));
    }
    if (index == 1) b.SetColor(Trim(c2, 0.8f)).Torus(0.38f, 0.01f, 24, 3, MB::Pose({0, 0, 0}, {90, 0, 0}));
    return b.Build();
  });
}

// Not cached, because its size depends on the arguments: each call builds a new mesh, so the
// caller should keep the handle. `step` must be above 0, as it divides the length.
MeshHandle LaneMarks(float start, float length, float step) {
  MB b;
  b.SetColor(glm::vec4(1.0f));
  // Flat dashes, seen only from above: a quad each keeps the thousands of marks cheap to draw. They
  // face down, so that seen from above they glow at the full rim strength of a glow shell.
  auto dash = [&](float x, float z, float halfWidth, float halfLength, float y) {
    b.Quad({x + halfWidth, y, z - halfLength}, {x + halfWidth, y, z + halfLength}, {x - halfWidth, y, z + halfLength},
           {x - halfWidth, y, z - halfLength});
  };
  // Rounds down, so a length of 100 with a step of 3 gives 33 marks per lane. A length shorter
  // than one step gives an empty mesh.
  const int n = static_cast<int>(length / step);
  // Five lanes at x = -1, -0.5, 0, 0.5 and 1. This 0.5 spacing has to match the lanes the game
  // uses. Each dash covers 14% of a step; the edge marks further down use every second step but
  // are longer, at 60% of one.
  for (int lane = -2; lane <= 2; ++lane)
    for (int i = 0; i < n; ++i)
      dash(static_cast<float>(lane) * 0.5f, start + static_cast<float>(i) * step, 0.009f, step * 0.07f, 0.0015f);
  // Faint edges outside the outer lanes.
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < n; i += 2)
      dash(static_cast<float>(side) * 1.27f, start + static_cast<float>(i) * step, 0.007f, step * 0.3f, 0.002f);
  return b.Build();
}

MeshHandle Planet(int environment) {
  return Cached(kPlanet + environment, [environment] {
    MB b;
    // Environments other than 0 and 1 take amber. This is the last key range, so higher numbers do
    // not run into another family.
    const glm::vec3 rim = environment == 0 ? color::kViolet : environment == 1 ? color::kTeal : color::kAmber;
    b.SetColor(Body(0.06f, 0.06f, 0.1f)).Sphere(1.0f, 2);
    // Both rings use the same tilt, so they stay in one plane around the planet of radius 1.
    // Change the two poses together.
    b.SetColor(Trim(rim, 0.35f)).Torus(1.7f, 0.05f, 40, 3, MB::Pose({0, 0, 0}, {12, 0, 18}, {1, 1, 1}));
    b.SetColor(Trim(rim, 0.2f)).Torus(1.95f, 0.03f, 40, 3, MB::Pose({0, 0, 0}, {12, 0, 18}, {1, 1, 1}));
    return b.Build();
  });
}

}  // namespace starvane::content::meshes
