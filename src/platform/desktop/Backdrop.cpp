/*
 * Builds the data for a space backdrop: a sphere mesh with cloud densities baked into its
 * vertices, and a list of stars. Layered lattice noise gives the densities, which SkySphere
 * samples once per vertex while it groups the triangles into patches, each with a bounding cone.
 * For culling, MakeSkyView turns a camera matrix into planes, and PatchInView tests a patch's cone
 * against them. Nothing is kept between calls, so the same arguments give the same sky.
 */
#include "platform/desktop/Backdrop.h"

#include <algorithm>
#include <cmath>

namespace starvane::backdrop {
namespace {
constexpr float kPi = 3.14159265358979f;

// Unsigned arithmetic lets the products wrap and makes negative cell coordinates valid input.
// Keeping 24 bits means that the integer fits a float exactly; the result runs from 0 to 1, both
// included.
float Hash(int x, int y, int z, int s) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(z) * 2147483647u + static_cast<std::uint32_t>(s) * 144665u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Blends the hashes of the eight corners of the unit cell round p. The curve u has zero slope at
// both ends of a cell, so neighbouring cells join without a crease.
float ValueNoise(glm::vec3 p, int s) {
  const glm::vec3 f = glm::floor(p);
  const glm::vec3 t = p - f;
  const glm::vec3 u = t * t * (3.0f - 2.0f * t);
  const int x = static_cast<int>(f.x), y = static_cast<int>(f.y), z = static_cast<int>(f.z);
  auto h = [&](int dx, int dy, int dz) { return Hash(x + dx, y + dy, z + dz, s); };
  const float a = glm::mix(glm::mix(h(0, 0, 0), h(1, 0, 0), u.x), glm::mix(h(0, 1, 0), h(1, 1, 0), u.x), u.y);
  const float b = glm::mix(glm::mix(h(0, 0, 1), h(1, 0, 1), u.x), glm::mix(h(0, 1, 1), h(1, 1, 1), u.x), u.y);
  return glm::mix(a, b, u.z);
}

// Adds noise of falling weight and rising frequency. Dividing by the summed weights keeps the
// result within 0 to 1: three octaves weigh 0.5, 0.25 and 0.125, so the sum is divided by 0.875.
// `octaves` must be at least 1, or the division is 0/0.
float Fbm(glm::vec3 p, int s, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(p, s + i * 17) * amp;
    norm += amp;
    // The offset keeps the octaves' lattices from lining up at the origin.
    p = p * 2.03f + glm::vec3(1.7f, 9.2f, 3.1f);
    amp *= 0.5f;
  }
  return sum / norm;
}

}  // namespace

glm::vec3 NebulaDensity(const glm::vec3& d, float seed) {
  const int s = static_cast<int>(seed * 101.0f);
  // Longitude jumps from pi to -pi behind the viewer, but the band uses sin(2 * lon), which agrees
  // on both sides. The noise samples the direction itself, so it has no seam either.
  const float lon = std::atan2(d.x, d.z);
  // Clouds gather in a wavy band across the sky, as in a galactic plane.
  const float bandY = 0.18f * std::sin(lon * 2.0f + seed) + 0.1f;
  const float band = std::exp(-(d.y - bandY) * (d.y - bandY) * 5.0f);
  const float warp = Fbm(d * 1.5f, s + 5, 3);
  const float a = Fbm(d * 2.2f + glm::vec3(warp * 1.4f), s, 5);
  const float b = Fbm(d * 3.1f + glm::vec3(4.0f, warp, 1.0f), s + 31, 5);
  const float dust = Fbm(d * 6.0f + glm::vec3(warp), s + 77, 4);
  // Noise below 0.38 gives no cloud, and from about 0.83 the clamp is full. This tint keeps a
  // quarter of its strength far from the band, while the second tint and the dust fade out there.
  const float ca = std::pow(std::clamp((a - 0.38f) * 2.2f, 0.0f, 1.0f), 1.6f) * (0.25f + 0.75f * band);
  const float cb = std::pow(std::clamp((b - 0.45f) * 2.4f, 0.0f, 1.0f), 1.8f) * band;
  const float dd = std::clamp((dust - 0.5f) * 3.0f, 0.0f, 1.0f) * band;
  return {ca, cb, dd};
}

