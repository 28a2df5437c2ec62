#pragma once
#include <chrono>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/desktop/Backdrop.h"
#include "platform/desktop/GlApi.h"
#include "platform/desktop/GlUtil.h"
#include "platform/desktop/TextAtlas.h"
#include "platform/render/RenderList.h"

namespace starvane {

class UISystem;

/// Counts of the last frame (tests and the benchmark read them).
struct RendererStats {
  int drawCalls = 0;
  int meshInstances = 0;
  int meshBatches = 0;
  int particles = 0;
  int lineVertices = 0;
  int uiItems = 0;
  int glyphs = 0;
  int skyTriangles = 0;  ///< of the backdrop sphere, those of the patches in view
  int sceneWidth = 0;
  int sceneHeight = 0;
  bool bloom = false;
  /// Microseconds spent inside draw and blit calls. A software rasteriser shades vertices, bins
  /// triangles and waits for earlier passes there; on a GPU they only queue work.
  double drawCallUs = 0;
};

/// The OpenGL 3.3 core renderer (GLES 3.0 subset): the 3D scene straight into the output at full
/// resolution, or at a quality level's lower scale into an offscreen target composited to the
/// output; backdrop and starfield behind it, additive particles and beams, bloom on the high level,
/// then the UI on top at full resolution. The output's alpha stays 1.
class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Compiles the shaders and creates the buffers; needs a current GL context.
  bool Init(std::string& error);
  /// Draws one frame to framebuffer `target` (0: the window) of `width` x `height` pixels. `ui` may be
  /// null; `uiScreen` is the size the UI lays out in (window pixels, may differ on high-DPI screens).
  /// A target without a depth buffer always gets the scene through an offscreen target.
  void RenderFrame(const RenderList& list, UISystem* ui, int width, int height, GLuint target,
                   glm::vec2 uiScreen = glm::vec2(0.0f), bool targetHasDepth = true);
  /// Reads the pixels of framebuffer `fbo` as RGBA rows from the top.
  static void ReadPixels(GLuint fbo, int width, int height, std::vector<std::uint8_t>& rgba);
  /// Counts of the last frame.
  const RendererStats& Stats() const { return stats_; }
  /// The text engine.
  TextAtlas& Text() { return text_; }

