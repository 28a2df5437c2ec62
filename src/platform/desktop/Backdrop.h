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

/// A unit sphere seen from the inside: vertices and triangle indices.
void SkySphere(int longitudes, int latitudes, float seed, std::vector<SkyVertex>& vertices,
               std::vector<std::uint32_t>& indices);

/// A deterministic starfield of `count` stars in three depth layers.
std::vector<Star> Starfield(int count, std::uint32_t seed);

}  // namespace starvane::backdrop
