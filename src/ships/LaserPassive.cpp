/*
 * Casts a ray each frame and sets the far end of the line to the distance of the first collider,
 * or to full length when the ray meets nothing. A collider at distance 12 puts the end at (0, 0,
 * 12).
 */
#include "ships/LaserPassive.h"

#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "ships/ShootObject.h"

namespace starvane {
namespace {

constexpr std::uint32_t kDefaultRaycastLayers = Physics::kAllLayers & ~(1u << 2);
constexpr float kUnblockedLength = 100;

}  // namespace

void LaserPassive::Awake() { obj = GetGameObject()->GetComponentInParent<ShootObject>(); }

void LaserPassive::Start() { lr = GetComponent<LineRenderer>(); }

void LaserPassive::Update() {
  const Transform& t = GetTransform();
  RaycastHit hit;
  const bool blocked = Physics::Raycast(t.Position(), t.Forward(), hit, 0, kDefaultRaycastLayers) && hit.collider;
  if (LineRenderer* line = lr.Get()) line->SetPosition(1, glm::vec3(0, 0, blocked ? hit.distance : kUnblockedLength));
}

}  // namespace starvane
