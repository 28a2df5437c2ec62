#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace starvane::backdrop {

/// Nebula density in a direction: r and g the two tints' clouds, b dark dust, each 0 to 1.
glm::vec3 NebulaDensity(const glm::vec3& direction, float seed);

/// One star: direction (xyz) and depth layer (w: 0 far, 1, 2 near); tint (rgb) and size (w, pixels).
struct Star {
  glm::vec4 dirLayer;
  glm::vec4 colorSize;
};

/// Corner of the sky sphere: unit direction and the nebula density there. The clouds are soft, so
/// colours interpolated between vertices look the same as a texture and cost no texture fetch.
struct SkyVertex {
  glm::vec3 dir;
  glm::vec3 density;
};

/// A block of the sky sphere's grid: its triangles are indices [first, first + count), its
/// vertices lie in [minVertex, maxVertex], and every one of them is within `spread` radians of `axis`.
struct SkyPatch {
  std::uint32_t first = 0, count = 0;
  std::uint32_t minVertex = 0, maxVertex = 0;
  glm::vec3 axis{0.0f, 0.0f, 1.0f};
  float spread = 0;
};

/// The sky sphere's patches are blocks of this many grid cells a side.
inline constexpr int kSkyPatchCells = 4;

/// A unit sphere seen from the inside: vertices and triangle indices, the indices grouped into
/// patches (when asked for) so that only the part of the sky in view is drawn.
void SkySphere(int longitudes, int latitudes, float seed, std::vector<SkyVertex>& vertices,
               std::vector<std::uint32_t>& indices, std::vector<SkyPatch>* patches = nullptr);

/// The screen's edges as planes through the eye, in the sky's own (unturned) directions: made once
/// per frame from `viewRotProj` (rotation and projection only) and the sky's `turn` about the
/// vertical axis.
struct SkyView {
  glm::vec3 planes[5];  ///< left, right, bottom, top, front; inside where dot(plane, dir) >= 0
};
SkyView MakeSkyView(const glm::mat4& viewRotProj, float turn);

/// Whether any of a patch can reach the screen. Never false for a patch in view.
bool PatchInView(const SkyPatch& patch, const SkyView& view);

/// A deterministic starfield of `count` stars in three depth layers.
std::vector<Star> Starfield(int count, std::uint32_t seed);

}  // namespace starvane::backdrop
