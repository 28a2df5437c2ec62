/*
 * Draws a frame from a RenderList and an optional UI. RenderFrame sets the order: backdrop, opaque
 * meshes, blended meshes, lines and particles, then the composite if the scene was drawn
 * offscreen, then bloom, then the UI. Init must succeed first, and the GL context must be current
 * for everything that touches GL. GPU data is cached and rebuilt on change: meshes by id, the sky
 * by its seed, the sprite atlas and UI vertices by revision. The passes share GL state such as
 * blending, masks and the active texture unit, so their order matters.
 */
#include "platform/desktop/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/Backdrop.h"
#include "platform/desktop/Shaders.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/UISystem.h"

namespace starvane {
namespace {

// All stars are uploaded once in Init; DrawBackdrop draws the first part of the buffer, so quality
// and density change only a count.
constexpr int kMaxStars = 2400;

// Records into the bound vertex array and takes its data from the buffer bound to GL_ARRAY_BUFFER
// at this moment, so both must be bound first. Divisor 0 advances per vertex, 1 per instance.
void Attrib(GLuint index, GLint size, GLsizei stride, std::size_t offset, GLuint divisor) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(index, divisor);
}

// Streams `bytes` into a dynamic buffer, orphaning the old storage so the driver never waits.
void Stream(GLuint vbo, const void* data, GLsizeiptr bytes, GLsizeiptr& capacity) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // Doubling keeps a slowly growing stream from changing size every frame: with 1000 bytes of
  // capacity, 1500 bytes give 2000, while 5000 give exactly 5000. The buffer's name stays the
  // same, so vertex arrays that refer to it remain valid.
  if (bytes > capacity) capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
  glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}

}  // namespace

// Room for a typical frame is reserved up front so that steady play rarely reallocates. The body
// makes no GL calls; those wait for Init.
GlRenderer::GlRenderer() {
  meshes_.reserve(256);
  unused_.reserve(64);
  instances_.reserve(4096);
  uiVertices_.reserve(16384);
  uiBatches_.reserve(64);
  glyphs_.reserve(2048);
  tiles_.reserve(4096);
  tileVertices_.reserve(8192);
}

// Needs the context the objects were made in. Init can stop at a failed program and RunBloom makes
// the grid objects only when it first draws tiles, so names that are still zero are skipped.
GlRenderer::~GlRenderer() {
  if (lastFrameDone_) glDeleteSync(lastFrameDone_);
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
  }
  for (GLuint p : {meshProgram_, particleProgram_, lineProgram_, backdropProgram_, starProgram_, extractProgram_,
                   blurProgram_, compositeProgram_, combineProgram_, gridProgram_, shellProgram_, meshVertexLitProgram_,
                   uiShapeProgram_, uiTextProgram_, uiSpriteProgram_})
    if (p) glDeleteProgram(p);
  for (GLuint b : {instanceVbo_, particleVbo_, lineVbo_, starVbo_, uiVbo_, skyVbo_, skyIbo_, gridVbo_})
    if (b) glDeleteBuffers(1, &b);
  for (GLuint a : {particleVao_, lineVao_, emptyVao_, starVao_, uiVao_, skyVao_, gridVao_})
    if (a) glDeleteVertexArrays(1, &a);
  for (gl::RenderTarget* t : {&scene_, &bloomHalf_, &bloomA_, &bloomB_, &bloomC_, &bloomD_}) t->Destroy();
  if (spriteTexture_) glDeleteTextures(1, &spriteTexture_);
}

// Every uniform of every program, looked up once: drawing never asks for a location by name.
GlRenderer::Uniforms GlRenderer::FindUniforms(GLuint program) {
  static constexpr struct {
    const char* name;
    GLint Uniforms::*field;
  } kNames[] = {
      {"uAmbientGround", &GlRenderer::Uniforms::ambientGround},
      {"uAmbientSky", &GlRenderer::Uniforms::ambientSky},
      {"uAtlas", &GlRenderer::Uniforms::atlas},
      {"uBase", &GlRenderer::Uniforms::base},
      {"uBlend", &GlRenderer::Uniforms::blend},
      {"uBloom", &GlRenderer::Uniforms::bloom},
      {"uCamRight", &GlRenderer::Uniforms::camRight},
      {"uCamUp", &GlRenderer::Uniforms::camUp},
      {"uEye", &GlRenderer::Uniforms::eye},
      {"uFar", &GlRenderer::Uniforms::far},
      {"uFog", &GlRenderer::Uniforms::fog},
      {"uFogColor", &GlRenderer::Uniforms::fogColor},
      {"uIntensity", &GlRenderer::Uniforms::intensity},
      {"uLightColor", &GlRenderer::Uniforms::lightColor},
      {"uLightDir", &GlRenderer::Uniforms::lightDir},
      {"uNear", &GlRenderer::Uniforms::near},
      {"uPointScale", &GlRenderer::Uniforms::pointScale},
      {"uRimColor", &GlRenderer::Uniforms::rimColor},
      {"uScene", &GlRenderer::Uniforms::scene},
      {"uScreen", &GlRenderer::Uniforms::screen},
      {"uSource", &GlRenderer::Uniforms::source},
      {"uSprites", &GlRenderer::Uniforms::sprites},
      {"uStep", &GlRenderer::Uniforms::step},
      {"uStrength", &GlRenderer::Uniforms::strength},
      {"uTexel", &GlRenderer::Uniforms::texel},
      {"uThreshold", &GlRenderer::Uniforms::threshold},
      {"uTime", &GlRenderer::Uniforms::time},
      {"uTintA", &GlRenderer::Uniforms::tintA},
      {"uTintB", &GlRenderer::Uniforms::tintB},
      {"uTurn", &GlRenderer::Uniforms::turn},
      {"uViewProj", &GlRenderer::Uniforms::viewProj},
      {"uViewRotProj", &GlRenderer::Uniforms::viewRotProj},
  };
  Uniforms u;
  // A uniform the program does not have gives -1, which glUniform calls ignore. That is why one
  // shared setter can serve programs that use different subsets.
  for (const auto& n : kNames) u.*n.field = glGetUniformLocation(program, n.name);
  return u;
}

