#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace starvane {

/// A perspective camera looking along its object's +z. The first enabled camera is the main camera.
class Camera final : public Component {
  STARVANE_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;                                ///< vertical field of view in degrees
  float nearClipPlane = 0.1f;                               ///< nearest visible distance
  float farClipPlane = 400.0f;                              ///< farthest visible distance
  glm::vec4 backgroundColor{0.027f, 0.043f, 0.094f, 1.0f};  ///< clear colour behind the backdrop (#070B18)
  bool drawBackdrop = true;                                 ///< draw the nebula and starfield behind the scene
  /// Moves the picture on the screen without turning the camera, in viewport fractions (x 0.1: a
  /// tenth of the width to the right), so a view can be centred beside a panel.
  glm::vec2 lensShift{0.0f};

  /// The main camera (first enabled camera), or nullptr.
  static Camera* Main();

  /// World to view space (left-handed like the world: the view looks down +z).
  glm::mat4 ViewMatrix() const;
  /// View to clip space for an aspect ratio (width / height).
  glm::mat4 ProjectionMatrix(float aspect) const;
  /// A world point in viewport coordinates: x, y from 0 (left, bottom) to 1, z the distance in front.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world, float aspect) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace starvane
