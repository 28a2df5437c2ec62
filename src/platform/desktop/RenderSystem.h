#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/GlUtil.h"
#include "platform/render/RenderList.h"

namespace starvane {

/// The engine's render step on the desktop: gathers the render list and draws it with the GL renderer
/// into the window, or into an offscreen target when a capture is asked for.
class RenderSystem final : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;
  /// Compiles shaders and creates buffers (a GL context must be current).
  bool Init(std::string& error);
  /// Frees every GL object; call while the context is still current (the engine outlives the
  /// window). Render does nothing afterwards.
  void Shutdown();
  /// Makes every GL object again after Shutdown, in the context now current (a browser gives a
  /// lost WebGL context back empty).
  bool Rebuild(std::string& error);

  /// Sets the output size in pixels and the size the UI lays out in (window coordinates).
  void SetOutputSize(glm::ivec2 drawable, glm::vec2 uiScreen) {
    drawable_ = drawable;
    uiScreen_ = uiScreen;
  }
  /// Whether the window's framebuffer has depth (else the scene always goes through a target).
  void SetWindowHasDepth(bool depth) { windowDepth_ = depth; }
  /// The next Render draws into an offscreen target of the output size instead of the window.
  void CaptureNextFrame() { capture_ = true; }
  /// Pixels of the last captured frame (RGBA, rows from the top); false when none was captured.
  bool TakeCapture(std::vector<std::uint8_t>& rgba, int& width, int& height);

  void Render(Engine& engine) override;

  /// The renderer (null after Shutdown).
  GlRenderer* Renderer() { return renderer_.get(); }
  /// The last frame's render list.
  const RenderList& List() const { return list_; }

 private:
  std::unique_ptr<GlRenderer> renderer_;
  RenderListBuilder builder_;
  RenderList list_;
  gl::RenderTarget captureTarget_;
  glm::ivec2 drawable_{1280, 720};
  glm::vec2 uiScreen_{0.0f};
  bool capture_ = false;
  bool windowDepth_ = true;
  bool captured_ = false;
};

}  // namespace starvane
