#pragma once
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace starvane {

/// A vertical scrolling viewport: its rectangle clips what lies below it, and its content (by
/// default its first child with a RectTransform, placed against the viewport's top) moves up and
/// down by dragging or with the wheel. The offset runs from 0 (top of the content at the top of
/// the viewport) to content height - viewport height, and is clamped at every layout. A drag that
/// starts on a button inside the list scrolls and cancels that button's click.
class ScrollList final : public UIBehaviour {
  STARVANE_COMPONENT(ScrollList)

 public:
  UIKind Kind() const override { return UIKind::ScrollList; }
  ScrollList() = default;

  /// The content that moves, or nullptr for the first child with a RectTransform.
  RectTransform* Content() const { return content_.Get(); }
  /// Sets the content that moves.
  void SetContent(RectTransform* rt) {
    content_ = Ref<RectTransform>(rt);
    MarkUIDirty();
  }
  /// How far the content is scrolled up, canvas units.
  float Offset() const { return offset_; }
  /// Scrolls to `offset` (clamped at the next layout).
  void SetOffset(float offset) { Set(offset_, offset < 0 ? 0.0f : offset); }
  /// Largest offset at the last layout.
  float MaxOffset() const { return maxOffset_; }
  /// 1 at the top, 0 at the bottom (1 when nothing scrolls).
  float NormalizedPosition() const { return maxOffset_ > 0 ? 1.0f - offset_ / maxOffset_ : 1.0f; }
  /// Scrolls to a normalised position (1 top, 0 bottom).
  void SetNormalizedPosition(float p) { SetOffset((1.0f - glm::clamp(p, 0.0f, 1.0f)) * maxOffset_); }
  /// Canvas units per wheel notch.
  float WheelStep() const { return wheelStep_; }
  /// Sets the canvas units per wheel notch.
  void SetWheelStep(float s) { wheelStep_ = s; }

  /// Scrolls by `delta` canvas units (positive moves the content up), clamped to the last layout's range.
  void ScrollBy(float delta) { SetOffset(glm::clamp(offset_ + delta, 0.0f, maxOffset_)); }
  /// The layout stores the range and clamps the offset without counting it as a change.
  void SetRange(float maxOffset) {
    maxOffset_ = maxOffset < 0 ? 0.0f : maxOffset;
    if (offset_ > maxOffset_) offset_ = maxOffset_;
  }

 private:
  Ref<RectTransform> content_;
  float offset_ = 0;
  float maxOffset_ = 0;
  float wheelStep_ = 90;
};

}  // namespace starvane
