/*
 * Works out a canvas's pixel scale and keeps the shared list of enabled canvases.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace starvane {

float Canvas::ScaleFor(glm::vec2 screen) const {
  if (screen.x <= 0 || screen.y <= 0) return 1;
  // With reference 1080x1920, a 540x1200 screen gives ratios 0.5 and 0.625, so Expand returns 0.5.
  const glm::vec2 r = screen / reference_;
  switch (mode_) {
    case CanvasScale::Expand:
      return std::min(r.x, r.y);
    case CanvasScale::MatchWidth:
      return r.x;
    case CanvasScale::MatchHeight:
      return r.y;
    case CanvasScale::ConstantPixelSize:
      return 1;
  }
  return 1;
}

void Canvas::OnEnable() {
  auto& all = all_.Value();
  // The check keeps a repeated enable from listing the canvas twice.
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
  UIBehaviour::OnEnable();
}

void Canvas::OnDisable() {
  auto& all = all_.Value();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  UIBehaviour::OnDisable();
}

}  // namespace starvane