// Builds all programs and the fixed vertex layouts. It stops at the first failure with the reason
// in `error`; objects made so far are left to the destructor.
bool GlRenderer::Init(std::string& error) {
  using namespace shaders;
  struct P {
    GLuint* out;
    Uniforms* uniforms;
    const char* name;
    const char* vs;
    const char* fs;
  };
  // The three mesh programs must agree on attribute locations 0 to 7, because Upload makes one
  // vertex array per mesh and DrawMeshes switches programs over it. The same holds for the three
  // UI programs and their single layout.
  const P programs[] = {
      {&meshProgram_, &meshU_, "mesh", kMeshVertex, kMeshFragment},
      {&shellProgram_, &shellU_, "shell", kMeshVertex, kMeshShellFragment},
      {&meshVertexLitProgram_, &meshVertexLitU_, "mesh lit per vertex", kMeshVertexLit, kMeshFlatFragment},
      {&particleProgram_, &particleU_, "particle", kParticleVertex, kParticleFragment},
      {&lineProgram_, &lineU_, "line", kLineVertex, kLineFragment},
      {&backdropProgram_, &backdropU_, "backdrop", kSkyVertex, kBackdropFragment},
      {&starProgram_, &starU_, "stars", kStarVertex, kStarFragment},
      {&extractProgram_, &extractU_, "bloom extract", kFullscreenVertex, kBloomExtractFragment},
      {&blurProgram_, &blurU_, "blur", kFullscreenVertex, kBlurFragment},
      {&compositeProgram_, &compositeU_, "composite", kFullscreenVertex, kCompositeFragment},
      {&combineProgram_, &combineU_, "bloom combine", kFullscreenVertex, kBloomCombineFragment},
      {&gridProgram_, &gridU_, "bloom tiles", kBloomTileVertex, kBloomTileFragment},
      {&uiShapeProgram_, &uiShapeU_, "ui shapes", kUiVertex, kUiShapeFragment},
      {&uiTextProgram_, &uiTextU_, "ui text", kUiVertex, kUiTextFragment},
      {&uiSpriteProgram_, &uiSpriteU_, "ui sprites", kUiVertex, kUiSpriteFragment},
  };
  for (const P& p : programs) {
    *p.out = gl::BuildProgram(p.name, p.vs, p.fs, error);
    if (!*p.out) return false;
    *p.uniforms = FindUniforms(*p.out);
  }

  glGenBuffers(1, &instanceVbo_);
  // Full-screen passes use no vertex data, but a core profile still demands a bound vertex array
  // for a draw.
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // With divisor 1 there is one record per particle. Each attribute reads four floats in a row
  // from its offset, so the order of ParticleDraw's fields is part of the interface to the shader.
  Attrib(0, 4, sizeof(ParticleDraw), offsetof(ParticleDraw, position), 1);
  Attrib(1, 4, sizeof(ParticleDraw), offsetof(ParticleDraw, color), 1);
  Attrib(2, 4, sizeof(ParticleDraw), offsetof(ParticleDraw, velocity), 1);

  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  Attrib(0, 4, sizeof(LineVertex), offsetof(LineVertex, position), 0);
  Attrib(1, 4, sizeof(LineVertex), offsetof(LineVertex, color), 0);

  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glGenBuffers(1, &skyIbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  // The index buffer binding is stored in the vertex array, so it has to be made while skyVao_ is
  // bound. RenderFrame relies on this when it uploads indices by binding only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
  Attrib(0, 3, sizeof(backdrop::SkyVertex), offsetof(backdrop::SkyVertex, dir), 0);
  Attrib(1, 3, sizeof(backdrop::SkyVertex), offsetof(backdrop::SkyVertex, density), 0);

  // The fixed seed gives the same stars in every run.
  const std::vector<backdrop::Star> stars = backdrop::Starfield(kMaxStars, 7);
  starCount_ = static_cast<int>(stars.size());
  glGenVertexArrays(1, &starVao_);
  glGenBuffers(1, &starVbo_);
  glBindVertexArray(starVao_);
  glBindBuffer(GL_ARRAY_BUFFER, starVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stars.size() * sizeof(backdrop::Star)), stars.data(),
               GL_STATIC_DRAW);
  Attrib(0, 4, sizeof(backdrop::Star), offsetof(backdrop::Star, dirLayer), 0);
  Attrib(1, 4, sizeof(backdrop::Star), offsetof(backdrop::Star, colorSize), 0);

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  Attrib(0, 2, sizeof(UiVertex), offsetof(UiVertex, pos), 0);
  Attrib(1, 2, sizeof(UiVertex), offsetof(UiVertex, local), 0);
  Attrib(2, 4, sizeof(UiVertex), offsetof(UiVertex, color), 0);
  Attrib(3, 4, sizeof(UiVertex), offsetof(UiVertex, outline), 0);
  Attrib(4, 4, sizeof(UiVertex), offsetof(UiVertex, shape), 0);
  glBindVertexArray(0);

  std::string textError;
  // DrawUi checks this flag and draws nothing without a working text renderer.
  textReady_ = text_.Init(textError);
  if (!textReady_) {
    error = textError;
    return false;
  }
#ifndef STARVANE_GLES
  // Desktop GL ignores the size written by the star vertex shader unless this is on; GLES has no
  // such switch and always uses it.
  glEnable(GL_PROGRAM_POINT_SIZE);
#endif
  return true;
}

// Returns the GPU copy of a mesh, made at its first draw, and stamps it with the current frame so
// that CollectUnused keeps it. Vertices are uploaded once per id: a mesh whose content changes
// needs a new id to be seen here.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
  auto it = meshes_.find(mesh.Id());
  if (it != meshes_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  const auto& v = mesh.Vertices();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
  Attrib(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), 0);
  Attrib(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), 0);
  Attrib(2, 4, sizeof(MeshVertex), offsetof(MeshVertex, color), 0);
  // Locations 3 to 7 hold the per-instance data. Only their enabling and divisor are fixed here;
  // DrawMeshes points them at the right part of the instance buffer for each batch.
  for (GLuint i = 3; i <= 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  g.count = static_cast<GLsizei>(v.size());
  g.lastUsed = frame_;
  return meshes_.emplace(mesh.Id(), g).first->second;
}

void GlRenderer::CollectUnused() {
  // Meshes nobody drew for ten seconds give their buffers back (a scene switch drops its meshes).
  if (frame_ % 600 != 0) return;
  // The check runs every 600 frames, so a mesh goes 601 to 1200 frames after its last draw: last
  // drawn at frame 650, it survives the check at 1200 and is freed at 1800. Ids are gathered first
  // because erasing inside the loop would invalidate its iterator.
  unused_.clear();
  for (const auto& [id, m] : meshes_)
    if (frame_ - m.lastUsed > 600) unused_.push_back(id);
  for (std::uint32_t id : unused_) {
    GpuMesh& m = meshes_[id];
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    meshes_.erase(id);
  }
}

// Keeps the offscreen targets in step with the output size and scale. A direct frame needs no
// scene target, so its memory is released; bloom targets stay when bloom is off, ready for the
// next switch.
void GlRenderer::EnsureTargets(int width, int height, float scale, bool bloom, bool direct) {
  if (direct) {
    scene_.Destroy();
  } else {
    // 1280 by 720 at scale 0.75 gives 960 by 540. The lower bound of 1 avoids an empty texture for
    // a tiny window.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    if (scene_.width != sw || scene_.height != sh || !scene_.fbo) scene_.Create(sw, sh, true);
  }
  if (bloom) EnsureBloomTargets(width, height);
}

