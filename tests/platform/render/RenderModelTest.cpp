/*
 * Checks mesh building, particles, quality levels, the camera and the gathering of a frame's
 * render list by reading plain vertex, particle and list data instead of pixels. The mesh tests
 * need no engine. The particle and list tests get a fresh Engine per test from their fixtures and
 * advance it in fixed steps of 1/60 s, so ages and positions can be worked out by hand. The list
 * tests place objects, pass the engine to the builder and inspect the list it fills. The quality
 * level is reached through static calls and is shared state, which constructing an Engine sets
 * back to the default.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderList.h"

using namespace starvane;

namespace {

// Sum of area-weighted normals: zero for a closed surface whose faces all point outward or all inward.
glm::vec3 NormalSum(const Mesh& m) {
  // The cross product of two edges has twice the triangle's area as its length, hence the factor
  // 0.5. Vertices are not shared between faces, so each run of three is one triangle. One missing
  // or flipped face leaves a remainder in the sum.
  glm::vec3 sum(0.0f);
  const auto& v = m.Vertices();
  for (std::size_t i = 0; i < v.size(); i += 3)
    sum += glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position) * 0.5f;
  return sum;
}

// Every face normal is unit length, matches the winding, and points away from `inside(face centre)`.
void ExpectOutward(const Mesh& m, const std::function<glm::vec3(glm::vec3)>& inside) {
  const auto& v = m.Vertices();
  // The loop reads i + 1 and i + 2, so a partial last triangle has to stop the helper here. ASSERT
  // returns from this function only; the calling test carries on.
  ASSERT_EQ(v.size() % 3, 0u);
  for (std::size_t i = 0; i < v.size(); i += 3) {
    const glm::vec3 c = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0f;
    const glm::vec3 n = v[i].normal;
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    EXPECT_EQ(v[i].normal, v[i + 1].normal);  // flat shading: one normal per face
    EXPECT_EQ(v[i].normal, v[i + 2].normal);
    EXPECT_GT(glm::dot(glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position), n), 0.0f);
    EXPECT_GT(glm::dot(n, c - inside(c)), 0.0f) << "face " << i / 3;
  }
}

TEST(MeshBuilderTest, PrimitivesHaveExpectedCountsAndOutwardNormals) {
  // `inside` maps a face centre to a reference point within the solid. A shape with a hole or a
  // changing cross-section needs a different point per face, which is why it is a function and not
  // a constant.
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    std::size_t triangles;
    std::function<glm::vec3(glm::vec3)> inside;
  };
  const auto origin = [](glm::vec3) { return glm::vec3(0.0f); };
  // Counts follow from the segment numbers: one sphere subdivision turns each of 20 faces into 4,
  // giving 80. The cone has 8 side and 8 base triangles, the cylinder 6 * 2 for its sides plus 6
  // for each cap, and the torus 12 * 6 quads of two triangles. The torus measures from the nearest
  // point on its ring of radius 2, because its centre lies in the hole.
  const std::vector<Case> cases = {
      {"box",
       [](MeshBuilder& b) {
         b.Box({1, 2, 3});
       },
       12, origin},
      {"sphere0", [](MeshBuilder& b) { b.Sphere(1, 0); }, 20, origin},
      {"sphere1", [](MeshBuilder& b) { b.Sphere(1, 1); }, 80, origin},
      {"cone", [](MeshBuilder& b) { b.Cone(1, 2, 8); }, 16, [](glm::vec3) { return glm::vec3(0, 0.5f, 0); }},
      {"cylinder", [](MeshBuilder& b) { b.Cylinder(1, 2, 6); }, 24, origin},
      {"torus", [](MeshBuilder& b) { b.Torus(2, 0.5f, 12, 6); }, 144,
       [](glm::vec3 c) { return glm::normalize(glm::vec3(c.x, 0, c.z)) * 2.0f; }},
      {"hull",
       [](MeshBuilder& b) {
         // Four outline points over three sections give 4 * 2 side quads, so 16 triangles, plus 4
         // for each end cap. The reference point sits on the axis at half the face's z, which
         // keeps it strictly inside the caps at z = -1 and z = 1.
         b.Hull({{1, 0}, {0, 1}, {-1, 0}, {0, -1}},
                {{-1, {1, 1}, {0, 0}}, {0, {2, 1}, {0, 0}}, {1, {0.5f, 0.5f}, {0, 0}}});
       },
       8 * 2 + 4 * 2, [](glm::vec3 c) { return glm::vec3(0, 0, c.z * 0.5f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new builder for each case, so triangles of the previous shape cannot enter the count.
    MeshBuilder b;
    c.build(b);
    auto mesh = b.Build();
    EXPECT_EQ(mesh->TriangleCount(), c.triangles);
    ExpectOutward(*mesh, c.inside);
    const glm::vec3 sum = NormalSum(*mesh);
    EXPECT_NEAR(glm::length(sum), 0.0f, 1e-3f) << "the surface is not closed";
  }
}

TEST(MeshBuilderTest, MergeAppliesPosesIncludingMirrorsAndKeepsColours) {
  MeshBuilder part;
  part.SetColor({1, 0, 0, 1}).Box({1, 1, 1});
  auto cube = part.Build();
  MeshBuilder b;
  b.Merge(*cube, MeshBuilder::Pose({3, 0, 0}));
  // The pose applies first and the mirror second, which takes the cube from x = 3 to x = -3. A
  // mirror reverses the winding, so this copy is the one that shows whether normals still face
  // outward after a merge.
  b.Merge(*cube, glm::scale(glm::mat4(1.0f), {-1, 1, 1}) * MeshBuilder::Pose({3, 0, 0}));  // mirrored copy at x = -3
  // The last argument makes the merge use the builder's current colour; the two merges before it
  // keep the red stored in the cube.
  b.SetColor({0, 1, 0, 0}).Merge(*cube, MeshBuilder::Pose({0, 5, 0}, {0, 45, 0}, {2, 2, 2}), true);
  auto mesh = b.Build();
  ASSERT_EQ(mesh->TriangleCount(), 36u);
  const auto& v = mesh->Vertices();
  // Merged parts stay in call order with 12 triangles each, so 0-11 is the posed cube, 12-23 the
  // mirrored one and 24-35 the scaled one.
  for (std::size_t t = 0; t < 36; ++t) {
    const glm::vec3 c = (v[t * 3].position + v[t * 3 + 1].position + v[t * 3 + 2].position) / 3.0f;
    const glm::vec3 centre = t < 12 ? glm::vec3(3, 0, 0) : t < 24 ? glm::vec3(-3, 0, 0) : glm::vec3(0, 5, 0);
    EXPECT_GT(glm::dot(v[t * 3].normal, c - centre), 0.0f) << "triangle " << t;
    EXPECT_EQ(v[t * 3].color, t < 24 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 0));
  }
  // The doubled cube reaches 5 + 1 = 6, as a turn about y leaves its height alone. The mirrored
  // cube reaches -3 - 0.5 = -3.5 in x.
  EXPECT_NEAR(mesh->BoundsMax().y, 6.0f, 1e-4f);
  EXPECT_NEAR(mesh->BoundsMin().x, -3.5f, 1e-4f);
  EXPECT_NE(cube->Id(), mesh->Id());
}

TEST(MeshBuilderTest, DegenerateTrianglesAreDropped) {
  MeshBuilder b;
  b.Triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  // A hull tapering to a point: its point cap is all degenerate, its sides are not.
  b.Hull({{1, 0}, {0, 1}, {-1, -1}}, {{0, {1, 1}, {0, 0}}, {1, {0, 0}, {0, 0}}});
  auto mesh = b.Build();
  // Each of the three sides is a quad with two corners at the tip, so one of its two triangles
  // survives. The other three come from the base cap, and the collinear triangle adds nothing.
  EXPECT_EQ(mesh->TriangleCount(), 3u + 3u);
  EXPECT_NEAR(glm::length(NormalSum(*mesh)), 0.0f, 1e-4f);
}

// Particles

struct ParticleFixture : ::testing::Test {
  Engine engine;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
  }
  // Equal minimum and maximum values take the randomness out of lifetime and speed, so tests can
  // predict when a burst ends. With `play` set, the particles exist as soon as the component is
  // added, before a frame runs.
  ParticleSystem* Burst(int count, float life, glm::vec3 at = glm::vec3(0.0f), bool play = true) {
    GameObject* go = engine.CreateObject("Fx");
    go->GetTransform().SetPosition(at);
    ParticleSettings s;
    s.burstCount = count;
    s.lifetimeMin = s.lifetimeMax = life;
    s.speedMin = s.speedMax = 2.0f;
    s.playOnEnable = play;
    return go->AddComponent<ParticleSystem>(s);
  }
};

TEST_F(ParticleFixture, BurstLivesItsLifetimeInGameTimeAndFreezesWhilePaused) {
  ParticleSystem* ps = Burst(30, 0.5f);
  EXPECT_EQ(ps->ParticleCount(), 30);
  Frames(15);  // 0.25 s
  EXPECT_EQ(ps->ParticleCount(), 30);
  const glm::vec3 before = ParticleStore::Get().Particles()[0].origin;
  glm::vec3 p0, v0, p1, v1;
  // A particle's position is computed from its starting values and a time, not stepped per frame.
  // The same game time must therefore give exactly the same position, which allows the exact
  // comparison after the pause.
  ParticleStore::Get().Particles()[0].Evaluate(static_cast<float>(engine.Time()), p0, v0);

  engine.SetTimeScale(0);
  Frames(120);  // two real seconds paused: nothing ages
  EXPECT_EQ(ps->ParticleCount(), 30);
  ParticleStore::Get().Particles()[0].Evaluate(static_cast<float>(engine.Time()), p1, v1);
  EXPECT_EQ(p0, p1);
  EXPECT_EQ(ParticleStore::Get().Particles()[0].origin, before);

  engine.SetTimeScale(1);
  // 15 + 16 frames make 31 / 60 = 0.517 s of game time, just past the lifetime; the 120 paused
  // frames add nothing.
  Frames(16);  // past 0.5 s of game time
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleFixture, MotionFollowsSpeedGravityAndDrag) {
  Particle p;
  p.velocity = {2, 0, 0};
  p.gravity = {0, -10, 0};
  glm::vec3 pos, vel;
  p.Evaluate(1.0f, pos, vel);
  // After one second x = 2 * 1 and y = -10 * 1 * 1 / 2 = -5.
  EXPECT_NEAR(pos.x, 2.0f, 1e-5f);
  EXPECT_NEAR(pos.y, -5.0f, 1e-5f);
  EXPECT_NEAR(vel.y, -10.0f, 1e-5f);
  p.drag = 2.0f;
  p.gravity = glm::vec3(0.0f);
  p.Evaluate(10.0f, pos, vel);
  EXPECT_NEAR(pos.x, 1.0f, 1e-3f);  // v0 / drag: drag stops it
  EXPECT_NEAR(vel.x, 0.0f, 1e-3f);
}

TEST_F(ParticleFixture, BudgetOfTheQualityLevelCapsLiveParticlesAndKeepsTheNewest) {
  QualitySettings::SetQualityLevel(0);
  const int budget = QualitySettings::Current().particleBudget;
  ASSERT_LT(budget, 1000);
  // This burst fills the budget exactly, so the next 100 particles can only fit by pushing out 100
  // of these. The 5 s lifetime rules out expiry as the reason for the drop.
  ParticleSystem* old = Burst(budget, 5.0f);
  Frames(1);
  ParticleSystem* fresh = Burst(100, 5.0f);
  EXPECT_EQ(static_cast<int>(ParticleStore::Get().Count()), budget);
  EXPECT_EQ(fresh->ParticleCount(), 100);
  EXPECT_EQ(old->ParticleCount(), budget - 100);
  // A larger level allows more; lowering it again trims to the budget at the next gather.
  QualitySettings::SetQualityLevel(2);
  Burst(1000, 5.0f);
  EXPECT_EQ(static_cast<int>(ParticleStore::Get().Count()), budget + 1000);
  QualitySettings::SetQualityLevel(0);
  // Called directly to apply the lower budget without building a render list.
  ParticleStore::Get().Prune(engine.Time());
  EXPECT_EQ(static_cast<int>(ParticleStore::Get().Count()), budget);
}

TEST_F(ParticleFixture, StreamsEmitByRateAndLocalParticlesDieWithTheirEmitter) {
  GameObject* go = engine.CreateObject("Portal");
  ParticleSettings s;
  s.burstCount = 0;
  s.emissionRate = 60;
  // Longer than the one second simulated, so no particle expires and the count is simply rate
  // times time, 60 * 1. The tolerance of 2 allows for rounding at the ends of the run.
  s.lifetimeMin = s.lifetimeMax = 10;
  s.space = ParticleSpace::Local;
  auto* ps = go->AddComponent<ParticleSystem>(s);
  Frames(60);
  EXPECT_NEAR(ps->ParticleCount(), 60, 2);
  // Local particles move with their emitter, so they are removed at once when it is deactivated
  // instead of living out their 10 s.
  go->SetActive(false);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleFixture, EffectsDoNotConsumeTheGameRandomSequence) {
  RandomGenerator same(0);  // the fixture engine's seed
  EXPECT_EQ(engine.Rng().NextU32(), same.NextU32());
  Burst(50, 1.0f);
  Frames(1);
  // Both generators have made one draw each and must still agree. If the 50 particles had drawn
  // from the engine's generator, it would be ahead by now.
  EXPECT_EQ(engine.Rng().NextU32(), same.NextU32());
}

// Quality levels

TEST(QualitySettingsTest, NamedLevelsGetSetAndResetWithANewEngine) {
  {
    Engine engine;
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::DefaultLevel());
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::Current().name, "High");
    // Out-of-range requests end at the nearest valid level: 7 leaves the level at 2, and -1 below
    // gives 0.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // Each step up costs more: pixels, particles, bloom.
    for (int i = 0; i + 1 < QualitySettings::Count(); ++i) {
      const QualityLevel& lo = QualitySettings::Level(i);
      const QualityLevel& hi = QualitySettings::Level(i + 1);
      // Neighbouring levels may share a resolution scale, but particle and star counts must
      // strictly rise.
      EXPECT_LE(lo.resolutionScale, hi.resolutionScale);
      EXPECT_LT(lo.particleBudget, hi.particleBudget);
      EXPECT_LT(lo.starCount, hi.starCount);
    }
    EXPECT_FALSE(QualitySettings::Level(0).nebula) << "Low leaves out the clouds, its biggest saving";
    EXPECT_TRUE(QualitySettings::Level(1).nebula);
    EXPECT_FALSE(QualitySettings::Level(0).pixelLighting) << "Low lights meshes at their corners";
    EXPECT_TRUE(QualitySettings::Level(1).pixelLighting);
    EXPECT_TRUE(QualitySettings::Level(2).bloom);
    EXPECT_FALSE(QualitySettings::Level(1).bloom);
  }
  Engine fresh;
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::DefaultLevel());
}

// Camera and the render list

struct ListFixture : ::testing::Test {
  Engine engine;
  Camera* camera = nullptr;
  MeshHandle cube;
  RenderListBuilder builder;
  RenderList list;
  // The camera is created first, which makes it the main one, and keeps its default pose: at the
  // origin, looking along +z. The z values in the tests are therefore view depths.
  ListFixture() {
    GameObject* cam = engine.CreateObject("Camera");
    camera = cam->AddComponent<Camera>();
    MeshBuilder b;
    b.Box({1, 1, 1});
    cube = b.Build();
  }
  MeshRenderer* Cube(glm::vec3 at, const MeshHandle& mesh, BlendMode blend = BlendMode::Opaque) {
    GameObject* go = engine.CreateObject("Cube");
    go->GetTransform().SetPosition(at);
    Material m;
    m.blend = blend;
    return go->AddComponent<MeshRenderer>(mesh, m);
  }
};

TEST_F(ListFixture, MainCameraAndViewportFollowTheWorldAxes) {
  EXPECT_EQ(Camera::Main(), camera);
  GameObject* second = engine.CreateObject("Second");
  second->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), camera);
  // Camera::Main passes over a camera whose object is inactive, so the second one takes its place.
  camera->GetGameObject()->SetActive(false);
  EXPECT_EQ(Camera::Main(), second->GetComponent<Camera>());
  camera->GetGameObject()->SetActive(true);

  Camera* c = second->GetComponent<Camera>();
  // Viewport x and y have 0.5 at the centre of the view, while z is the distance ahead in world
  // units.
  const glm::vec3 ahead = c->WorldToViewportPoint({0, 0, 10}, 16.0f / 9.0f);
  EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
  // x is to the right and y up on screen, as in the world.
  EXPECT_GT(c->WorldToViewportPoint({1, 0, 10}, 1.0f).x, 0.5f);
  EXPECT_GT(c->WorldToViewportPoint({0, 1, 10}, 1.0f).y, 0.5f);
}

TEST_F(ListFixture, GathersVisibleRenderersGroupedByMeshAndSortsTransparentFarToNear) {
  MeshBuilder b;
  b.Sphere(0.5f, 0);
  MeshHandle ball = b.Build();
  Cube({0, 0, 5}, cube);
  Cube({1, 0, 6}, ball);
  Cube({-1, 0, 7}, cube);
  Cube({0, 0, -5}, cube);  // behind the camera
  Cube({50, 0, 5}, cube);  // far off to the side
  Cube({0, 0, 8}, cube, BlendMode::Additive);
  Cube({0, 0, 20}, cube, BlendMode::Alpha);
  MeshRenderer* hidden = Cube({0, 0, 9}, cube);
  hidden->SetEnabled(false);
  Cube({0, 0, 10}, nullptr);

  builder.Build(engine, 16.0f / 9.0f, list);
  ASSERT_TRUE(list.view.hasCamera);
  // The cubes at z = 5 and z = 7 and the ball at z = 6. The disabled renderer and the one without
  // a mesh are left out without counting as culled; only the two out of view do.
  ASSERT_EQ(list.opaque.size(), 3u);
  EXPECT_EQ(list.culled, 2);
  // Same mesh next to each other (one instanced draw), near first within the group.
  EXPECT_EQ(list.opaque[0].mesh, list.opaque[1].mesh);
  // The ball lies between the two cubes in depth, so sorting by depth alone would split the cubes
  // apart.
  EXPECT_LT(list.opaque[0].viewDepth, list.opaque[1].viewDepth);
  ASSERT_EQ(list.transparent.size(), 2u);
  // Blending needs what lies behind to be drawn first, so z = 20 comes before z = 8.
  EXPECT_GT(list.transparent[0].viewDepth, list.transparent[1].viewDepth);

  // Destroyed renderers leave the list.
  std::vector<MeshRenderer*> all;
  engine.FindObjectsOfType(all);
  // The opaque count can drop from 3 to 2 only if the first renderer found is one of the three
  // drawn, so this relies on the search order.
  engine.Destroy(all.front()->GetGameObject());
  engine.RunFrame(1.0 / 60);
  builder.Build(engine, 16.0f / 9.0f, list);
  EXPECT_EQ(list.opaque.size(), 2u);
}

TEST_F(ListFixture, ObjectsThatReachTheCameraAreNotDrawnButLongMeshesPastItAre) {
  // A unit cube has a bounding radius of about 0.87: it reaches the lens once its centre is that
  // close to the eye plane.
  Cube({0, 0, 1.5f}, cube, BlendMode::Additive);  // just ahead of the lens: drawn
  Cube({0, 0, 0.6f}, cube);                       // touching the lens: hidden
  Cube({0.4f, -0.3f, 0.2f}, cube, BlendMode::Additive);
  MeshBuilder b;
  // The box spans z = -5 to 55. Its bounding radius of about 30 exceeds its centre depth of 25, so
  // a plain radius test would hide it along with the cubes.
  b.Box({0.2f, 0.1f, 60.0f}, MeshBuilder::Pose({0, -1, 25}));  // lane markings reaching behind
  Cube({0, 0, 0}, b.Build());
  builder.Build(engine, 16.0f / 9.0f, list);
  EXPECT_EQ(list.opaque.size(), 1u);  // the markings
  EXPECT_EQ(list.transparent.size(), 1u);
  EXPECT_EQ(list.culled, 2);
}

TEST_F(ListFixture, LinesBecomeCameraFacingStripsInWorldSpace) {
  GameObject* go = engine.CreateObject("Beam");
  go->GetTransform().SetPosition({0, 0, 5});
  auto* lr = go->AddComponent<LineRenderer>();
  // The count comes first because writes to an index beyond it are dropped.
  lr->SetPositionCount(3);
  lr->SetPosition(0, {0, 0, 0});
  lr->SetPosition(1, {0, 0, 2});
  lr->SetPosition(2, {0, 0, 4});
  lr->SetWidth(0.2f, 0.1f);
  lr->SetPosition(9, {1, 1, 1});  // out of range: ignored
  EXPECT_EQ(lr->GetPosition(9), glm::vec3(0.0f));
  GameObject* up = engine.CreateObject("Up");
  up->GetTransform().SetPosition({0, 3, 0});
  up->GetTransform().LookAt({0, 0, 7});
  // The fixture's camera looks straight along the beam, where no sideways direction for the strip
  // is defined. Main stays with the first camera while that is active, so it must be switched off
  // for the one above to be used.
  Camera::Main()->GetGameObject()->SetActive(false);
  up->AddComponent<Camera>();

  builder.Build(engine, 1.0f, list);
  ASSERT_EQ(list.lines.size(), 12u);  // two segments, two triangles each
  for (const LineVertex& v : list.lines) {
    EXPECT_GE(v.position.z, 4.99f);          // local points moved to the object's place
    EXPECT_NEAR(v.position.y, 0.0f, 1e-4f);  // the strip's width runs across the view: along x here
  }
  EXPECT_NEAR(std::abs(list.lines[0].position.x), 0.1f, 1e-4f);   // half the start width
  // Vertices 6 to 11 belong to the second segment, and index 7 is expected at its far end. The
  // absolute value leaves open which edge of the strip it is on.
  EXPECT_NEAR(std::abs(list.lines[7].position.x), 0.05f, 1e-4f);  // half the end width at the last point
}

TEST_F(ListFixture, ParticlesAreGatheredWithSizeAndColourOverLife) {
  GameObject* go = engine.CreateObject("Fx");
  go->GetTransform().SetPosition({0, 0, 5});
  ParticleSettings s;
  s.burstCount = 10;
  s.shape = ParticleShape::Point;
  // Zero speed and a point shape keep the particles on the emitter, so their position can be
  // compared exactly.
  s.speedMin = s.speedMax = 0;
  s.lifetimeMin = s.lifetimeMax = 1.0f;
  s.startSize = 1.0f;
  s.endSize = 0.0f;
  s.startColor = {1, 0, 0, 1};
  s.endColor = {0, 0, 1, 0};
  go->AddComponent<ParticleSystem>(s);
  for (int i = 0; i < 30; ++i) engine.RunFrame(1.0 / 60);  // half the life
  builder.Build(engine, 1.0f, list);
  ASSERT_EQ(list.particles.size(), 10u);
  // At 0.5 s of a 1 s life, size and colour are halfway between start and end. The tolerance of
  // 0.02 covers about one frame, 1 / 60 = 0.017.
  EXPECT_NEAR(list.particles[0].size, 0.5f, 0.02f);
  EXPECT_NEAR(list.particles[0].color.r, 0.5f, 0.02f);
  EXPECT_NEAR(list.particles[0].color.b, 0.5f, 0.02f);
  EXPECT_EQ(list.particles[0].position, glm::vec3(0, 0, 5));
}

}  // namespace
