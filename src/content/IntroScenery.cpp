/*
 * Builds the backdrop of the title as one tree of objects under a single root. BuildIntroScenery
 * creates the root, the hero ship, the rocks and the crossing ships, and gives each rock and
 * crossing ship its own IntroDrift. Every frame the root is moved to follow the main camera, while
 * the drifting objects move in the root's local space, so the two motions add up without
 * disturbing each other.
 */
#include "content/IntroScenery.h"

#include <glm/gtc/quaternion.hpp>

#include "content/Effects.h"
#include "content/Look.h"
#include "content/Meshes.h"
#include "content/Showcase.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace starvane::content {
namespace {

// Rocks of the stream: where they start, their size and their drift towards the camera.
struct RockSpot {
  glm::vec3 at;
  float scale;
  // Given as a positive number; BuildIntroScenery negates it, because towards the camera is -z
  // here.
  float speed;
};
constexpr RockSpot kRocks[] = {
    {{-1.9f, 0.9f, 2.0f}, 0.35f, 1.4f}, {{2.1f, -0.4f, 2.6f}, 0.45f, 1.4f},  {{-1.2f, -1.1f, 1.0f}, 0.55f, 1.4f},
    {{3.4f, 1.6f, 9.0f}, 0.5f, 1.4f},   {{-3.8f, -0.6f, 12.0f}, 0.7f, 1.4f}, {{1.0f, 2.2f, 15.0f}, 0.6f, 1.4f},
    {{-2.6f, 2.0f, 6.5f}, 0.3f, 1.4f},  {{4.2f, -1.8f, 5.0f}, 0.4f, 1.4f},
};

// Ships crossing behind the hero: their lane (depth and height), direction and speed.
struct Crossing {
  int enemy;  // an enemy model, or -1 for a player's ship
  glm::vec3 at;
  float speed;  // along x, signed
};
constexpr Crossing kCrossings[] = {
    {0, {-6.0f, 1.5f, 8.0f}, 2.6f},
    {-1, {5.0f, 0.9f, 6.0f}, -3.2f},
    {1, {-1.0f, 2.3f, 11.0f}, 2.0f},
};

void AddCrossing(GameObject* scenery, const Crossing& c) {
  Engine& e = Engine::Get();
  GameObject* ship = e.CreateObject("Crossing", &scenery->GetTransform());
  ship->GetTransform().SetLocalPosition(c.at);
  // The models face +z: turned to fly along x, nosing down a little as if on patrol.
  ship->GetTransform().SetLocalEulerAngles({6, c.speed > 0 ? 90.0f : -90.0f, c.speed > 0 ? -10.0f : 10.0f});
  // The scale sits on a child, so it resizes the hull but not the exhaust or its offset.
  GameObject* model = e.CreateObject("Model", &ship->GetTransform());
  model->GetTransform().SetLocalScale(glm::vec3(c.enemy >= 0 ? 1.1f : 0.9f));
  if (c.enemy >= 0)
    model->AddComponent<MeshRenderer>(meshes::EnemyShip(c.enemy), meshes::Trimmed(1.8f));
  else
    model->AddComponent<MeshRenderer>(PlayerShipMesh(), meshes::PlayerHull());
  const glm::vec4 hot = c.enemy >= 0 ? glm::vec4(1.0f, 0.4f, 0.8f, 0.9f) : glm::vec4(0.6f, 0.95f, 1.0f, 0.9f);
  GameObject* exhaust = e.CreateObject("Exhaust", &ship->GetTransform());
  exhaust->GetTransform().SetLocalPosition({0, 0, -0.3f});
  exhaust->GetTransform().SetLocalEulerAngles({0, 180, 0});
  exhaust->AddComponent<ParticleSystem>(ExhaustSettings(hot, {glm::vec3(hot) * 0.4f, 0.0f}, 40));
  // The drift moves the ship in its parent's space, so the ship's own yaw and roll don't bend the
  // path.
  IntroDrift* drift = ship->AddComponent<IntroDrift>();
  drift->velocity = {c.speed, 0, 0};
  // Only x changes for a crossing ship: at speed 2.6 it covers the 16 units in about 6.2 seconds,
  // then reappears at the other side.
  drift->boxMin = {-8, -3, -3};
  drift->boxMax = {8, 4, 18};
}

}  // namespace

void IntroScenery::OnEnable() { Place(); }

void IntroScenery::Update() { Place(); }

void IntroScenery::Place() {
  const Camera* cam = Camera::Main();
  // Without a main camera the scenery stays where it is, and the next Update tries again.
  if (!cam) return;
  const Transform& eye = cam->GetTransform();
  const glm::quat rot = eye.Rotation();
  const glm::vec3 forward = rot * glm::vec3(0, 0, 1);
  const glm::vec3 up = rot * glm::vec3(0, 1, 0);
  GetTransform().SetPosition(eye.Position() + forward * distance - up * drop);
  // Sharing the camera's rotation keeps local +z pointing away from the viewer, which the rocks'
  // drift relies on.
  GetTransform().SetRotation(rot);
}

void IntroDrift::Update() {
  Transform& t = GetTransform();
  glm::vec3 p = t.LocalPosition() + velocity * Time::DeltaTime();
  for (int i = 0; i < 3; ++i) {
    const float span = boxMax[i] - boxMin[i];
    if (span <= 0) continue;
    // Shifting by the whole span keeps the overshoot, so the flow stays even: with the default
    // box, z = -3.02 becomes 17.98.
    if (p[i] < boxMin[i]) p[i] += span;
    if (p[i] > boxMax[i]) p[i] -= span;
  }
  t.SetLocalPosition(p);
}

GameObject* BuildIntroScenery() {
  Engine& e = Engine::Get();
  GameObject* scenery = e.CreateObject("IntroScenery");
  scenery->AddComponent<IntroScenery>();
  GameObject* ship = e.CreateObject("Ship", &scenery->GetTransform());
  ship->GetTransform().SetLocalPosition({0, 0.15f, 0});
  ship->GetTransform().SetLocalEulerAngles({-12, 150, 0});
  ship->GetTransform().SetLocalScale(glm::vec3(1.6f));
  ship->AddComponent<MeshRenderer>(PlayerShipMesh(), Material::Lit({1, 1, 1}, {1.7f, 1.7f, 1.7f}));
  ship->AddComponent<Spin>()->degreesPerSecond = {0, 14, 0};
  Bob* bob = ship->AddComponent<Bob>();
  bob->amplitude = 0.06f;
  bob->rate = 1.6f;
  int variant = 0;
  for (const RockSpot& r : kRocks) {
    GameObject* rock = e.CreateObject("Rock", &scenery->GetTransform());
    rock->GetTransform().SetLocalPosition(r.at);
    rock->GetTransform().SetLocalScale(glm::vec3(r.scale));
    rock->AddComponent<MeshRenderer>(RockMesh(variant % 3), Material::Lit({1, 1, 1}, {1, 1, 1}));
    // Rocks 0, 3 and 6 share a mesh, but tumble about x at 6, 15 and 24 degrees per second, so
    // they don't look alike.
    rock->AddComponent<Spin>()->degreesPerSecond = {6.0f + 3.0f * static_cast<float>(variant), 9.0f, 4.0f};
    rock->AddComponent<IntroDrift>()->velocity = {0, 0, -r.speed};
    ++variant;
  }
  for (const Crossing& c : kCrossings) AddCrossing(scenery, c);
  return scenery;
}

}  // namespace starvane::content