void GlRenderer::EnsureBloomTargets(int width, int height) {
  const int hw = std::max(1, width / 2), hh = std::max(1, height / 2);
  // Only the half-size target is compared, because the other sizes follow from it; all five must
  // therefore be recreated together. For 1280 by 720 they are 640 by 360, 320 by 180 (A) and 160
  // by 90 (B, C and D).
  if (bloomHalf_.width != hw || bloomHalf_.height != hh || !bloomHalf_.fbo) {
    const int qw = std::max(1, hw / 2), qh = std::max(1, hh / 2);
    const int ew = std::max(1, qw / 2), eh = std::max(1, qh / 2);
    bloomHalf_.Create(hw, hh, false);
    bloomA_.Create(qw, qh, false);
    bloomC_.Create(ew, eh, false);
    bloomD_.Create(ew, eh, false);
    bloomB_.Create(ew, eh, false);
  }
}

void GlRenderer::SetSceneUniforms(const Uniforms& u, const RenderList& list) {
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(list.view.viewProjection));
  glUniform3fv(u.eye, 1, glm::value_ptr(list.view.cameraPosition));
  glUniform3fv(u.fogColor, 1, glm::value_ptr(list.settings.fogColor));
  // The end is kept at least 0.01 beyond the start, so the fog range can never be empty or
  // reversed.
  glUniform2f(u.fog, list.settings.fogStart, std::max(list.settings.fogEnd, list.settings.fogStart + 0.01f));
}

// Draws into framebuffer `target` of `width` by `height` pixels. `uiScreen` is the UI's own
// coordinate size; if it is not positive, pixels are used. `targetHasDepth` decides whether the
// scene may be drawn there directly.
void GlRenderer::RenderFrame(const RenderList& list, UISystem* ui, int width, int height, GLuint target,
                             glm::vec2 uiScreen, bool targetHasDepth) {
  WaitForPreviousFrame();
  ++frame_;
  stats_ = RendererStats{};
  // DrawMeshes and RunBloom read the list through this pointer, so it has to be set before any
  // pass and the list must outlive the call.
  lastList_ = &list;
  const QualityLevel& q = QualitySettings::Current();
  const bool bloom = q.bloom;
  // At full resolution the scene goes straight into the output: on a software rasteriser a
  // full-screen texture read costs more than the whole 3D scene.
  const bool direct = q.resolutionScale >= 0.999f && targetHasDepth;
  // A target without a depth buffer takes the offscreen path even at full scale, because the mesh
  // passes depend on depth testing.
  EnsureTargets(width, height, direct ? 1.0f : q.resolutionScale, bloom, direct);
  const GLuint sceneFbo = direct ? target : scene_.fbo;
  const int sw = direct ? width : scene_.width, sh = direct ? height : scene_.height;
  stats_.sceneWidth = sw;
  stats_.sceneHeight = sh;
  stats_.bloom = bloom;
  if (nebulaSeed_ != list.settings.nebulaSeed) {
    // Cloud shapes depend only on the seed; tints are uniforms, so an environment switch is free.
    std::vector<backdrop::SkyVertex> sky;
    std::vector<std::uint32_t> indices;
    // The patches describe ranges of this very index buffer, so they are always rebuilt along with
    // it.
    backdrop::SkySphere(128, 64, list.settings.nebulaSeed, sky, indices, &skyPatches_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sky.size() * sizeof(backdrop::SkyVertex)), sky.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    nebulaSeed_ = list.settings.nebulaSeed;
  }

  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, sw, sh);
  // glClear obeys the scissor box, the colour mask and the depth mask, so all three are reset
  // before it. A depth mask left off would keep the previous frame's depth and hide new geometry.
  glDisable(GL_SCISSOR_TEST);
  // The output keeps alpha 1 (a window with an alpha channel would turn translucent).
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(list.view.clearColor.r, list.view.clearColor.g, list.view.clearColor.b, 1.0f);
#ifdef STARVANE_GLES
  glClearDepthf(1.0f);
#else
  glClearDepth(1.0);
#endif
  const bool backdrop = list.view.hasCamera && list.view.drawBackdrop;
  const bool sky = backdrop && q.nebula;
  // The sky covers every pixel, so only depth needs clearing under it; without its clouds the
  // clear colour is the sky's base colour.
  glClear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ++stats_.drawCalls;

  if (list.view.hasCamera) {
    // The backdrop neither tests nor writes depth, so everything drawn later lands in front of it.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    if (backdrop) DrawBackdrop(list, sh, sky);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view is left-handed: outward counter-clockwise faces appear clockwise
    glDisable(GL_BLEND);
    DrawMeshes(list.opaque, false);
    // Blended passes must not touch the output's alpha; they read the target anyway, so the mask
    // costs nothing there (the opaque passes above write alpha 1 unmasked).
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Blended surfaces are still tested against the opaque depth but do not write their own, so
    // one cannot cut out another drawn after it.
    glDepthMask(GL_FALSE);
    DrawMeshes(list.transparent, true);
    // DrawMeshes leaves the blend function of its last batch behind, so it is set again here.
    // Purely additive drawing gives the same sum in any order, so lines and particles need no
    // sorting.
    glBlendFunc(GL_ONE, GL_ONE);
    DrawLines(list);
    DrawParticles(list);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
  }

  // Bloom reads the finished output, so an offscreen scene must be copied there first. The UI
  // follows bloom and so gets no glow.
  if (!direct) Composite(target, width, height);
  if (bloom)
    RunBloom(target, width, height, 1.0f);
  else if (frame_ == 2)
    WarmBloom(target, width, height);
  DrawUi(ui, width, height, uiScreen);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindVertexArray(0);
  CollectUnused();
#ifndef __EMSCRIPTEN__
  // Placed after the frame's last command. The fence before it was deleted in
  // WaitForPreviousFrame, so only one exists at a time.
  lastFrameDone_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

// At most one frame in flight: without a bound the driver queues frame after frame (a software
// rasteriser on a busy machine falls seconds behind) and then stalls a whole frame on an upload to a
// texture still in use, such as a glyph of a screen shown for the first time. The wait is for the
// frame before, so the simulation of this one still overlaps its drawing.
void GlRenderer::WaitForPreviousFrame() {
  // A browser paces frames itself, and WebGL allows no client wait.
#ifndef __EMSCRIPTEN__
  if (!lastFrameDone_) return;
  constexpr GLuint64 kTimeout = 250'000'000;  // ns: a lost context must not hang the game
  // The flush bit makes sure the fence itself has been sent to the GPU; otherwise the wait could
  // run to its limit of a quarter second. After a timeout the frame simply goes on.
  glClientWaitSync(lastFrameDone_, GL_SYNC_FLUSH_COMMANDS_BIT, kTimeout);
  glDeleteSync(lastFrameDone_);
  lastFrameDone_ = nullptr;
#endif
}

