#pragma once
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/render/Mesh.h"

namespace starvane::content {

// Building blocks shared by the content meshes and the showcase.

/// Mirrors a pose across the x = 0 plane (the other wing of a symmetric ship).
inline glm::mat4 MirrorX(const glm::mat4& m) { return glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * m; }

/// A thin box from a to e (trim along an edge).
inline void Bar(MeshBuilder& b, glm::vec3 a, glm::vec3 e, float width, float height) {
  const glm::vec3 d = e - a;
  const float len = glm::length(d);
  const float yaw = std::atan2(d.x, d.z);
  const float pitch = -std::asin(glm::clamp(d.y / std::max(len, 1e-6f), -1.0f, 1.0f));
  glm::mat4 m = glm::translate(glm::mat4(1.0f), (a + e) * 0.5f);
  m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
  m = glm::rotate(m, pitch, glm::vec3(1, 0, 0));
  b.Box({width, height, len}, m);
}

/// A flat plate from an outline in the xz plane (need not be centred), `thickness` in y.
inline void Plate(MeshBuilder& b, std::vector<glm::vec2> outline, float thickness,
                  const glm::mat4& pose = glm::mat4(1.0f)) {
  glm::vec2 c(0.0f);
  for (const auto& p : outline) c += p;
  c /= static_cast<float>(outline.size());
  for (auto& p : outline) p -= c;
  // The hull's ring must run counter-clockwise in its own x/y, which is x/z here seen from below.
  float area = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    area += p.x * q.y - q.x * p.y;
  }
  if (area < 0) std::reverse(outline.begin(), outline.end());
  // Ring space (u, v, w) -> model (u, w, v): the ring lies in xz and the extrusion runs along y.
  glm::mat4 m(1.0f);
  m[1] = glm::vec4(0, 0, 1, 0);
  m[2] = glm::vec4(0, 1, 0, 0);
  m[3] = glm::vec4(c.x, 0, c.y, 1);
  b.Hull(outline,
         {{-thickness * 0.5f, glm::vec2(1.0f), glm::vec2(0.0f)}, {thickness * 0.5f, glm::vec2(1.0f), glm::vec2(0.0f)}},
         pose * m);
}

}  // namespace starvane::content
