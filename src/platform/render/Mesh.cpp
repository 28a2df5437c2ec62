/*
 * Builds flat-shaded triangle lists from simple shapes and wraps them in meshes with precomputed
 * bounds. Each shape places its points with a pose matrix and passes triangles to Emit, which
 * works out the normal and appends three unshared vertices in the current colour. Closed shapes go
 * through TriangleOutward, which picks the winding from a point inside the solid, so their corner
 * order is free; Triangle and Quad keep the caller's winding. Shapes pile up in one list until
 * Build hands it to a Mesh.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"

namespace starvane {
namespace {
// Atomic, so meshes created on different threads still get distinct ids.
std::atomic<std::uint32_t> gNextMeshId{1};
constexpr float kPi = 3.14159265358979f;

glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }
}  // namespace

// The bounding sphere is centred on the box, not fitted tightly, and needs a second pass because
// the centre is known only once every vertex has widened the box.
Mesh::Mesh(std::vector<MeshVertex> vertices) : vertices_(std::move(vertices)), id_(gNextMeshId++) {
  // Drops a trailing incomplete triangle: 7 vertices become 6.
  vertices_.resize(vertices_.size() / 3 * 3);
  if (vertices_.empty()) return;
  min_ = max_ = vertices_[0].position;
  for (const MeshVertex& v : vertices_) {
    min_ = glm::min(min_, v.position);
    max_ = glm::max(max_, v.position);
  }
  center_ = (min_ + max_) * 0.5f;
  for (const MeshVertex& v : vertices_) radius_ = std::max(radius_, glm::length(v.position - center_));
}

// The cross product gives both the facing and, by its length, twice the area. Testing that length
// before dividing keeps NaN normals out when corners coincide, which the shapes below rely on
// where they taper to a point.
void MeshBuilder::Emit(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 cr = glm::cross(b - a, c - a);
  const float len = glm::length(cr);
  if (len < 1e-10f) return;  // degenerate (a hull tapering to a point): nothing to see
  const glm::vec3 n = cr / len;
  vertices_.push_back({a, n, color_});
  vertices_.push_back({b, n, color_});
  vertices_.push_back({c, n, color_});
}

MeshBuilder& MeshBuilder::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  Emit(a, b, c);
  return *this;
}

// Swaps two corners when the normal points towards `inside`. With inside at the origin, (0,0,1),
// (0,1,1), (1,0,1) has a normal along -z and a negative dot product, so it is flipped to face +z.
// The test runs on posed points, so mirrored poses come out right too. `inside` must lie off the
// triangle's plane, or the product is zero and the given order stays.
MeshBuilder& MeshBuilder::TriangleOutward(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
  Emit(a, b, c);
  return *this;
}

// Corners must follow the perimeter, since the split runs along a-c. A bent quad gets two
// different normals.
MeshBuilder& MeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
  Emit(a, b, c);
  Emit(a, c, d);
  return *this;
}

MeshBuilder& MeshBuilder::Box(const glm::vec3& size, const glm::mat4& pose) {
  const glm::vec3 h = size * 0.5f;
  glm::vec3 p[8];
  // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z.
  for (int i = 0; i < 8; ++i) p[i] = Apply(pose, {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  const glm::vec3 inside = Apply(pose, glm::vec3(0.0f));
  // Each row walks round its face, so the two triangles sharing the diagonal from first to third
  // corner cover it without overlap. Direction doesn't matter here.
  static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : kFaces) {
    TriangleOutward(p[f[0]], p[f[1]], p[f[2]], inside);
    TriangleOutward(p[f[0]], p[f[2]], p[f[3]], inside);
  }
  return *this;
}

MeshBuilder& MeshBuilder::Sphere(float radius, int detail, const glm::mat4& pose) {
  // The golden ratio places the 12 corners of a regular icosahedron, whose 20 faces are the
  // starting sphere.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  std::vector<glm::ivec3> f = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                               {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                               {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (auto& p : v) p = glm::normalize(p);
  // Every level quadruples the triangles, from 20 at detail 0 to 1280 at detail 3.
  detail = std::clamp(detail, 0, 3);
  for (int d = 0; d < detail; ++d) {
    std::vector<glm::ivec3> next;
    next.reserve(f.size() * 4);
    for (const auto& tri : f) {
      int mid[3];
      for (int e = 0; e < 3; ++e) {
        // Edge midpoints are pushed out to the unit sphere. Neighbouring triangles each add their
        // own copy of a shared midpoint, which is harmless because Emit stores separate vertices
        // anyway.
        v.push_back(
            glm::normalize(v[static_cast<std::size_t>(tri[e])] + v[static_cast<std::size_t>(tri[(e + 1) % 3])]));
        mid[e] = static_cast<int>(v.size()) - 1;
      }
      // mid[e] lies between corners e and e+1, so these are the three corner triangles, followed
      // by the middle one.
      next.push_back({tri[0], mid[0], mid[2]});
      next.push_back({tri[1], mid[1], mid[0]});
      next.push_back({tri[2], mid[2], mid[1]});
      next.push_back({mid[0], mid[1], mid[2]});
    }
    f.swap(next);
  }
  const glm::vec3 inside = Apply(pose, glm::vec3(0.0f));
  for (const auto& tri : f)
    TriangleOutward(Apply(pose, v[static_cast<std::size_t>(tri[0])] * radius),
                    Apply(pose, v[static_cast<std::size_t>(tri[1])] * radius),
                    Apply(pose, v[static_cast<std::size_t>(tri[2])] * radius), inside);
  return *this;
}

MeshBuilder& MeshBuilder::Cone(float radius, float height, int segments, const glm::mat4& pose) {
  segments = std::max(segments, 3);
  const glm::vec3 apex = Apply(pose, {0, height, 0});
  const glm::vec3 base = Apply(pose, {0, 0, 0});
  // A quarter of the way up is off both the base plane and the sides; the base centre itself would
  // give the base triangles no usable sign.
  const glm::vec3 inside = Apply(pose, {0, height * 0.25f, 0});
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 p0 = Apply(pose, {radius * std::cos(a0), 0, radius * std::sin(a0)});
    const glm::vec3 p1 = Apply(pose, {radius * std::cos(a1), 0, radius * std::sin(a1)});
    TriangleOutward(p0, p1, apex, inside);
    TriangleOutward(p0, p1, base, inside);
  }
  return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float height, int segments, const glm::mat4& pose, float topRadius) {
  segments = std::max(segments, 3);
  // A negative topRadius means a straight cylinder. Zero gives a cone: t0, t1 and the top centre
  // coincide, and Emit drops the collapsed triangles.
  if (topRadius < 0) topRadius = radius;
  const float h = height * 0.5f;
  const glm::vec3 top = Apply(pose, {0, h, 0});
  const glm::vec3 bottom = Apply(pose, {0, -h, 0});
  const glm::vec3 inside = Apply(pose, glm::vec3(0.0f));
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 b0 = Apply(pose, {radius * std::cos(a0), -h, radius * std::sin(a0)});
    const glm::vec3 b1 = Apply(pose, {radius * std::cos(a1), -h, radius * std::sin(a1)});
    const glm::vec3 t0 = Apply(pose, {topRadius * std::cos(a0), h, topRadius * std::sin(a0)});
    const glm::vec3 t1 = Apply(pose, {topRadius * std::cos(a1), h, topRadius * std::sin(a1)});
    TriangleOutward(b0, b1, t1, inside);
    TriangleOutward(b0, t1, t0, inside);
    TriangleOutward(t0, t1, top, inside);
    TriangleOutward(b0, b1, bottom, inside);
  }
  return *this;
}

MeshBuilder& MeshBuilder::Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                                const glm::mat4& pose) {
  majorSegments = std::max(majorSegments, 3);
  minorSegments = std::max(minorSegments, 3);
  // Here u runs round the main ring in the xz plane and v round the tube's cross-section.
  auto point = [&](int i, int j) {
    const float u = 2 * kPi * static_cast<float>(i) / static_cast<float>(majorSegments);
    const float v = 2 * kPi * static_cast<float>(j) / static_cast<float>(minorSegments);
    const float r = majorRadius + minorRadius * std::cos(v);
    return glm::vec3(r * std::cos(u), minorRadius * std::sin(v), r * std::sin(u));
  };
  for (int i = 0; i < majorSegments; ++i) {
    const float um = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(majorSegments);
    // The reference point sits within the tube, not at the torus centre, because the inner wall
    // has to face that centre. With radii 2 and 0.5, the wall at distance 1.5 would otherwise be
    // turned into the tube.
    const glm::vec3 tube = Apply(pose, {majorRadius * std::cos(um), 0, majorRadius * std::sin(um)});
    for (int j = 0; j < minorSegments; ++j) {
      const glm::vec3 a = Apply(pose, point(i, j)), b = Apply(pose, point(i + 1, j));
      const glm::vec3 c = Apply(pose, point(i + 1, j + 1)), d = Apply(pose, point(i, j + 1));
      TriangleOutward(a, b, c, tube);
      TriangleOutward(a, c, d, tube);
    }
  }
  return *this;
}

// Joins consecutive sections with bands of quads. The ring should surround its own origin, because
// the section axis serves as the inside point; too few ring points or sections add nothing.
MeshBuilder& MeshBuilder::Hull(const std::vector<glm::vec2>& ring, const std::vector<Section>& sections,
                               const glm::mat4& pose) {
  if (ring.size() < 3 || sections.size() < 2) return *this;
  const std::size_t n = ring.size();
  auto at = [&](const Section& s, std::size_t i) {
    // The modulo closes the ring: i + 1 equals n on the last side and wraps to point 0.
    const glm::vec2 p = ring[i % n] * s.scale + s.offset;
    return Apply(pose, {p.x, p.y, s.z});
  };
  auto axis = [&](const Section& s) { return Apply(pose, {s.offset.x, s.offset.y, s.z}); };
  for (std::size_t k = 0; k + 1 < sections.size(); ++k) {
    const Section& s0 = sections[k];
    const Section& s1 = sections[k + 1];
    const glm::vec3 inside = (axis(s0) + axis(s1)) * 0.5f;
    for (std::size_t i = 0; i < n; ++i) {
      const glm::vec3 a = at(s0, i), b = at(s0, i + 1), c = at(s1, i + 1), d = at(s1, i);
      TriangleOutward(a, b, c, inside);
      TriangleOutward(a, c, d, inside);
    }
  }
  // Caps: fans around each end section's centre, facing away from the neighbouring section.
  const Section& first = sections.front();
  const Section& last = sections.back();
  // With only two sections, each one is the other's reference.
  const glm::vec3 firstIn = axis(sections[1]);
  const glm::vec3 lastIn = axis(sections[sections.size() - 2]);
  for (std::size_t i = 0; i < n; ++i) {
    TriangleOutward(axis(first), at(first, i), at(first, i + 1), firstIn);
    TriangleOutward(axis(last), at(last, i), at(last, i + 1), lastIn);
  }
  return *this;
}

// Normals are recomputed from the posed positions, not copied, so merged geometry is always
// flat-shaded. Unless recolouring, a triangle takes its first vertex's colour for all three
// corners.
MeshBuilder& MeshBuilder::Merge(const Mesh& mesh, const glm::mat4& pose, bool recolor) {
  const auto& v = mesh.Vertices();
  // A negative determinant, as from scale (-1, 1, 1), reverses winding; swapping two corners below
  // turns the faces outward again.
  const bool mirror = glm::determinant(glm::mat3(pose)) < 0;
  const glm::vec4 keep = color_;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    if (!recolor) color_ = v[i].color;
    const glm::vec3 a = Apply(pose, v[i].position);
    const glm::vec3 b = Apply(pose, v[i + 1].position);
    const glm::vec3 c = Apply(pose, v[i + 2].position);
    if (mirror)
      Emit(a, c, b);
    else
      Emit(a, b, c);
  }
  // Emit reads color_, so the loop borrowed it; later shapes need the builder's own colour back.
  color_ = keep;
  return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build() {
  auto mesh = std::make_shared<Mesh>(std::move(vertices_));
  // A moved-from vector has unspecified contents, so it is reset explicitly and the builder can
  // start another mesh. The current colour carries over.
  vertices_ = {};
  return mesh;
}

// Scale acts first, then rotation, then translation. Without rotation, position (5,0,0) and scale
// 2 take (1,0,0) to (7,0,0).
glm::mat4 MeshBuilder::Pose(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = m * glm::mat4_cast(Transform::Euler(eulerDegrees));
  return glm::scale(m, scale);
}

}  // namespace starvane
