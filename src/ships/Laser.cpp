#include "ships/Laser.h"

#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/ShootObject.h"

namespace starvane {
namespace {

constexpr std::uint32_t kDefaultRaycastLayers = Physics::kAllLayers & ~(1u << 2);
constexpr float kUnblockedLength = 100;
// The line hits once per frame; each hit carries its frame's share of a 60 fps frame, so the beam
// burns as much per second on a 30 fps phone as on a 120 fps monitor.
constexpr float kReferenceFrameRate = 60;

}  // namespace

void Laser::Awake() { obj = GetGameObject()->GetComponentInParent<ShootObject>(); }

void Laser::Start() { lr = GetComponent<LineRenderer>(); }

void Laser::Update() {
  const Transform& t = GetTransform();
  RaycastHit hit;
  LineRenderer* line = lr.Get();
  if (!Physics::Raycast(t.Position(), t.Forward(), hit, 0, kDefaultRaycastLayers) || !hit.collider) {
    if (line) line->SetPosition(1, glm::vec3(0, 0, kUnblockedLength));
    return;
  }
  GameObject* other = hit.collider->GetGameObject();
  if (!other->GetComponent<FriendlyEntity>() && !other->GetComponent<EnemyEntity>()) return;
  if (line) line->SetPosition(1, glm::vec3(0, 0, hit.distance));
  if (ShootObject* beam = obj.Get()) beam->HitCheck(*hit.collider, Time::DeltaTime() * kReferenceFrameRate);
}

}  // namespace starvane