// Draws a list in its given order with as few calls as its neighbours allow. Instance data for the
// whole list is uploaded once, with instance i belonging to draw i, and each batch then reads its
// own slice. Nothing is sorted here, since the order matters for alpha blending; the caller has to
// put equal meshes next to each other to gain from batching.
void GlRenderer::DrawMeshes(const std::vector<MeshDraw>& draws, bool transparent) {
  if (draws.empty()) return;
  instances_.clear();
  for (const MeshDraw& d : draws) {
    const glm::mat4& m = d.model;
    // glm indexes by column first, so these are the top three rows of the matrix, each with its
    // translation in w. The fourth row of an affine matrix is always 0, 0, 0, 1 and is not sent.
    // The last w holds the light mode: 0 unlit, 1 lit, 2 lit with ownLight; ownLight has no effect
    // on an unlit draw.
    instances_.push_back({glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]), glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
                          glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]), d.baseColor,
                          glm::vec4(d.emissive, d.lit ? (d.ownLight ? 2.0f : 1.0f) : 0.0f)});
  }
  Stream(instanceVbo_, instances_.data(), static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
         instanceCapacity_);
  const bool perPixel = QualitySettings::Current().pixelLighting;
  const GLuint full = perPixel ? meshProgram_ : meshVertexLitProgram_;
  const Uniforms& fullU = perPixel ? meshU_ : meshVertexLitU_;
  glUseProgram(full);
  // No blend mode has the value -1, so the first batch with the full program always sets the
  // uniform.
  meshBlend_ = -1;
  const RenderList& list = *lastList_;
  SetSceneUniforms(fullU, list);
  const RenderSettings& s = list.settings;
  glUniform3fv(fullU.lightDir, 1, glm::value_ptr(s.lightDirection));
  glUniform3fv(fullU.lightColor, 1, glm::value_ptr(s.lightColor));
  glUniform3fv(fullU.ambientSky, 1, glm::value_ptr(s.ambientSky));
  glUniform3fv(fullU.ambientGround, 1, glm::value_ptr(s.ambientGround));
  glUniform3fv(fullU.rimColor, 1, glm::value_ptr(s.rimColor));
  const GLint blendLoc = fullU.blend;
  int currentBlend = -1;
  // Unlit additive shells have a program of their own; everything else takes the full one.
  auto shell = [](const MeshDraw& d) { return d.blend == BlendMode::Additive && !d.lit; };
  GLuint program = full;
  // Uniform values stay with their program, so the shell program is filled once per call, however
  // often the batches switch to it and back.
  bool shellReady = false;
  for (std::size_t i = 0; i < draws.size();) {
    // A batch: consecutive draws of one mesh (and one blend mode) become one instanced call.
    std::size_t j = i + 1;
    // With one blend mode throughout, meshes A A B A make three batches of 2, 1 and 1 instances;
    // the last A is not moved forward to join the others.
    while (j < draws.size() && draws[j].mesh == draws[i].mesh && draws[j].blend == draws[i].blend &&
           shell(draws[j]) == shell(draws[i]))
      ++j;
    const GLuint wanted = shell(draws[i]) ? shellProgram_ : full;
    if (wanted != program) {
      glUseProgram(wanted);
      program = wanted;
      if (wanted == shellProgram_ && !shellReady) {
        SetSceneUniforms(shellU_, list);
        shellReady = true;
      }
    }
    const int blend = static_cast<int>(draws[i].blend);
    // The opaque pass runs with blending off, so there the mode is only remembered and the blend
    // function is left alone.
    if (blend != currentBlend) {
      if (transparent) {
        if (draws[i].blend == BlendMode::Additive)
          glBlendFunc(GL_ONE, GL_ONE);
        else
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      currentBlend = blend;
    }
    // Tracked apart from currentBlend because shell batches change the blend function but not this
    // uniform. For a non-additive batch, a shell batch and a second batch like the first, the
    // function is set three times and the uniform once.
    if (program == full && meshBlend_ != blend) {
      glUniform1i(blendLoc, blend);
      meshBlend_ = blend;
    }
    GpuMesh& g = Upload(*draws[i].mesh);
    glBindVertexArray(g.vao);
    // Upload may have left the mesh's own buffer bound, so the instance buffer is bound after it;
    // otherwise the pointers below would read vertices as instances.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // GLES 3.0 has no base instance for draws, so the pointers are moved instead. An instance is
    // five vec4, 80 bytes, so a batch starting at draw 3 begins at byte 240.
    const std::size_t base = i * sizeof(Instance);
    for (GLuint k = 0; k < 5; ++k)
      glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + k * sizeof(glm::vec4)));
    TimedDraw([&] { glDrawArraysInstanced(GL_TRIANGLES, 0, g.count, static_cast<GLsizei>(j - i)); });
    ++stats_.drawCalls;
    ++stats_.meshBatches;
    stats_.meshInstances += static_cast<int>(j - i);
    i = j;
  }
}

void GlRenderer::DrawBackdrop(const RenderList& list, int viewHeight, bool clouds) {
  const RenderSettings& s = list.settings;
  glUseProgram(backdropProgram_);
  // Going through mat3 drops the camera's translation, so the sky turns with the view but never
  // gets nearer.
  const glm::mat4 viewRot = glm::mat4(glm::mat3(list.view.view));
  const glm::mat4 vp = list.view.projection * viewRot;
  glUniformMatrix4fv(backdropU_.viewRotProj, 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3fv(backdropU_.base, 1, glm::value_ptr(glm::vec3(list.view.clearColor)));
  glUniform3fv(backdropU_.tintA, 1, glm::value_ptr(s.nebulaColorA));
  glUniform3fv(backdropU_.tintB, 1, glm::value_ptr(s.nebulaColorB));
  glUniform1f(backdropU_.intensity, s.nebulaIntensity);
  // Reduced to one turn in double before the narrowing to float, which keeps the motion smooth
  // after hours of play. The shader and the patch test below must get the same angle, or visible
  // patches would be skipped.
  const auto turn = static_cast<float>(std::fmod(list.realTime * s.starDrift * 0.5, 6.283185307));
  glUniform1f(backdropU_.turn, turn);
  glBindVertexArray(skyVao_);
  // Only the patches in view: a few percent of the sphere's triangles reach a narrow chase view,
  // and on a software rasteriser every triangle outside it still costs setup and clipping.
  stats_.skyTriangles = 0;
  const backdrop::SkyView view = backdrop::MakeSkyView(vp, turn);
  // Without clouds no patch is drawn, but the stars below still are.
  const std::size_t patches = clouds ? skyPatches_.size() : 0;
  for (std::size_t k = 0; k < patches;) {
    if (!backdrop::PatchInView(skyPatches_[k], view)) {
      ++k;
      continue;
    }
    // A run of patches in view is one draw.
    const std::size_t first = k++;
    while (k < patches && backdrop::PatchInView(skyPatches_[k], view)) ++k;
    // One range can cover the run only because neighbouring patches are also neighbours in the
    // index buffer, with vertex numbers rising. If each patch had 96 indices, patches 2 to 4 would
    // start at 192 and count 384 + 96 - 192 = 288.
    const backdrop::SkyPatch &a = skyPatches_[first], &b = skyPatches_[k - 1];
    const auto count = static_cast<GLsizei>(b.first + b.count - a.first);
    TimedDraw([&] {
      glDrawRangeElements(GL_TRIANGLES, a.minVertex, b.maxVertex, count, GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(static_cast<std::size_t>(a.first) * sizeof(std::uint32_t)));
    });
    stats_.skyTriangles += count / 3;
    ++stats_.drawCalls;
  }

  // A quality count of 2000 at density 0.25 gives 500 stars. The clamp and the minimum keep the
  // count within the uploaded buffer.
  const int count = std::min(starCount_, static_cast<int>(static_cast<float>(QualitySettings::Current().starCount) *
                                                          std::clamp(s.starDensity, 0.0f, 1.0f)));
  if (count > 0) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(starProgram_);
    glUniformMatrix4fv(starU_.viewRotProj, 1, GL_FALSE, glm::value_ptr(vp));
    const auto t = static_cast<float>(std::fmod(list.realTime, 3600.0));
    const float d = s.starDrift;
    // Three angles at 0.5, 1 and 2 times the drift, for a starfield of three depth layers; the
    // first matches the speed of the clouds.
    glUniform3f(starU_.turn, std::fmod(t * d * 0.5f, 6.2831853f), std::fmod(t * d, 6.2831853f),
                std::fmod(t * d * 2.0f, 6.2831853f));
    glUniform1f(starU_.time, t);
    // Point sizes are in pixels, so they follow the height of the scene target: 1 at 720 rows, 1.5
    // at 1080, and never below 0.5, so stars do not vanish in a small target.
    glUniform1f(starU_.pointScale, std::max(0.5f, static_cast<float>(viewHeight) / 720.0f));
    glBindVertexArray(starVao_);
    TimedDraw([&] { glDrawArrays(GL_POINTS, 0, count); });
    ++stats_.drawCalls;
    // The opaque meshes come next and expect blending to be off.
    glDisable(GL_BLEND);
  }
}

