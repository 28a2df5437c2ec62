#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/core/Transform.h"

namespace starvane {
namespace {
// In enable order: the main camera is the first.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera* Camera::Main() {
  auto& c = Cameras();
  return c.empty() ? nullptr : c.front();
}

void Camera::OnEnable() {
  auto& c = Cameras();
  if (std::find(c.begin(), c.end(), this) == c.end()) c.push_back(this);
}

void Camera::OnDisable() {
  auto& c = Cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const glm::vec3 eye = t.Position();
  // World axes are left-handed (x right, y up, z forward), so the view is too.
  return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  const glm::mat4 p =
      glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearClipPlane, farClipPlane);
  if (lensShift == glm::vec2(0.0f)) return p;
  // A viewport fraction is two units of normalised device coordinates.
  return glm::translate(glm::mat4(1.0f), glm::vec3(2.0f * lensShift, 0.0f)) * p;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world, float aspect) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix(aspect) * view;
  if (clip.w == 0) return {0.5f, 0.5f, view.z};
  return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z};
}

}  // namespace starvane
