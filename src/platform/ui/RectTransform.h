#pragma once
#include <glm/glm.hpp>

#include "platform/ui/UIBehaviour.h"

namespace starvane {

/// The rectangle of a UI element relative to its parent element's rectangle (canvas units):
/// anchors are fractions of the parent (0,0 bottom-left, 1,1 top-right); with both anchors at one
/// point the element has the size `sizeDelta` and its pivot sits `anchoredPosition` away from that
/// point; with stretched anchors `sizeDelta` is added to the span between them. The UI ignores the
/// object's 3D transform. Under a layout group the group places the element and `sizeDelta` is its
/// preferred size. An element without a RectTransform fills its parent.
class RectTransform final : public UIBehaviour {
  STARVANE_COMPONENT(RectTransform)

 public:
  UIKind Kind() const override { return UIKind::RectTransform; }
  RectTransform() = default;

  /// Lower-left anchor.
  glm::vec2 AnchorMin() const { return anchorMin_; }
  /// Sets the lower-left anchor.
  void SetAnchorMin(glm::vec2 v) { Set(anchorMin_, v); }
  /// Upper-right anchor.
  glm::vec2 AnchorMax() const { return anchorMax_; }
  /// Sets the upper-right anchor.
  void SetAnchorMax(glm::vec2 v) { Set(anchorMax_, v); }
  /// Sets both anchors.
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
  }
  /// The pivot, a fraction of the element's own size.
  glm::vec2 Pivot() const { return pivot_; }
  /// Sets the pivot.
  void SetPivot(glm::vec2 v) { Set(pivot_, v); }
  /// Offset of the pivot from the anchor point.
  glm::vec2 AnchoredPosition() const { return anchoredPosition_; }
  /// Sets the offset of the pivot from the anchor point.
  void SetAnchoredPosition(glm::vec2 v) { Set(anchoredPosition_, v); }
  /// Size added to the span between the anchors.
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  /// Sets the size added to the span between the anchors.
  void SetSizeDelta(glm::vec2 v) { Set(sizeDelta_, v); }
  /// Offset of the lower-left corner from the lower-left anchor.
  glm::vec2 OffsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  /// Offset of the upper-right corner from the upper-right anchor.
  glm::vec2 OffsetMax() const { return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }
  /// Moves the lower-left corner, keeping the upper-right one.
  void SetOffsetMin(glm::vec2 v);
  /// Moves the upper-right corner, keeping the lower-left one.
  void SetOffsetMax(glm::vec2 v);
  /// Anchors at one point (e.g. 0.5,1 for top centre), pivot there too, at `position` with `size`.
  void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
  /// Fills the parent, inset by `inset` on every side.
  void Stretch(float inset = 0);
  /// Whether layout groups skip this element (it keeps its own anchors).
  bool IgnoreLayout() const { return ignoreLayout_; }
  /// Sets whether layout groups skip this element.
  void SetIgnoreLayout(bool v) { Set(ignoreLayout_, v); }

  /// The rectangle from the last layout, canvas units (empty before the first layout).
  const UIRect& Rect() const { return rect_; }
  /// The rectangle from the last layout, screen pixels.
  const UIRect& ScreenRect() const { return screenRect_; }
  /// The rectangle within `parent` given by the anchors (the layout calls it).
  UIRect Compute(const UIRect& parent) const;
  /// The rectangle within `parent` with this size in place of the one the anchors give.
  UIRect Compute(const UIRect& parent, glm::vec2 size) const;
  /// Stores the layout's result.
  void SetLayoutResult(const UIRect& rect, float scale) {
    rect_ = rect;
    screenRect_ = rect.Scaled(scale);
  }

 private:
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};
  bool ignoreLayout_ = false;
  UIRect rect_;
  UIRect screenRect_;
};

}  // namespace starvane
