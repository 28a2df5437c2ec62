/*
 * Poses its object from the main camera's position and rotation, once when enabled and again in
 * each update.
 */
#include "content/IntroScenery.h"

#include "platform/render/Camera.h"

namespace starvane::content {

void IntroScenery::OnEnable() { Place(); }

void IntroScenery::Update() { Place(); }

void IntroScenery::Place() {
  const Camera* cam = Camera::Main();
  // Without a main camera the object keeps its last pose.
  if (!cam) return;
  const Transform& eye = cam->GetTransform();
  const glm::quat rot = eye.Rotation();
  const glm::vec3 forward = rot * glm::vec3(0, 0, 1);
  const glm::vec3 up = rot * glm::vec3(0, 1, 0);
  GetTransform().SetPosition(eye.Position() + forward * distance - up * drop);
  GetTransform().SetRotation(rot);
}

}  // namespace starvane::content