 private:
  struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
    std::uint64_t lastUsed = 0;
  };
  struct Instance {
    glm::vec4 row0, row1, row2;
    glm::vec4 base;
    glm::vec4 emissive;
  };
  struct UiVertex {
    glm::vec2 pos;
    glm::vec2 local;
    glm::vec4 color;
    glm::vec4 outline;
    glm::vec4 shape;
  };
  enum class UiKind { Shape, Text, Sprite };
  struct UiBatch {
    GLint first;
    GLsizei count;
    glm::ivec4 scissor;
    UiKind kind;
  };

  GpuMesh& Upload(const Mesh& mesh);
  void EnsureTargets(int width, int height, float scale, bool bloom, bool direct);
  void DrawMeshes(const std::vector<MeshDraw>& draws, bool transparent);
  // The sky (its clouds when `clouds`) and the stars.
  void DrawBackdrop(const RenderList& list, int viewHeight, bool clouds);
  void DrawParticles(const RenderList& list);
  void DrawLines(const RenderList& list);
  void EnsureBloomTargets(int width, int height);
  void WarmBloom(GLuint target, int width, int height);
  void RunBloom(GLuint target, int width, int height, float strength);
  void Composite(GLuint target, int width, int height);
  void BuildBloomTiles(const RenderList& list, int width, int height);
  void DrawUi(UISystem* ui, int width, int height, glm::vec2 uiScreen);
  void BuildUi(UISystem& ui, glm::vec2 screen);
  void PushRect(const glm::vec2& min, const glm::vec2& max, const glm::vec4& color, const glm::vec4& outline,
                float radius, float outlineWidth);
  // Where a sprite lies in the sprite texture (v from the sprite's top row).
  struct SpriteSlot {
    glm::vec2 uv0, uv1;
  };
  void PushSprite(const glm::vec2& min, const glm::vec2& max, const SpriteSlot& slot, const glm::vec4& color);
  void BuildSpriteAtlas();
  // Uniform locations of one program (-1 where it has none, which GL ignores).
  struct Uniforms {
    GLint ambientGround = -1, ambientSky = -1, atlas = -1, base = -1, blend = -1, bloom = -1, camRight = -1, camUp = -1,
          eye = -1, far = -1, fog = -1, fogColor = -1, intensity = -1, lightColor = -1, lightDir = -1, near = -1,
          pointScale = -1, rimColor = -1, scene = -1, screen = -1, source = -1, sprites = -1, step = -1, strength = -1,
          texel = -1, threshold = -1, time = -1, tintA = -1, tintB = -1, turn = -1, viewProj = -1, viewRotProj = -1;
  };
  static Uniforms FindUniforms(GLuint program);
  void SetSceneUniforms(const Uniforms& u, const RenderList& list);
  void FullscreenPass();
  void CollectUnused();
  void WaitForPreviousFrame();
  template <class F>
  void TimedDraw(F&& draw) {
    const auto t0 = std::chrono::steady_clock::now();
    draw();
    stats_.drawCallUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }

  GLuint meshProgram_ = 0, particleProgram_ = 0, lineProgram_ = 0, backdropProgram_ = 0, starProgram_ = 0;
  GLuint extractProgram_ = 0, blurProgram_ = 0, compositeProgram_ = 0, shellProgram_ = 0, meshVertexLitProgram_ = 0;
  GLuint uiShapeProgram_ = 0, uiTextProgram_ = 0, uiSpriteProgram_ = 0;
  Uniforms meshU_, meshVertexLitU_, particleU_, lineU_, backdropU_, starU_, extractU_, blurU_, compositeU_, combineU_,
      gridU_;
  Uniforms shellU_, uiShapeU_, uiTextU_, uiSpriteU_;
  GLuint instanceVbo_ = 0, particleVao_ = 0, particleVbo_ = 0, lineVao_ = 0, lineVbo_ = 0;
  GLuint emptyVao_ = 0, starVao_ = 0, starVbo_ = 0, uiVao_ = 0, uiVbo_ = 0;
  GLsizeiptr instanceCapacity_ = 0, particleCapacity_ = 0, lineCapacity_ = 0, uiCapacity_ = 0;
  GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0, combineProgram_ = 0;
  int starCount_ = 0;
  std::vector<backdrop::SkyPatch> skyPatches_;
  int meshBlend_ = -1;  ///< the blend mode last given to the full mesh program
  float nebulaSeed_ = -1;

  gl::RenderTarget scene_, bloomHalf_, bloomA_, bloomB_, bloomC_, bloomD_;
  GLuint gridVao_ = 0, gridVbo_ = 0, gridProgram_ = 0;  // bloom tiles
  GLsizeiptr gridCapacity_ = 0;
  std::vector<std::uint8_t> tiles_;
  std::vector<glm::vec2> tileVertices_;

  std::unordered_map<std::uint32_t, GpuMesh> meshes_;
  std::vector<std::uint32_t> unused_;
  std::vector<Instance> instances_;
  std::uint64_t frame_ = 0;
  GLsync lastFrameDone_ = nullptr;  // fence after the previous frame's commands

  TextAtlas text_;
  GLuint spriteTexture_ = 0;
  std::uint64_t spriteRevision_ = ~0ull;
  std::unordered_map<std::string, SpriteSlot> spriteSlots_;
  bool textReady_ = false;
  std::vector<UiVertex> uiVertices_;
  std::vector<UiBatch> uiBatches_;
  std::vector<GlyphQuad> glyphs_;
  std::uint64_t uiRevision_ = ~0ull;
  glm::vec2 uiBuiltFor_{-1.0f};
  std::size_t uiCaretStart_ = 0;
  bool uiHasCaret_ = false;
  glm::vec4 uiCaretRect_{0.0f};
  glm::vec4 uiCaretColor_{1.0f};
  glm::ivec4 uiCaretScissor_{0};

  RendererStats stats_;
  const RenderList* lastList_ = nullptr;
};

}  // namespace starvane
