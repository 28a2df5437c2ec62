#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/StaticState.h"
#include "platform/ui/UIBehaviour.h"

namespace starvane {

/// How a canvas maps its reference resolution to the screen.
enum class CanvasScale : std::uint8_t {
  /// The whole reference rectangle fits on screen: scale = min(screen / reference) per axis, so
  /// the canvas is the reference size along the tighter axis and larger along the other one. A
  /// 1080x1920 portrait layout fills a portrait phone exactly, gains height on a taller phone, and
  /// sits full-height in the middle of a landscape window with the side-anchored parts at its edges.
  Expand,
  /// Scale = screen width / reference width.
  MatchWidth,
  /// Scale = screen height / reference height.
  MatchHeight,
  /// One canvas unit is one pixel.
  ConstantPixelSize
};

/// The root of a screen-space UI: its object's rectangle is the whole screen, measured in canvas
/// units that scale a reference resolution (1080x1920 portrait by default) to the window.
/// Canvases draw in order of `sortOrder`, ties in the order they were enabled; within a canvas the
/// hierarchy order decides (children over their parent, later siblings over earlier ones).
class Canvas final : public UIBehaviour {
  STARVANE_COMPONENT(Canvas)

 public:
  UIKind Kind() const override { return UIKind::Canvas; }
  Canvas() = default;

  /// The reference resolution the layout is designed for.
  glm::vec2 ReferenceResolution() const { return reference_; }
  /// Sets the reference resolution (non-positive components are ignored).
  void SetReferenceResolution(glm::vec2 r) {
    if (r.x > 0 && r.y > 0) Set(reference_, r);
  }
  /// The scaling rule.
  CanvasScale ScaleMode() const { return mode_; }
  /// Sets the scaling rule.
  void SetScaleMode(CanvasScale m) { Set(mode_, m); }
  /// Draw order among canvases (higher on top).
  int SortOrder() const { return sortOrder_; }
  /// Sets the draw order among canvases.
  void SetSortOrder(int order) { Set(sortOrder_, order); }

  /// Pixels per canvas unit for a screen of `screen` pixels.
  float ScaleFor(glm::vec2 screen) const;
  /// Pixels per canvas unit at the last layout.
  float ScaleFactor() const { return scale_; }
  /// Canvas size in canvas units at the last layout.
  glm::vec2 Size() const { return size_; }
  /// Stores the layout's result.
  void SetLayoutResult(float scale, glm::vec2 size) {
    scale_ = scale;
    if (size != size_) ++sizeRevision_;
    size_ = size;
  }
  /// Changes whenever a layout changes the size of any canvas.
  static std::uint64_t SizeRevision() { return sizeRevision_; }

  void OnEnable() override;
  void OnDisable() override;

  /// The enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& All() { return all_.Value(); }

 private:
  static inline Resettable<std::vector<Canvas*>> all_{};
  static inline std::uint64_t sizeRevision_ = 0;

  glm::vec2 reference_{1080.0f, 1920.0f};
  CanvasScale mode_ = CanvasScale::Expand;
  int sortOrder_ = 0;
  float scale_ = 1;
  glm::vec2 size_{1080.0f, 1920.0f};
};

/// Fades and locks a whole subtree: its alpha multiplies every colour below, and it can make the
/// subtree non-interactable or transparent to the pointer.
class CanvasGroup final : public UIBehaviour {
  STARVANE_COMPONENT(CanvasGroup)

 public:
  UIKind Kind() const override { return UIKind::CanvasGroup; }
  CanvasGroup() = default;
  /// Alpha multiplier, 0 to 1.
  float Alpha() const { return alpha_; }
  /// Sets the alpha multiplier (clamped to 0..1).
  void SetAlpha(float a) { Set(alpha_, glm::clamp(a, 0.0f, 1.0f)); }
  /// Whether widgets below may be used.
  bool Interactable() const { return interactable_; }
  /// Sets whether widgets below may be used.
  void SetInteractable(bool v) { Set(interactable_, v); }
  /// Whether elements below catch the pointer.
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  /// Sets whether elements below catch the pointer.
  void SetBlocksRaycasts(bool v) { Set(blocksRaycasts_, v); }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace starvane
