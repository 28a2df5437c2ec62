/*
 * Runs the engine's render step: each Render builds the render list for the output's aspect ratio
 * and hands it to the GL renderer, with the window or an offscreen capture target as destination.
 * A requested capture lasts one frame: Render fills the target, then TakeCapture reads it back
 * once. Without a renderer, after Shutdown or a failed Rebuild, nothing is drawn or read.
 */
#include "platform/desktop/RenderSystem.h"

#include "platform/ui/UISystem.h"

namespace starvane {

RenderSystem::RenderSystem() : renderer_(std::make_unique<GlRenderer>()) {}

RenderSystem::~RenderSystem() = default;

bool RenderSystem::Init(std::string& error) { return renderer_ && renderer_->Init(error); }

bool RenderSystem::Rebuild(std::string& error) {
  Shutdown();
  renderer_ = std::make_unique<GlRenderer>();
  if (renderer_->Init(error)) return true;
  renderer_.reset();
  return false;
}

void RenderSystem::Shutdown() {
  captureTarget_.Destroy();
  renderer_.reset();
}

void RenderSystem::Render(Engine& engine) {
  if (!renderer_) return;
  // At least 1 pixel each way, so a zero-sized output cannot divide by zero in the aspect ratio.
  const int w = std::max(1, drawable_.x), h = std::max(1, drawable_.y);
  builder_.Build(engine, static_cast<float>(w) / static_cast<float>(h), list_);
  GLuint target = 0;
  if (capture_) {
    if (captureTarget_.width != w || captureTarget_.height != h || !captureTarget_.fbo)
      captureTarget_.Create(w, h, true);
    target = captureTarget_.fbo;
  }
  renderer_->RenderFrame(list_, UISystem::Current(), w, h, target, uiScreen_, target != 0 || windowDepth_);
  if (capture_) {
    capture_ = false;
    captured_ = true;
  }
}

bool RenderSystem::TakeCapture(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!captured_ || !renderer_) return false;
  captured_ = false;
  width = captureTarget_.width;
  height = captureTarget_.height;
  GlRenderer::ReadPixels(captureTarget_.fbo, width, height, rgba);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

}  // namespace starvane
