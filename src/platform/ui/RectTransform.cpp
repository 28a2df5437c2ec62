/*
 * Turns anchors, pivot, position and size delta into a rectangle within the parent's. The setters
 * write the fields through Set, which marks the UI dirty only on a real change; Compute only reads
 * them.
 */
#include "platform/ui/RectTransform.h"

namespace starvane {

void RectTransform::SetOffsetMin(glm::vec2 v) {
  const glm::vec2 offset = v - OffsetMin();
  // The size shrinks by the move and the pivot shifts by its share, so OffsetMax stays put. With
  // pivot 0.5, size 100 and position 0, moving the corner from -50 to -30 gives size 80, position
  // 10 and OffsetMax still 50.
  SetSizeDelta(sizeDelta_ - offset);
  SetAnchoredPosition(anchoredPosition_ + offset * (glm::vec2(1.0f) - pivot_));
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
  const glm::vec2 offset = v - OffsetMax();
  SetSizeDelta(sizeDelta_ + offset);
  SetAnchoredPosition(anchoredPosition_ + offset * pivot_);
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  SetAnchors(anchor, anchor);
  SetPivot(anchor);
  SetAnchoredPosition(position);
  SetSizeDelta(size);
}

void RectTransform::Stretch(float inset) {
  SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  SetPivot({0.5f, 0.5f});
  SetAnchoredPosition({0.0f, 0.0f});
  SetSizeDelta({-2.0f * inset, -2.0f * inset});
}

UIRect RectTransform::Compute(const UIRect& parent) const {
  const glm::vec2 lo = parent.min + anchorMin_ * parent.Size();
  const glm::vec2 hi = parent.min + anchorMax_ * parent.Size();
  return Compute(parent, (hi - lo) + sizeDelta_);
}

UIRect RectTransform::Compute(const UIRect& parent, glm::vec2 size) const {
  const glm::vec2 lo = parent.min + anchorMin_ * parent.Size();
  const glm::vec2 hi = parent.min + anchorMax_ * parent.Size();
  const glm::vec2 pivotAt = lo + (hi - lo) * pivot_ + anchoredPosition_;
  UIRect r;
  r.min = pivotAt - pivot_ * size;
  r.max = r.min + size;
  return r;
}

}  // namespace starvane