void GlRenderer::DrawLines(const RenderList& list) {
  if (list.lines.empty()) return;
  Stream(lineVbo_, list.lines.data(), static_cast<GLsizeiptr>(list.lines.size() * sizeof(LineVertex)), lineCapacity_);
  glUseProgram(lineProgram_);
  SetSceneUniforms(lineU_, list);
  glBindVertexArray(lineVao_);
  // Line vertices arrive as finished triangles, not as GL line segments. The blend mode is the one
  // RenderFrame set.
  TimedDraw([&] { glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.lines.size())); });
  ++stats_.drawCalls;
  stats_.lineVertices = static_cast<int>(list.lines.size());
}

void GlRenderer::DrawParticles(const RenderList& list) {
  if (list.particles.empty()) return;
  Stream(particleVbo_, list.particles.data(), static_cast<GLsizeiptr>(list.particles.size() * sizeof(ParticleDraw)),
         particleCapacity_);
  glUseProgram(particleProgram_);
  SetSceneUniforms(particleU_, list);
  const glm::mat4& v = list.view.view;
  // The first two rows of the view matrix are the camera's right and up axes in world space; with
  // them the shader can spread each particle into a quad that faces the camera.
  glUniform3f(particleU_.camRight, v[0][0], v[1][0], v[2][0]);
  glUniform3f(particleU_.camUp, v[0][1], v[1][1], v[2][1]);
  glBindVertexArray(particleVao_);
  // Every enabled attribute advances per instance, so the six corners of the quad can come only
  // from the vertex index.
  TimedDraw([&] { glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.particles.size())); });
  ++stats_.drawCalls;
  stats_.particles = static_cast<int>(list.particles.size());
}

// Draws one triangle that the vertex shader places from the vertex index alone. The caller binds
// the framebuffer, viewport, program and textures beforehand.
void GlRenderer::FullscreenPass() {
  glBindVertexArray(emptyVao_);
  TimedDraw([&] { glDrawArrays(GL_TRIANGLES, 0, 3); });
  ++stats_.drawCalls;
}

// Bloom's targets, and the first use of its programs (the software rasteriser builds its code for
// each at its first draw), made one long frame at the step up to High. The second frame of every
// run makes them instead, and adds a glow of strength 0, which changes no pixel.
void GlRenderer::WarmBloom(GLuint target, int width, int height) {
  EnsureBloomTargets(width, height);
  RunBloom(target, width, height, 0.0f);
}

// Takes the finished frame from `target`, shrinks it, extracts and blurs the bright parts, and
// adds the result back over the tiles that may glow. The chain is output, half, A (quarter), C and
// D (eighth), then A and C combined into B. Strength 0 runs all of it without changing the
// picture.
void GlRenderer::RunBloom(GLuint target, int width, int height, float strength) {
  // The passes below must replace what their targets hold, alpha included, while the scene passes
  // may have left alpha masked.
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The finished frame, halved (one filtered read per half-size pixel).
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, bloomHalf_.fbo);
  TimedDraw([&] {
    glBlitFramebuffer(0, 0, width, height, 0, 0, bloomHalf_.width, bloomHalf_.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  });
  glActiveTexture(GL_TEXTURE0);
  // Runs one program from `src` into `dst`. `v` is the sampling offset in texture coordinates:
  // uTexel for the extract program, uStep for the blur. Source and destination must differ, as a
  // texture cannot be read while it is drawn to.
  auto pass = [&](GLuint program, const Uniforms& u, const gl::RenderTarget& src, const gl::RenderTarget& dst,
                  glm::vec2 v, float threshold) {
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, dst.width, dst.height);
    glUseProgram(program);
    glBindTexture(GL_TEXTURE_2D, src.color);
    glUniform1i(u.source, 0);
    if (program == extractProgram_) {
      glUniform2f(u.texel, v.x, v.y);
      glUniform1f(u.threshold, threshold);
    } else {
      glUniform2f(u.step, v.x, v.y);
    }
    FullscreenPass();
  };
  // Bright parts only (emissive trim, beams, sparks), at a quarter and an eighth of the size.
  pass(extractProgram_, extractU_, bloomHalf_, bloomA_,
       {0.5f / static_cast<float>(bloomHalf_.width), 0.5f / static_cast<float>(bloomHalf_.height)}, 0.55f);
  // The threshold is 0 here because A already holds only the extracted parts; this pass serves to
  // shrink them from a quarter to an eighth.
  pass(extractProgram_, extractU_, bloomA_, bloomC_,
       {0.5f / static_cast<float>(bloomA_.width), 0.5f / static_cast<float>(bloomA_.height)}, 0.0f);
  // The blur is split into a horizontal pass from C to D and a vertical one back into C, each
  // stepping by one pixel (1/160 for a width of 160). Two passes need far fewer texture reads than
  // one square kernel.
  pass(blurProgram_, blurU_, bloomC_, bloomD_, {1.0f / static_cast<float>(bloomC_.width), 0.0f}, 0.0f);
  pass(blurProgram_, blurU_, bloomD_, bloomC_, {0.0f, 1.0f / static_cast<float>(bloomC_.height)}, 0.0f);
  // Joins the sharper quarter-size image and the wide blurred one into B, so the final additive
  // pass reads one texture instead of two.
  glBindFramebuffer(GL_FRAMEBUFFER, bloomB_.fbo);
  glViewport(0, 0, bloomB_.width, bloomB_.height);
  glUseProgram(combineProgram_);
  glBindTexture(GL_TEXTURE_2D, bloomA_.color);
  glUniform1i(combineU_.near, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, bloomC_.color);
  glUniform1i(combineU_.far, 1);
  FullscreenPass();
  // Unit 0 is selected again because the binding of B below goes to whichever unit is active, and
  // uBloom is set to 0.
  glActiveTexture(GL_TEXTURE0);

  // Added over the frame.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  BuildBloomTiles(*lastList_, width, height);
  // A warm-up over an empty scene would have no tiles and so would not draw with the grid program.
  // This square, one percent of the screen each way, makes that draw happen.
  if (strength <= 0 && tileVertices_.empty())
    tileVertices_.insert(tileVertices_.end(), {{0, 0}, {0.01f, 0}, {0.01f, 0.01f}, {0, 0}, {0.01f, 0.01f}, {0, 0.01f}});
  if (!tileVertices_.empty()) {
    // Made at the first use; the attribute binds gridVbo_ to the vertex array, so later frames
    // only refill the buffer.
    if (!gridVao_) {
      glGenVertexArrays(1, &gridVao_);
      glGenBuffers(1, &gridVbo_);
      glBindVertexArray(gridVao_);
      glBindBuffer(GL_ARRAY_BUFFER, gridVbo_);
      Attrib(0, 2, sizeof(glm::vec2), 0, 0);
    }
    Stream(gridVbo_, tileVertices_.data(), static_cast<GLsizeiptr>(tileVertices_.size() * sizeof(glm::vec2)),
           gridCapacity_);
    glUseProgram(gridProgram_);
    glBindTexture(GL_TEXTURE_2D, bloomB_.color);
    glUniform1i(gridU_.bloom, 0);
    glUniform1f(gridU_.strength, strength);
    glBindVertexArray(gridVao_);
    TimedDraw([&] { glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(tileVertices_.size())); });
  }
  stats_.drawCalls += 7;
  glDisable(GL_BLEND);
}

