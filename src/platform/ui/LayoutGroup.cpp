/*
 * Computes content sizes and child rectangles for vertical, horizontal and grid groups. Each
 * Arrange takes the padding off the rectangle, gets the size of the block of children from
 * ContentSize, places that block with AlignBlock and then steps through the children. The y axis
 * points up, so stacks and grid rows start at the block's top edge and subtract. `out` must have
 * room for `n` rectangles.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace starvane {

float LayoutGroup::AlignX() const {
  switch (alignment_) {
    case TextAlign::UpperCenter:
    case TextAlign::MiddleCenter:
    case TextAlign::LowerCenter:
      return 0.5f;
    case TextAlign::UpperRight:
    case TextAlign::MiddleRight:
    case TextAlign::LowerRight:
      return 1.0f;
    default:
      return 0.0f;
  }
}

float LayoutGroup::AlignY() const {
  switch (alignment_) {
    case TextAlign::UpperLeft:
    case TextAlign::UpperCenter:
    case TextAlign::UpperRight:
      return 1.0f;
    case TextAlign::MiddleLeft:
    case TextAlign::MiddleCenter:
    case TextAlign::MiddleRight:
      return 0.5f;
    default:
      return 0.0f;
  }
}

// A block larger than the room gives a negative offset, so it overflows away from the aligned
// edge: room 100 and block 160 with top alignment give -60, and the tops still meet.
glm::vec2 LayoutGroup::AlignBlock(glm::vec2 room, glm::vec2 block) const {
  return glm::vec2((room.x - block.x) * AlignX(), (room.y - block.y) * AlignY());
}

// Vertical

glm::vec2 VerticalLayoutGroup::ContentSize(const glm::vec2* prefs, std::size_t n, float) const {
  glm::vec2 s(0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    s.x = std::max(s.x, prefs[i].x);
    s.y += prefs[i].y;
  }
  // The guard matters because n is unsigned: n - 1 would wrap to a huge number for an empty group.
  if (n > 1) s.y += spacing_ * static_cast<float>(n - 1);
  return s + glm::vec2(padding_.left + padding_.right, padding_.top + padding_.bottom);
}

// In a 200 high rectangle without padding, two children 40 high and 10 apart make a block of 90.
// Aligned to the top it starts at y = 110, and the children span 160 to 200 and 110 to 150.
void VerticalLayoutGroup::Arrange(const UIRect& rect, const glm::vec2* prefs, std::size_t n, UIRect* out) const {
  const glm::vec2 innerMin(rect.min.x + padding_.left, rect.min.y + padding_.bottom);
  const glm::vec2 room(rect.Width() - padding_.left - padding_.right, rect.Height() - padding_.top - padding_.bottom);
  const glm::vec2 content =
      ContentSize(prefs, n, rect.Width()) - glm::vec2(padding_.left + padding_.right, padding_.top + padding_.bottom);
  const glm::vec2 block(expand_ ? room.x : content.x, content.y);
  const glm::vec2 at = innerMin + AlignBlock(room, block);
  float top = at.y + block.y;
  for (std::size_t i = 0; i < n; ++i) {
    const float w = expand_ ? room.x : prefs[i].x;
    // Without expansion, a child narrower than the widest one is aligned inside the block by the
    // same factor. With expansion w equals block.x and the shift is zero.
    const float x = at.x + (block.x - w) * AlignX();
    out[i] = UIRect{{x, top - prefs[i].y}, {x + w, top}};
    top -= prefs[i].y + spacing_;
  }
}

// Horizontal

glm::vec2 HorizontalLayoutGroup::ContentSize(const glm::vec2* prefs, std::size_t n, float) const {
  glm::vec2 s(0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    s.x += prefs[i].x;
    s.y = std::max(s.y, prefs[i].y);
  }
  if (n > 1) s.x += spacing_ * static_cast<float>(n - 1);
  return s + glm::vec2(padding_.left + padding_.right, padding_.top + padding_.bottom);
}

// Mirrors the vertical version with the axes swapped: x advances from the block's left edge, while
// expansion and the per-child alignment act on the height.
void HorizontalLayoutGroup::Arrange(const UIRect& rect, const glm::vec2* prefs, std::size_t n, UIRect* out) const {
  const glm::vec2 innerMin(rect.min.x + padding_.left, rect.min.y + padding_.bottom);
  const glm::vec2 room(rect.Width() - padding_.left - padding_.right, rect.Height() - padding_.top - padding_.bottom);
  const glm::vec2 content =
      ContentSize(prefs, n, rect.Width()) - glm::vec2(padding_.left + padding_.right, padding_.top + padding_.bottom);
  const glm::vec2 block(content.x, expand_ ? room.y : content.y);
  const glm::vec2 at = innerMin + AlignBlock(room, block);
  float left = at.x;
  for (std::size_t i = 0; i < n; ++i) {
    const float h = expand_ ? room.y : prefs[i].y;
    const float y = at.y + (block.y - h) * AlignY();
    out[i] = UIRect{{left, y}, {left + prefs[i].x, y + h}};
    left += prefs[i].x + spacing_;
  }
}

// Grid

int GridLayoutGroup::ColumnsFor(float width) const {
  if (columns_ > 0) return columns_;
  const float room = width - padding_.left - padding_.right;
  // Columns have one gap fewer than cells, so adding one gap to the room makes the division exact:
  // room 320, cells of 100 and gaps of 10 give 330 / 110 = 3.
  const int fit = static_cast<int>(std::floor((room + spacing_.x) / (cell_.x + spacing_.x)));
  // At least one column, even in a group narrower than a cell, because ContentSize and Arrange
  // divide by this count.
  return std::max(1, fit);
}

glm::vec2 GridLayoutGroup::ContentSize(const glm::vec2*, std::size_t n, float width) const {
  const auto cols = static_cast<std::size_t>(ColumnsFor(width));
  // Fewer children than columns make a narrower block, so a short single row is aligned by its
  // real width.
  const std::size_t usedCols = std::min(cols, n);
  // Rounds up: 7 children in 3 columns take 3 rows, and no children take none.
  const std::size_t rows = (n + cols - 1) / cols;
  glm::vec2 s(0.0f);
  if (usedCols > 0) s.x = cell_.x * static_cast<float>(usedCols) + spacing_.x * static_cast<float>(usedCols - 1);
  if (rows > 0) s.y = cell_.y * static_cast<float>(rows) + spacing_.y * static_cast<float>(rows - 1);
  return s + glm::vec2(padding_.left + padding_.right, padding_.top + padding_.bottom);
}

void GridLayoutGroup::Arrange(const UIRect& rect, const glm::vec2* prefs, std::size_t n, UIRect* out) const {
  const auto cols = static_cast<std::size_t>(ColumnsFor(rect.Width()));
  const glm::vec2 innerMin(rect.min.x + padding_.left, rect.min.y + padding_.bottom);
  const glm::vec2 room(rect.Width() - padding_.left - padding_.right, rect.Height() - padding_.top - padding_.bottom);
  const glm::vec2 block =
      ContentSize(prefs, n, rect.Width()) - glm::vec2(padding_.left + padding_.right, padding_.top + padding_.bottom);
  const glm::vec2 at = innerMin + AlignBlock(room, block);
  const float top = at.y + block.y;
  // With 3 columns, child 4 lands in column 1 of row 1, both counted from zero. A last row that is
  // not full starts at the block's left edge whatever the alignment.
  for (std::size_t i = 0; i < n; ++i) {
    const float x = at.x + static_cast<float>(i % cols) * (cell_.x + spacing_.x);
    const float y = top - static_cast<float>(i / cols) * (cell_.y + spacing_.y);
    out[i] = UIRect{{x, y - cell_.y}, {x + cell_.x, y}};
  }
}

}  // namespace starvane
