#pragma once
#include <glm/glm.hpp>

#include "platform/core/Engine.h"

namespace starvane::content {

/// Keeps the intro's scenery in front of the main camera wherever the hangar camera stands, so the
/// title has something to float over.
class IntroScenery final : public Component {
  STARVANE_COMPONENT(IntroScenery)

 public:
  float distance = 5.0f;  ///< units in front of the camera
  float drop = 0.6f;      ///< units below the camera's line of sight
  void OnEnable() override;
  void Update() override;

 private:
  void Place();
};

/// Moves its object through the intro's scenery at a steady velocity and wraps it round a box, so
/// rocks stream past the title (near ones sweep by, far ones crawl: parallax) and ships cross it.
class IntroDrift final : public Component {
  STARVANE_COMPONENT(IntroDrift)

 public:
  glm::vec3 velocity{0, 0, -1};  ///< local units per second
  glm::vec3 boxMin{-6, -3, -3};  ///< the box it wraps round, in the scenery's space
  glm::vec3 boxMax{6, 3, 18};
  void Update() override;
};

/// The title's scenery: the hero ship turning, rocks streaming past at several depths, and ships
/// of both sides crossing far behind. Returns the scenery's root (an IntroScenery).
GameObject* BuildIntroScenery();

}  // namespace starvane::content