void GlRenderer::BuildBloomTiles(const RenderList& list, int width, int height) {
  // Screen tiles that anything bright may touch, widened by the glow's reach.
  constexpr int kTile = 32, kReach = 2;
  // Rounded up so that a partial tile counts: 1280 by 720 gives 40 by 23 tiles, the last row being
  // half outside the screen.
  const int tw = (width + kTile - 1) / kTile, th = (height + kTile - 1) / kTile;
  tiles_.assign(static_cast<std::size_t>(tw * th), 0);
  // Marks the tiles under a pixel rectangle plus two more on each side, 64 pixels of reach. For x
  // from 100 to 150 the tiles are 3 to 4, widened to 1 to 6. floor, not a plain cast, keeps
  // negative positions left of tile 0; a rectangle far outside ends up with an empty range and
  // marks nothing.
  auto mark = [&](float x0, float y0, float x1, float y1) {
    const int a = std::max(0, static_cast<int>(std::floor(x0 / kTile)) - kReach);
    const int b = std::min(tw - 1, static_cast<int>(std::floor(x1 / kTile)) + kReach);
    const int c = std::max(0, static_cast<int>(std::floor(y0 / kTile)) - kReach);
    const int d = std::min(th - 1, static_cast<int>(std::floor(y1 / kTile)) + kReach);
    for (int y = c; y <= d; ++y)
      for (int x = a; x <= b; ++x) tiles_[static_cast<std::size_t>(y * tw + x)] = 1;
  };
  const glm::mat4& vp = list.view.viewProjection;
  const float fw = static_cast<float>(width), fh = static_cast<float>(height);
  // Pixels covered by one unit at depth 1. With projection[1][1] = 1.732 and 720 rows that is
  // about 623.
  const float pixelsPerUnit = list.view.projection[1][1] * fh * 0.5f;
  auto sphere = [&](const glm::vec3& c, float r) {
    const glm::vec4 clip = vp * glm::vec4(c, 1.0f);
    // A sphere that touches the near plane or lies behind it cannot be projected sensibly, since w
    // may be zero or negative. The test also keeps the divisor clip.w - r below positive.
    if (clip.w <= r + list.view.nearPlane) {
      mark(0, 0, fw, fh);  // reaches the camera: could cover anything
      return;
    }
    const float sx = (clip.x / clip.w * 0.5f + 0.5f) * fw, sy = (clip.y / clip.w * 0.5f + 0.5f) * fh;
    // Divides by the depth of the sphere's nearest point rather than its centre, so the radius
    // errs on the large side: r = 1 at depth 11 with 600 pixels per unit gives 60 pixels, not 55.
    const float rp = r * pixelsPerUnit / (clip.w - r);
    mark(sx - rp, sy - rp, sx + rp, sy + rp);
  };
  for (const auto* draws : {&list.opaque, &list.transparent})
    for (const MeshDraw& d : *draws) {
      const glm::mat4& m = d.model;
      // The largest of the three axis scales is used, so the sphere still encloses a mesh that is
      // stretched unevenly.
      const float scale =
          std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
      sphere(glm::vec3(m * glm::vec4(d.mesh->BoundsCenter(), 1.0f)), d.mesh->BoundsRadius() * scale);
    }
  for (const ParticleDraw& p : list.particles) sphere(p.position, p.size * 0.5f + p.stretch * glm::length(p.velocity));
  for (const LineVertex& v : list.lines) sphere(v.position, 0.05f);
  // Runs of marked tiles in each row become quads.
  tileVertices_.clear();
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw;) {
      if (!tiles_[static_cast<std::size_t>(y * tw + x)]) {
        ++x;
        continue;
      }
      // `e` becomes the first unmarked tile after the run. Joining a run saves vertices: tiles 3
      // to 5 at a width of 1280 become one quad from 0.075 to 0.15.
      int e = x;
      while (e < tw && tiles_[static_cast<std::size_t>(y * tw + e)]) ++e;
      // Corners are fractions of the screen. The limit of 1 cuts the last tile where it hangs over
      // the edge, as with row 22 at 720 pixels, which would end at 736.
      const float x0 = static_cast<float>(x * kTile) / fw, x1 = std::min(1.0f, static_cast<float>(e * kTile) / fw);
      const float y0 = static_cast<float>(y * kTile) / fh,
                  y1 = std::min(1.0f, static_cast<float>((y + 1) * kTile) / fh);
      tileVertices_.insert(tileVertices_.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
      x = e;
    }
}

void GlRenderer::Composite(GLuint target, int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  // Both are set here because a frame without a camera skips the block in RenderFrame that leaves
  // them off.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // The composite covers the whole output and makes it opaque (nothing else clears the output here).
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(compositeProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_.color);
  glUniform1i(compositeU_.scene, 0);
  FullscreenPass();
}

