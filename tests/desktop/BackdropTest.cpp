/*
 * Checks how the sky sphere is cut into patches and how patches out of view are dropped. The first
 * test holds the patches against the index list they divide; the second sends many views through
 * MakeSkyView and PatchInView and projects the triangles of each dropped patch for comparison. The
 * two errors are not equal: a patch kept needlessly only costs drawing, while one dropped wrongly
 * would leave a hole in the sky.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/desktop/Backdrop.h"

using namespace starvane;

namespace {

struct Sky {
  std::vector<backdrop::SkyVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<backdrop::SkyPatch> patches;
  Sky() { backdrop::SkySphere(128, 64, 0.3f, vertices, indices, &patches); }
};

// The sky's projection as the renderer builds it: the view's rotation only, then the lens.
glm::mat4 ViewRotProj(float yawDeg, float pitchDeg, float rollDeg, float fovDeg, float aspect) {
  // Each turn is multiplied on the right, so a direction is turned by yaw first, then pitch, then
  // roll.
  glm::mat4 r(1.0f);
  r = glm::rotate(r, glm::radians(rollDeg), {0, 0, 1});
  r = glm::rotate(r, glm::radians(pitchDeg), {1, 0, 0});
  r = glm::rotate(r, glm::radians(yawDeg), {0, 1, 0});
  return glm::perspectiveLH_NO(glm::radians(fovDeg), aspect, 0.1f, 400.0f) * r;
}

// Turns about the y axis: a quarter turn takes +x to +z. It has to match the turn given to
// MakeSkyView, or the two sides compare different skies.
glm::vec3 Turned(const glm::vec3& d, float turn) {
  const float c = std::cos(turn), s = std::sin(turn);
  return {c * d.x - s * d.z, d.y, s * d.x + c * d.z};
}

}  // namespace

TEST(SkyPatchesTest, PatchesTileTheSphereOnceWithTheirVerticesInRange) {
  const Sky sky;
  std::uint32_t next = 0;
  std::vector<int> drawn(sky.indices.size() / 3, 0);
  for (const backdrop::SkyPatch& p : sky.patches) {
    // Each patch must start where the last one ended, which rules out gaps and overlaps in the
    // index list.
    EXPECT_EQ(p.first, next);
    next += p.count;
    for (std::uint32_t i = p.first; i < p.first + p.count; ++i) {
      EXPECT_GE(sky.indices[i], p.minVertex);
      EXPECT_LE(sky.indices[i], p.maxVertex);
      const glm::vec3& d = sky.vertices[sky.indices[i]].dir;
      // Each vertex lies within the angle spread of the patch's axis. The small allowance is for
      // rounding.
      EXPECT_GE(glm::dot(d, p.axis), std::cos(p.spread) - 1e-5f);
    }
  }
  EXPECT_EQ(next, sky.indices.size());
  EXPECT_EQ(sky.patches.size(), 32u * 16u);
}

// Every direction a triangle of a dropped patch spans is off screen, for views all round the sky.
TEST(SkyPatchesTest, NoPatchInViewIsDroppedAndANarrowViewDrawsFewTriangles) {
  const Sky sky;
  struct View {
    float yaw, pitch, roll, fov, aspect, turn;
  };
  std::vector<View> views = {{0, 8, 0, 23, 16.0f / 9.0f, 0}, {0, 20, 0, 62, 9.0f / 16.0f, 1.3f},
                             {180, -89, 0, 40, 1.0f, 2.0f},  {90, 89, 30, 60, 1.5f, 5.9f},
                             {33, 45, -12, 90, 2.4f, 3.1f},  {270, 0, 180, 30, 0.5f, 0.7f}};
  // Spreads 40 repeatable views: k = 1 gives yaw 37, pitch -66, roll -34, a lens of 35 degrees,
  // aspect 1 and turn 0.41.
  for (int k = 0; k < 40; ++k)
    views.push_back({static_cast<float>(k * 37 % 360), static_cast<float>(k * 23 % 178) - 89.0f,
                     static_cast<float>(k * 11 % 90) - 45.0f, 20.0f + static_cast<float>(k % 5) * 15.0f,
                     0.5f + static_cast<float>(k % 4) * 0.5f, static_cast<float>(k) * 0.41f});
  for (const View& v : views) {
    const glm::mat4 m = ViewRotProj(v.yaw, v.pitch, v.roll, v.fov, v.aspect);
    const backdrop::SkyView view = backdrop::MakeSkyView(m, v.turn);
    std::size_t kept = 0;
    for (const backdrop::SkyPatch& p : sky.patches) {
      if (backdrop::PatchInView(p, view)) {
        kept += p.count / 3;
        continue;
      }
      // Points inside each triangle of a dropped patch (corners and the centre) stay off screen.
      for (std::uint32_t i = p.first; i < p.first + p.count; i += 3) {
        const glm::vec3 a = sky.vertices[sky.indices[i]].dir, b = sky.vertices[sky.indices[i + 1]].dir,
                        c = sky.vertices[sky.indices[i + 2]].dir;
        for (const glm::vec3& d : {a, b, c, (a + b + c) / 3.0f}) {
          const glm::vec4 clip = m * glm::vec4(Turned(d, v.turn), 0.0f);
          // On screen means in front of the eye and inside the frame both ways; depth plays no
          // part for the sky.
          const bool onScreen = clip.w > 0 && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w;
          ASSERT_FALSE(onScreen) << "yaw " << v.yaw << " pitch " << v.pitch << " fov " << v.fov;
        }
      }
    }
    EXPECT_GT(kept, 0u);
    // The chase view of a landscape run: a narrow lens sees a small part of the sphere.
    if (v.fov < 25 && std::abs(v.pitch) < 60) {
      // Less than a tenth of all triangles may remain.
      EXPECT_LT(kept * 10, sky.indices.size() / 3) << kept;
    }
  }
}
