#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"

namespace starvane {

class Camera;
class Engine;

/// One mesh to draw.
struct MeshDraw {
  const Mesh* mesh = nullptr;
  glm::mat4 model{1.0f};
  glm::vec4 baseColor{1.0f};
  glm::vec3 emissive{0.0f};
  float viewDepth = 0;  ///< distance along the view axis (sorting)
  bool lit = true;
  bool ownLight = false;
  BlendMode blend = BlendMode::Opaque;
};

/// One particle to draw: a camera-facing quad, stretched along its velocity.
struct ParticleDraw {
  glm::vec3 position{0.0f};
  float size = 0;
  glm::vec4 color{1.0f};
  glm::vec3 velocity{0.0f};
  float stretch = 0;
};

/// One corner of a beam strip (two triangles per segment, camera-facing).
struct LineVertex {
  glm::vec3 position{0.0f};
  float across = 0;  ///< -1 at one edge, +1 at the other: the shader fades the glow outward
  glm::vec4 color{1.0f};
};

/// The camera's view of one frame.
struct RenderView {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 cameraForward{0, 0, 1};
  glm::vec4 clearColor{0, 0, 0, 1};
  float nearPlane = 0.1f;
  float farPlane = 400.0f;
  float fieldOfView = 60.0f;
  float aspect = 1.0f;
  bool hasCamera = false;
  bool drawBackdrop = true;
};

/// What one frame draws, gathered from the live renderers. Arrays keep their capacity between frames.
struct RenderList {
  RenderView view;
  RenderSettings settings;
  std::vector<MeshDraw> opaque;       ///< grouped by mesh (instancing), then near to far
  std::vector<MeshDraw> transparent;  ///< far to near
  std::vector<ParticleDraw> particles;
  std::vector<LineVertex> lines;  ///< triangle list
  double time = 0;                ///< game time of the frame
  double realTime = 0;            ///< seconds since start, unscaled (backdrop drift)
  int culled = 0;                 ///< meshes outside the view

  /// Empties the arrays, keeping their capacity.
  void Clear();
};

/// Gathers the render list from the registered renderers, without allocating once warm.
class RenderListBuilder {
 public:
  RenderListBuilder();
  /// Fills `out` for the main camera at a viewport aspect ratio (width / height).
  void Build(Engine& engine, float aspect, RenderList& out);
  /// Same, for a given camera (null: no 3D view).
  void Build(Engine& engine, const Camera* camera, float aspect, RenderList& out);

 private:
  double realTime_ = 0;
};

}  // namespace starvane