void GlRenderer::PushRect(const glm::vec2& min, const glm::vec2& max, const glm::vec4& color, const glm::vec4& outline,
                          float radius, float outlineWidth) {
  // One pixel of margin so the anti-aliased edge is not cut off.
  const glm::vec2 lo = min - 1.0f, hi = max + 1.0f;
  // `half` describes the true rectangle without the margin, so the shader can tell the edge from
  // the extra pixel. For (10, 10) to (30, 20) the centre is (20, 15) and half is (10, 5), while
  // the corners' local positions reach 11 and 6.
  const glm::vec2 c = (min + max) * 0.5f, half = (max - min) * 0.5f;
  const glm::vec4 shape(half, radius, outlineWidth);
  const glm::vec2 corners[6] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  for (const glm::vec2& p : corners) uiVertices_.push_back({p, p - c, color, outline, shape});
}

void GlRenderer::PushSprite(const glm::vec2& min, const glm::vec2& max, const SpriteSlot& slot,
                            const glm::vec4& color) {
  // Rows run from the sprite's top, the UI's y from the bottom.
  const glm::vec2 p[6] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y},
                          {min.x, min.y}, {max.x, max.y}, {min.x, max.y}};
  const glm::vec2 uv[6] = {{slot.uv0.x, slot.uv1.y}, {slot.uv1.x, slot.uv1.y}, {slot.uv1.x, slot.uv0.y},
                           {slot.uv0.x, slot.uv1.y}, {slot.uv1.x, slot.uv0.y}, {slot.uv0.x, slot.uv0.y}};
  // Sprites share the vertex layout of the shapes; outline and shape mean nothing to them and are
  // zero.
  for (int k = 0; k < 6; ++k) uiVertices_.push_back({p[k], uv[k], color, glm::vec4(0.0f), glm::vec4(0.0f)});
}