void SkySphere(int longitudes, int latitudes, float seed, std::vector<SkyVertex>& vertices,
               std::vector<std::uint32_t>& indices, std::vector<SkyPatch>* patches) {
  vertices.clear();
  indices.clear();
  if (patches) patches->clear();
  for (int j = 0; j <= latitudes; ++j) {
    const float lat = static_cast<float>(j) / static_cast<float>(latitudes) * kPi - kPi / 2;
    // The last column repeats the first one's directions, so a row has longitudes + 1 vertices and
    // the cells at the seam need no wrapped index.
    for (int i = 0; i <= longitudes; ++i) {
      const float lon = static_cast<float>(i) / static_cast<float>(longitudes) * 2 * kPi - kPi;
      const glm::vec3 d(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
      vertices.push_back({d, NebulaDensity(d, seed)});
    }
  }
  // Cells block by block, so that each block's triangles are one run of indices.
  const auto row = static_cast<std::uint32_t>(longitudes + 1);
  for (int pj = 0; pj < latitudes; pj += kSkyPatchCells)
    for (int pi = 0; pi < longitudes; pi += kSkyPatchCells) {
      const int j1 = std::min(latitudes, pj + kSkyPatchCells), i1 = std::min(longitudes, pi + kSkyPatchCells);
      SkyPatch patch;
      patch.first = static_cast<std::uint32_t>(indices.size());
      for (int j = pj; j < j1; ++j)
        for (int i = pi; i < i1; ++i) {
          const std::uint32_t a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
          indices.insert(indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
        }
      patch.count = static_cast<std::uint32_t>(indices.size()) - patch.first;
      // Vertices are stored row by row, so the block's first corner has its lowest index and the
      // opposite corner its highest. Indices between them may belong to neighbouring blocks.
      patch.minVertex = static_cast<std::uint32_t>(pj) * row + static_cast<std::uint32_t>(pi);
      patch.maxVertex = static_cast<std::uint32_t>(j1) * row + static_cast<std::uint32_t>(i1);
      if (!patches) continue;
      glm::vec3 sum(0.0f);
      for (int j = pj; j <= j1; ++j)
        for (int i = pi; i <= i1; ++i) sum += vertices[static_cast<std::size_t>(j) * row + i].dir;
      // The spread below is measured from whichever axis is chosen, so the fallback still gives a
      // cone that holds the block.
      patch.axis = glm::length(sum) > 1e-6f ? glm::normalize(sum) : glm::vec3(0, 1, 0);
      float minCos = 1.0f;
      for (int j = pj; j <= j1; ++j)
        for (int i = pi; i <= i1; ++i)
          minCos = std::min(minCos, glm::dot(patch.axis, vertices[static_cast<std::size_t>(j) * row + i].dir));
      // Rounding can push a dot product just past 1, where acos would give NaN.
      patch.spread = std::acos(std::clamp(minCos, -1.0f, 1.0f));
      patches->push_back(patch);
    }
}

SkyView MakeSkyView(const glm::mat4& viewRotProj, float turn) {
  // The sky is drawn turned by `turn`; turning the planes back instead tests the patches as stored.
  const float c = std::cos(turn), s = std::sin(turn);
  const glm::mat4 t = glm::transpose(viewRotProj);
  // A direction is inside the screen when -w <= x <= w and -w <= y <= w in clip space. Each bound
  // is a sum or difference of matrix rows: w + x >= 0 is the left edge.
  const glm::vec3 x(t[0]), y(t[1]), w(t[3]);
  SkyView v;
  const glm::vec3 planes[5] = {w + x, w - x, w + y, w - y, w};
  for (int i = 0; i < 5; ++i) {
    const glm::vec3& p = planes[i];
    // dot(p, R d) = dot(R^T p, d), R the turn about y.
    const glm::vec3 q(c * p.x + s * p.z, p.y, -s * p.x + c * p.z);
    const float len = glm::length(q);
    // A degenerate plane becomes zero; its dot product is then 0, above PatchInView's negative
    // limit, so it rejects nothing.
    v.planes[i] = len > 1e-8f ? q / len : glm::vec3(0.0f);
  }
  return v;
}

bool PatchInView(const SkyPatch& patch, const SkyView& view) {
  // The triangles span the cone of their vertices, and each edge of the screen is a plane through
  // the eye: a patch whose cone lies wholly behind one of them cannot be seen.
  if (patch.spread >= kPi / 2) return true;
  // A small margin for rounding: the test may keep a patch just out of view, never drop one in it.
  const float limit = -(std::sin(patch.spread) + 1e-3f);
  // A cone is wholly behind a plane when its axis is more than 90 degrees plus the spread from the
  // normal, so the dot product is below -sin(spread). With a spread of 0.1 the limit is about
  // -0.101.
  for (const glm::vec3& plane : view.planes)
    if (glm::dot(plane, patch.axis) < limit) return false;
  return true;
}

std::vector<Star> Starfield(int count, std::uint32_t seed) {
  std::vector<Star> stars;
  stars.reserve(static_cast<std::size_t>(std::max(count, 0)));
  // A zero state would stay zero under the shifts below; the added 1 keeps seed 0 from starting
  // there.
  std::uint32_t st = seed * 2654435761u + 1;
  auto next = [&] {
    st ^= st << 13;
    st ^= st >> 17;
    st ^= st << 5;
    return static_cast<float>(st & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
  };
  // Each star takes six numbers in a fixed order, so an extra draw would change the stars after
  // it. The count doesn't affect the sequence: a shorter list is the start of a longer one.
  for (int i = 0; i < count; ++i) {
    // Uniform height plus uniform angle spreads points evenly over a sphere; a uniform latitude
    // would crowd the poles.
    const float z = next() * 2 - 1;
    const float a = next() * 2 * kPi;
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    const float roll = next();
    // About 60% of the stars fall in layer 0, 30% in layer 1 and 10% in layer 2, mixed throughout
    // the list.
    const int layer = roll < 0.6f ? 0 : (roll < 0.9f ? 1 : 2);
    const float bright = (layer == 0 ? 0.35f : layer == 1 ? 0.6f : 0.95f) * (0.6f + 0.4f * next());
    // Mostly white, some blue-white and a few warm stars.
    const float hue = next();
    glm::vec3 tint =
        hue < 0.65f ? glm::vec3(1.0f) : (hue < 0.9f ? glm::vec3(0.7f, 0.82f, 1.0f) : glm::vec3(1.0f, 0.85f, 0.65f));
    const float size = layer == 0 ? 1.6f : (layer == 1 ? 2.3f : 3.2f);
    stars.push_back({glm::vec4(r * std::cos(a), z, r * std::sin(a), static_cast<float>(layer)),
                     glm::vec4(tint * bright, size * (0.8f + 0.4f * next()))});
  }
  return stars;
}

}  // namespace starvane::backdrop
