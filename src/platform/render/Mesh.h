#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace starvane {

/// One corner of a flat-shaded triangle. `color.rgb` tints the material's base and emissive colours
/// and `color.a` weighs the emissive part, so one mesh carries a dark body (a = 0) and bright trim
/// (a = 1) in several colours.
struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec4 color{1.0f};
};

/// An immutable flat-shaded triangle mesh: three vertices per triangle, each carrying its face normal.
class Mesh {
 public:
  /// Takes the vertices (a multiple of three) and computes the bounds.
  explicit Mesh(std::vector<MeshVertex> vertices);
  /// All vertices, three per triangle.
  const std::vector<MeshVertex>& Vertices() const { return vertices_; }
  /// Number of triangles.
  std::size_t TriangleCount() const { return vertices_.size() / 3; }
  /// Centre of the bounding sphere in local space.
  const glm::vec3& BoundsCenter() const { return center_; }
  /// Radius of the bounding sphere in local space.
  float BoundsRadius() const { return radius_; }
  /// Minimum corner of the local bounding box.
  const glm::vec3& BoundsMin() const { return min_; }
  /// Maximum corner of the local bounding box.
  const glm::vec3& BoundsMax() const { return max_; }
  /// A process-wide unique id (renderers cache GPU buffers by it).
  std::uint32_t Id() const { return id_; }

 private:
  std::vector<MeshVertex> vertices_;
  glm::vec3 center_{0.0f};
  glm::vec3 min_{0.0f};
  glm::vec3 max_{0.0f};
  float radius_ = 0;
  std::uint32_t id_;
};

/// Shared, immutable mesh data; many renderers may draw one mesh.
using MeshHandle = std::shared_ptr<const Mesh>;

/// Builds flat-shaded meshes from procedural primitives. Every primitive is placed by a transform
/// matrix and coloured with the current colour (see MeshVertex). Closed primitives come out with
/// outward-facing, counter-clockwise triangles.
class MeshBuilder {
 public:
  /// Sets the colour of the triangles added next (rgb tint, a = emissive weight).
  MeshBuilder& SetColor(const glm::vec4& color) {
    color_ = color;
    return *this;
  }
  /// The current colour.
  const glm::vec4& Color() const { return color_; }

  /// One triangle, counter-clockwise seen from its front.
  MeshBuilder& Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  /// One triangle, turned so that its front faces away from `inside`.
  MeshBuilder& TriangleOutward(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside);
  /// A quad a-b-c-d, counter-clockwise seen from its front.
  MeshBuilder& Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);

  /// A box of full edge lengths `size`, centred on the origin.
  MeshBuilder& Box(const glm::vec3& size, const glm::mat4& pose = glm::mat4(1.0f));
  /// A low-poly sphere (icosahedron subdivided `detail` times, 0 to 3).
  MeshBuilder& Sphere(float radius, int detail = 1, const glm::mat4& pose = glm::mat4(1.0f));
  /// A cone along +y: base circle at y = 0, apex at y = height.
  MeshBuilder& Cone(float radius, float height, int segments = 8, const glm::mat4& pose = glm::mat4(1.0f));
  /// A cylinder along y from -height/2 to +height/2 (different end radii make a frustum).
  MeshBuilder& Cylinder(float radius, float height, int segments = 8, const glm::mat4& pose = glm::mat4(1.0f),
                        float topRadius = -1.0f);
  /// A torus in the xz plane around the y axis.
  MeshBuilder& Torus(float majorRadius, float minorRadius, int majorSegments = 16, int minorSegments = 6,
                     const glm::mat4& pose = glm::mat4(1.0f));
  /// Cross-section of a hull: a ring of points in x/y placed at `z`, scaled and shifted.
  struct Section {
    float z = 0;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
  };
  /// A closed hull along z through the sections (same ring, at least 3 points, counter-clockwise in
  /// x/y), with flat caps at both ends.
  MeshBuilder& Hull(const std::vector<glm::vec2>& ring, const std::vector<Section>& sections,
                    const glm::mat4& pose = glm::mat4(1.0f));
  /// Appends another mesh under a transform; with `recolor` its vertices take the current colour.
  MeshBuilder& Merge(const Mesh& mesh, const glm::mat4& pose = glm::mat4(1.0f), bool recolor = false);

  /// Number of triangles so far.
  std::size_t TriangleCount() const { return vertices_.size() / 3; }
  /// Finishes the mesh (the builder is empty afterwards).
  std::shared_ptr<Mesh> Build();

  /// A transform matrix from a position, angles in degrees (z, x, y order) and a scale.
  static glm::mat4 Pose(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0.0f),
                        const glm::vec3& scale = glm::vec3(1.0f));

 private:
  void Emit(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  std::vector<MeshVertex> vertices_;
  glm::vec4 color_{1.0f};
};

}  // namespace starvane