void GlRenderer::BuildSpriteAtlas() {
  // Shelves of sprites with a pixel of space round each, so linear filtering never bleeds.
  const std::vector<Sprite>& sprites = SpriteLibrary::All();
  // Recorded before the early return, so an empty library does not cause a rebuild in every frame.
  spriteRevision_ = SpriteLibrary::Revision();
  spriteSlots_.clear();
  if (sprites.empty()) return;
  int width = 256;
  // Wide enough for the widest sprite with its margins, but at least 256 and at most 4096.
  for (const Sprite& sp : sprites) width = std::max(width, sp.width + 2);
  width = std::min(width, 4096);
  struct Place {
    const Sprite* sprite;
    int x, y;
  };
  std::vector<Place> places;
  int x = 0, y = 0, shelf = 0;
  for (const Sprite& sp : sprites) {
    // A sprite too wide for the atlas gets no slot, so BuildUi finds none and draws a plain
    // rectangle in its place.
    if (sp.width + 2 > width) continue;
    // In a 256 wide atlas, sprites of 100 by 40 take 102 by 42 each. Two fit on the first shelf;
    // the third would end at 306, so it opens a shelf at y = 42 and its pixels start at (1, 43).
    if (x + sp.width + 2 > width) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    places.push_back({&sp, x + 1, y + 1});
    x += sp.width + 2;
    shelf = std::max(shelf, sp.height + 2);
  }
  // Rounded up to a power of two: 84 used rows become 128. The unused rows stay transparent.
  int height = 1;
  while (height < y + shelf) height *= 2;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  for (const Place& pl : places) {
    const Sprite& sp = *pl.sprite;
    for (int row = 0; row < sp.height; ++row)
      std::copy_n(sp.pixels.data() + static_cast<std::size_t>(row) * sp.width * 4,
                  static_cast<std::size_t>(sp.width) * 4,
                  pixels.data() + (static_cast<std::size_t>(pl.y + row) * width + pl.x) * 4);
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    // The slot spans the sprite's own pixels without the margin. uv0 is the corner of its first
    // stored row, the top, which PushSprite relies on.
    spriteSlots_[sp.name] = {
        glm::vec2(static_cast<float>(pl.x), static_cast<float>(pl.y)) / size,
        glm::vec2(static_cast<float>(pl.x + sp.width), static_cast<float>(pl.y + sp.height)) / size};
  }
  if (!spriteTexture_) glGenTextures(1, &spriteTexture_);
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Turns the UI's draw items into one vertex list and batches that share a clip and a kind. DrawUi
// keeps the result until the UI, the sprites or the screen size change.
void GlRenderer::BuildUi(UISystem& ui, glm::vec2 screen) {
  uiVertices_.clear();
  uiBatches_.clear();
  uiHasCaret_ = false;
  const auto& items = ui.DrawItems();
  stats_.uiItems = static_cast<int>(items.size());
  glm::ivec4 scissor(-1);
  // Must be called before an item's vertices are pushed, because a new batch starts at the current
  // end of the list. Only the latest batch can be extended: items are painted in order, and
  // merging across a different kind in between would change what covers what.
  auto batch = [&](const glm::ivec4& sc, UiKind kind) {
    if (uiBatches_.empty() || sc != scissor || uiBatches_.back().kind != kind) {
      uiBatches_.push_back({static_cast<GLint>(uiVertices_.size()), 0, sc, kind});
      scissor = sc;
    }
  };
  for (const UIDrawItem& it : items) {
    const glm::ivec4 sc(static_cast<int>(std::floor(it.clip.min.x)), static_cast<int>(std::floor(it.clip.min.y)),
                        static_cast<int>(std::ceil(it.clip.Width())), static_cast<int>(std::ceil(it.clip.Height())));
    if (it.clip.Empty()) continue;
    if (it.kind == UIDrawKind::Text) {
      // Empty or invisible text is skipped unless it carries a caret, so an empty input field
      // still shows where typing starts. A negative caretByte means no caret.
      if (!it.text || it.text->empty() || it.color.a <= 0) {
        if (it.caretByte < 0) continue;
      }
      batch(sc, UiKind::Text);
      glyphs_.clear();
      glm::vec3 caret(0.0f);
      const std::string_view text = it.text ? std::string_view(*it.text) : std::string_view();
      const float size = it.fontSize > it.minFontSize
                             ? text_.FitSize(text, it.fontSize, it.minFontSize, it.bold, it.wrap, it.rect)
                             : it.fontSize;
      // Appends the glyph quads and, on request, reports the caret: x is its left edge, y and z
      // are the lower and upper end.
      text_.Layout(text, size, it.bold, it.align, it.wrap, it.rect, glyphs_, it.caretByte,
                   it.caretByte >= 0 ? &caret : nullptr);
      for (const GlyphQuad& g : glyphs_) {
        const glm::vec2 p[6] = {{g.p0.x, g.p0.y}, {g.p1.x, g.p0.y}, {g.p1.x, g.p1.y},
                                {g.p0.x, g.p0.y}, {g.p1.x, g.p1.y}, {g.p0.x, g.p1.y}};
        const glm::vec2 uv[6] = {{g.uv0.x, g.uv0.y}, {g.uv1.x, g.uv0.y}, {g.uv1.x, g.uv1.y},
                                 {g.uv0.x, g.uv0.y}, {g.uv1.x, g.uv1.y}, {g.uv0.x, g.uv1.y}};
        for (int k = 0; k < 6; ++k) uiVertices_.push_back({p[k], uv[k], it.color, glm::vec4(0.0f), glm::vec4(0.0f)});
      }
      stats_.glyphs += static_cast<int>(glyphs_.size());
      if (it.caretByte >= 0) {
        uiHasCaret_ = true;
        // Eight percent of the font size, but at least 2 units: size 40 gives 3.2, size 20 gives
        // 2.
        const float w = std::max(2.0f, it.fontSize * 0.08f);
        uiCaretRect_ = glm::vec4(caret.x, caret.y, caret.x + w, caret.z);
        // Faded text still gets a caret of at least 0.8 opacity.
        uiCaretColor_ = glm::vec4(glm::vec3(it.color), std::max(it.color.a, 0.8f));
        uiCaretScissor_ = sc;
      }
    } else if (auto slot = it.sprite && !it.sprite->empty() ? spriteSlots_.find(*it.sprite) : spriteSlots_.end();
               slot != spriteSlots_.end()) {
      // Only a sprite found in the atlas comes here; an unknown name falls through to the plain
      // rectangle below.
      if (it.color.a <= 0) continue;
      batch(sc, UiKind::Sprite);
      PushSprite(it.rect.min, it.rect.max, slot->second, it.color);
    } else {
      // An invisible fill (a pointer catcher, a faded-out panel) would still cost every pixel it covers.
      if (it.color.a <= 0 && (it.outlineWidth <= 0 || it.outlineColor.a <= 0)) continue;
      batch(sc, UiKind::Shape);
      PushRect(it.rect.min, it.rect.max, it.color, it.outlineColor, it.cornerRadius, it.outlineWidth);
    }
    // Any item that gets this far has called batch, so the last batch is its own. The skipped ones
    // left the loop early and must not touch the count.
    uiBatches_.back().count = static_cast<GLsizei>(uiVertices_.size()) - uiBatches_.back().first;
  }
  // Everything up to here is the cached part; the caret is put after it, outside any batch.
  uiCaretStart_ = uiVertices_.size();
  uiRevision_ = ui.Revision();
  uiBuiltFor_ = screen;
}

void GlRenderer::DrawUi(UISystem* ui, int width, int height, glm::vec2 uiScreen) {
  if (!ui || !textReady_) return;
  // Without a UI size of its own, one UI unit is one pixel.
  if (uiScreen.x <= 0 || uiScreen.y <= 0) uiScreen = glm::vec2(static_cast<float>(width), static_cast<float>(height));
  // Refreshed before the revision is compared, so that changes it brings show in this frame.
  ui->Refresh();
  const bool sprites = SpriteLibrary::Revision() != spriteRevision_;
  if (sprites) BuildSpriteAtlas();
  // A new atlas moves the sprites' texture coordinates, which are stored in the cached vertices,
  // so it forces a rebuild even if the UI did not change.
  const bool rebuilt = sprites || ui->Revision() != uiRevision_ || uiScreen != uiBuiltFor_;
  if (rebuilt) BuildUi(*ui, uiScreen);
  // The caret blinks: it is appended after the cached items each frame.
  uiVertices_.resize(uiCaretStart_);
  // Visible for about 33 of every 60 frames, counted in frames rather than in seconds.
  const bool caretOn = uiHasCaret_ && std::fmod(static_cast<double>(frame_) / 60.0, 1.0) < 0.55;
  if (caretOn)
    PushRect({uiCaretRect_.x, uiCaretRect_.y}, {uiCaretRect_.z, uiCaretRect_.w}, uiCaretColor_, glm::vec4(0.0f), 0, 0);
  if (uiVertices_.empty()) return;
  // Always streamed: the buffer is small, and orphaning keeps the driver from waiting on last frame.
  Stream(uiVbo_, uiVertices_.data(), static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(UiVertex)), uiCapacity_);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  // In UiKind's order.
  const struct {
    GLuint program;
    const Uniforms& u;
  } programs[] = {{uiShapeProgram_, uiShapeU_}, {uiTextProgram_, uiTextU_}, {uiSpriteProgram_, uiSpriteU_}};
  // Every program gets its uniforms each frame, whether or not a batch uses it. The glyph atlas
  // sits on unit 0 and the sprites on unit 1. The loop leaves the sprite program bound, and
  // `bound` below starts from that.
  for (const auto& p : programs) {
    glUseProgram(p.program);
    glUniform2f(p.u.screen, uiScreen.x, uiScreen.y);
    if (p.u.atlas >= 0) glUniform1i(p.u.atlas, 0);
    if (p.u.sprites >= 0) glUniform1i(p.u.sprites, 1);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, text_.Texture());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  glEnable(GL_SCISSOR_TEST);
  // Clips are kept in UI units while glScissor wants pixels. For a UI 1280 wide on a 1920 pixel
  // output the factor is 1.5, so a clip at x = 10 with width 21 becomes 15 and 32.
  const float sx = static_cast<float>(width) / uiScreen.x, sy = static_cast<float>(height) / uiScreen.y;
  auto scissor = [&](const glm::ivec4& s) {
    glScissor(static_cast<GLint>(std::floor(static_cast<float>(s.x) * sx)),
              static_cast<GLint>(std::floor(static_cast<float>(s.y) * sy)),
              static_cast<GLsizei>(std::ceil(static_cast<float>(s.z) * sx)),
              static_cast<GLsizei>(std::ceil(static_cast<float>(s.w) * sy)));
  };
  UiKind bound = UiKind::Sprite;  // the last one set up above
  // The enum's value indexes `programs`, so a new kind needs an entry at the matching place.
  auto use = [&](UiKind kind) {
    if (kind != bound) glUseProgram(programs[static_cast<int>(kind)].program);
    bound = kind;
  };
  for (const UiBatch& b : uiBatches_) {
    // Text whose layout gave no glyphs, such as an empty field with a caret, can leave a batch
    // without vertices.
    if (b.count <= 0) continue;
    use(b.kind);
    scissor(b.scissor);
    TimedDraw([&] { glDrawArrays(GL_TRIANGLES, b.first, b.count); });
    ++stats_.drawCalls;
  }
  // Drawn last and therefore on top of all items, with the clip of its own text. PushRect added
  // exactly six vertices at uiCaretStart_.
  if (caretOn) {
    use(UiKind::Shape);
    scissor(uiCaretScissor_);
    TimedDraw([&] { glDrawArrays(GL_TRIANGLES, static_cast<GLint>(uiCaretStart_), 6); });
    ++stats_.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

// Reads a framebuffer as RGBA bytes with the top row first. It waits until the GPU has finished
// drawing and leaves `fbo` bound.
void GlRenderer::ReadPixels(GLuint fbo, int width, int height, std::vector<std::uint8_t>& rgba) {
  rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> flipped(rgba.size());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // GL delivers the bottom row first, so the rows are reversed: with height 3, output row 0 comes
  // from row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(flipped.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                rgba.data() + static_cast<std::size_t>(y) * row);
}

}  // namespace starvane
