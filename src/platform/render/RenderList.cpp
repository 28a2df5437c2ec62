/*
 * Turns the live renderers and one camera into the flat arrays a frame is drawn from. Build first
 * copies the scene settings and fills the view, then derives a world-space frustum from it; meshes
 * are culled and sorted against that view, particles are pruned and evaluated at the frame's game
 * time, and lines are expanded into camera-facing triangles. Without a camera it stops after the
 * settings and clear colour, leaving the arrays empty. The builder's own state is the unscaled
 * clock, which advances on each Build call.
 */
#include "platform/render/RenderList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace starvane {
namespace {
// Meshes whose bounding sphere comes within this distance of the eye plane are not drawn.
constexpr float kNearHide = 0.35f;
// Only objects up to about this size: long meshes (lane markings, the backdrop's planets) reach
// past the camera by design.
constexpr float kNearHideRadius = 1.5f;

struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    // glm stores columns, so transposing makes t[i] the i-th row; each plane is the last row plus
    // or minus another.
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // Unit normals make the dot product in Sees a distance in world units, comparable with a
    // radius.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  // Conservative: a sphere is rejected only when wholly behind one plane, so one just outside a
  // corner of the frustum can still pass.
  bool Sees(const glm::vec3& c, float r) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

void AddLine(const LineRenderer& lr, const RenderView& v, std::vector<LineVertex>& out) {
  const auto& pts = lr.Positions();
  if (pts.size() < 2) return;
  const glm::mat4& m = lr.GetTransform().LocalToWorld();
  // Width and colour are spread by point index, not by length. With 3 points, startWidth 0.4 and
  // endWidth 0, the second segment runs from t 0.5 to 1, so its half widths go from 0.1 to 0.
  const float n = static_cast<float>(pts.size() - 1);
  auto world = [&](std::size_t i) { return lr.useWorldSpace ? pts[i] : glm::vec3(m * glm::vec4(pts[i], 1.0f)); };
  glm::vec3 a = world(0);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const glm::vec3 b = world(i);
    const glm::vec3 d = b - a;
    // Coincident points give no direction to build a strip from; the segment is skipped but keeps
    // its share of the index range.
    if (glm::dot(d, d) > 1e-12f) {
      // The strip faces the camera: its width runs across the segment and the view ray.
      const glm::vec3 toEye = v.cameraPosition - (a + b) * 0.5f;
      glm::vec3 side = glm::cross(d, toEye);
      const float len = glm::length(side);
      // A segment pointing straight at the eye has a zero cross product; the fixed axis avoids
      // dividing by zero.
      side = len > 1e-8f ? side / len : glm::vec3(1, 0, 0);
      const float t0 = static_cast<float>(i - 1) / n, t1 = static_cast<float>(i) / n;
      const float w0 = 0.5f * (lr.startWidth + (lr.endWidth - lr.startWidth) * t0);
      const float w1 = 0.5f * (lr.startWidth + (lr.endWidth - lr.startWidth) * t1);
      const glm::vec4 c0 = lr.startColor + (lr.endColor - lr.startColor) * t0;
      const glm::vec4 c1 = lr.startColor + (lr.endColor - lr.startColor) * t1;
      const LineVertex a0{a - side * w0, -1, c0}, a1{a + side * w0, 1, c0};
      const LineVertex b0{b - side * w1, -1, c1}, b1{b + side * w1, 1, c1};
      out.push_back(a0);
      out.push_back(b0);
      out.push_back(b1);
      out.push_back(a0);
      out.push_back(b1);
      out.push_back(a1);
    }
    a = b;
  }
}

}  // namespace

// Leaves view, settings and times alone; Build overwrites those it needs.
void RenderList::Clear() {
  opaque.clear();
  transparent.clear();
  particles.clear();
  lines.clear();
  culled = 0;
}

RenderListBuilder::RenderListBuilder() = default;

void RenderListBuilder::Build(Engine& engine, float aspect, RenderList& out) {
  Build(engine, Camera::Main(), aspect, out);
}

void RenderListBuilder::Build(Engine& engine, const Camera* camera, float aspect, RenderList& out) {
  out.Clear();
  out.settings = RenderSettings::Get();
  // With the look off every factor is 1. The factors go onto the frame's copy, so they don't
  // compound from frame to frame.
  const HighContrastLook look = RenderSettings::HighContrast() ? kHighContrastLook : HighContrastLook{};
  out.settings.rimColor *= look.rim;
  out.settings.nebulaIntensity *= look.nebula;
  out.settings.fogColor *= look.sky;
  out.time = engine.Time();
  // Advanced before the camera check, so the backdrop clock keeps running while there is no
  // camera.
  realTime_ += static_cast<double>(engine.UnscaledDeltaTime());
  out.realTime = realTime_;
  RenderView& v = out.view;
  v.aspect = aspect;
  v.hasCamera = camera != nullptr;
  // The matrices keep whatever the list held before, so readers must check hasCamera before using
  // them.
  if (!camera) {
    v.clearColor = glm::vec4(out.settings.fogColor, 1.0f);
    v.drawBackdrop = true;
    return;
  }
  v.view = camera->ViewMatrix();
  v.projection = camera->ProjectionMatrix(aspect);
  v.viewProjection = v.projection * v.view;
  const Transform& ct = camera->GetTransform();
  v.cameraPosition = ct.Position();
  v.cameraForward = ct.Forward();
  v.clearColor = glm::vec4(glm::vec3(camera->backgroundColor) * look.sky, camera->backgroundColor.a);
  v.nearPlane = camera->nearClipPlane;
  v.farPlane = camera->farClipPlane;
  v.fieldOfView = camera->fieldOfView;
  v.drawBackdrop = camera->drawBackdrop;
  const Frustum frustum(v.viewProjection);

  for (MeshRenderer* r : RenderRegistry<MeshRenderer>::Items()) {
    const Mesh* mesh = r->mesh.get();
    if (!mesh || mesh->TriangleCount() == 0) continue;
    const glm::mat4& m = r->GetTransform().LocalToWorld();
    const glm::vec3 centre = glm::vec3(m * glm::vec4(mesh->BoundsCenter(), 1.0f));
    // The longest axis scales the radius, so the sphere still covers a mesh stretched unevenly:
    // scales 1, 3 and 2 turn radius 0.5 into 1.5.
    const float scale =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    const float radius = mesh->BoundsRadius() * scale;
    if (!frustum.Sees(centre, radius)) {
      ++out.culled;
      continue;
    }
    // Something that has reached the camera (an obstacle the ship passed, drifting by the lens)
    // would fill the screen with a slab of its inside: it is gone from view by then.
    const float viewDepth = glm::dot(centre - v.cameraPosition, v.cameraForward);
    // Depth is taken at the centre. A mesh of radius 0.5 goes below depth 0.85; one of radius 20
    // is capped at 1.5 and goes only below 1.85.
    if (viewDepth < std::min(radius, kNearHideRadius) + kNearHide) {
      ++out.culled;
      continue;
    }
    const Material& mat = r->material;
    MeshDraw d;
    // Borrowed pointer: the list must be drawn before the renderer's mesh is released.
    d.mesh = mesh;
    d.model = m;
    d.baseColor = mat.baseColor;
    d.emissive = mat.emissive * look.emissive;
    d.lit = mat.lit;
    d.ownLight = mat.ownLight;
    d.blend = mat.blend;
    d.viewDepth = viewDepth;
    (mat.blend == BlendMode::Opaque ? out.opaque : out.transparent).push_back(d);
  }
  // Depth only orders draws of the same mesh, so the opaque list as a whole is not near to far.
  std::sort(out.opaque.begin(), out.opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
    if (a.mesh != b.mesh) return a.mesh->Id() < b.mesh->Id();
    return a.viewDepth < b.viewDepth;
  });
  std::sort(out.transparent.begin(), out.transparent.end(),
            [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });

  ParticleStore& store = ParticleStore::Get();
  store.Prune(out.time);
  for (const Particle& p : store.Particles()) {
    // Subtracted in double before narrowing, so small ages stay precise late in a long game.
    const auto age = static_cast<float>(out.time - p.birth);
    const float t = std::clamp(age / p.lifetime, 0.0f, 1.0f);
    glm::vec3 pos, vel;
    p.Evaluate(age, pos, vel);
    float size = p.startSize + (p.endSize - p.startSize) * t;
    if (p.local) {
      const ParticleSystem* owner = p.owner.Get();
      // Local particles need their owner's transform to be placed; world ones are drawn without
      // consulting the owner.
      if (!owner) continue;
      const glm::mat4& m = owner->GetTransform().LocalToWorld();
      pos = glm::vec3(m * glm::vec4(pos, 1.0f));
      // The 3x3 part leaves out translation, which must not affect a velocity.
      vel = glm::mat3(m) * vel;
      size *= glm::length(glm::vec3(m[0]));
    }
    const glm::vec4 color = p.startColor + (p.endColor - p.startColor) * t;
    if (size <= 0 || color.a <= 0.002f) continue;
    // The radius grows by the streak: size 0.1, stretch 0.05 and speed 10 give 0.6.
    if (!frustum.Sees(pos, size + p.stretch * glm::length(vel))) continue;
    out.particles.push_back({pos, size, color, vel, p.stretch});
  }

  // Lines are not culled; they need the camera position set above.
  for (LineRenderer* lr : RenderRegistry<LineRenderer>::Items()) AddLine(*lr, v, out.lines);
}

}  // namespace starvane
