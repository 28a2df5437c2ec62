#pragma once
#include <cstddef>
#include <glm/glm.hpp>

#include "platform/ui/UIBehaviour.h"

namespace starvane {

/// Inner margins of a layout group, canvas units.
struct UIPadding {
  float left = 0;    ///< left margin
  float right = 0;   ///< right margin
  float top = 0;     ///< top margin
  float bottom = 0;  ///< bottom margin
  bool operator==(const UIPadding&) const = default;
};

/// Places the active children of its object (those with a RectTransform that does not ignore
/// layout), in hierarchy order, inside its rectangle less the padding. Children keep their
/// preferred size (their size delta, or the content size of a child group that fits its content).
/// With `fitToContent` the group's own size along its stacking direction becomes the size of its
/// content (a scrolling list's content, a list that grows with its items).
class LayoutGroup : public UIBehaviour {
 public:
  /// Inner margins.
  const UIPadding& Padding() const { return padding_; }
  /// Sets the inner margins.
  void SetPadding(const UIPadding& p) { Set(padding_, p); }
  /// Where the block of children sits when it is smaller than the room.
  TextAlign ChildAlignment() const { return alignment_; }
  /// Sets where the block of children sits.
  void SetChildAlignment(TextAlign a) { Set(alignment_, a); }
  /// Whether the group's size along its stacking direction follows its content.
  bool FitToContent() const { return fit_; }
  /// Sets whether the group's size follows its content.
  void SetFitToContent(bool v) { Set(fit_, v); }

  /// Size of the content for children of the given preferred sizes, padding included; `width` is
  /// the group's width (a grid needs it to know its columns).
  virtual glm::vec2 ContentSize(const glm::vec2* prefs, std::size_t n, float width) const = 0;
  /// Rectangles of `n` children of the given preferred sizes inside `rect`.
  virtual void Arrange(const UIRect& rect, const glm::vec2* prefs, std::size_t n, UIRect* out) const = 0;
  /// The axis that fitting to the content changes (0 width, 1 height).
  virtual int FitAxis() const = 0;
  UIKind Kind() const override { return UIKind::Layout; }

 protected:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup&) = default;
  /// Offset that places a block of `block` inside `room` according to the child alignment.
  glm::vec2 AlignBlock(glm::vec2 room, glm::vec2 block) const;
  /// Horizontal alignment factor (0 left, 0.5 centre, 1 right).
  float AlignX() const;
  /// Vertical alignment factor (0 bottom, 0.5 middle, 1 top).
  float AlignY() const;

  UIPadding padding_;
  TextAlign alignment_ = TextAlign::UpperLeft;
  bool fit_ = false;
};

/// Stacks children from the top down, `spacing` apart.
class VerticalLayoutGroup final : public LayoutGroup {
  STARVANE_COMPONENT(VerticalLayoutGroup)

 public:
  VerticalLayoutGroup() = default;
  /// Gap between children.
  float Spacing() const { return spacing_; }
  /// Sets the gap between children.
  void SetSpacing(float s) { Set(spacing_, s); }
  /// Whether children are stretched to the inner width (else they keep their width).
  bool ExpandWidth() const { return expand_; }
  /// Sets whether children are stretched to the inner width.
  void SetExpandWidth(bool v) { Set(expand_, v); }

  glm::vec2 ContentSize(const glm::vec2* prefs, std::size_t n, float width) const override;
  void Arrange(const UIRect& rect, const glm::vec2* prefs, std::size_t n, UIRect* out) const override;
  int FitAxis() const override { return 1; }

 private:
  float spacing_ = 0;
  bool expand_ = true;
};

/// Lines children up from left to right, `spacing` apart.
class HorizontalLayoutGroup final : public LayoutGroup {
  STARVANE_COMPONENT(HorizontalLayoutGroup)

 public:
  HorizontalLayoutGroup() = default;
  /// Gap between children.
  float Spacing() const { return spacing_; }
  /// Sets the gap between children.
  void SetSpacing(float s) { Set(spacing_, s); }
  /// Whether children are stretched to the inner height (else they keep their height).
  bool ExpandHeight() const { return expand_; }
  /// Sets whether children are stretched to the inner height.
  void SetExpandHeight(bool v) { Set(expand_, v); }

  glm::vec2 ContentSize(const glm::vec2* prefs, std::size_t n, float width) const override;
  void Arrange(const UIRect& rect, const glm::vec2* prefs, std::size_t n, UIRect* out) const override;
  int FitAxis() const override { return 0; }

 private:
  float spacing_ = 0;
  bool expand_ = true;
};

/// Fills rows of equal cells from the top-left corner, left to right, then top to bottom.
class GridLayoutGroup final : public LayoutGroup {
  STARVANE_COMPONENT(GridLayoutGroup)

 public:
  GridLayoutGroup() = default;
  /// Size of each cell.
  glm::vec2 CellSize() const { return cell_; }
  /// Sets the size of each cell.
  void SetCellSize(glm::vec2 c) { Set(cell_, glm::max(c, glm::vec2(1.0f))); }
  /// Gaps between columns (x) and rows (y).
  glm::vec2 Spacing() const { return spacing_; }
  /// Sets the gaps between columns and rows.
  void SetSpacing(glm::vec2 s) { Set(spacing_, s); }
  /// Fixed number of columns (0: as many as fit the width).
  int Columns() const { return columns_; }
  /// Sets the number of columns (0: as many as fit).
  void SetColumns(int c) { Set(columns_, c < 0 ? 0 : c); }
  /// Columns used for a group of this width.
  int ColumnsFor(float width) const;

  glm::vec2 ContentSize(const glm::vec2* prefs, std::size_t n, float width) const override;
  void Arrange(const UIRect& rect, const glm::vec2* prefs, std::size_t n, UIRect* out) const override;
  int FitAxis() const override { return 1; }

 private:
  glm::vec2 cell_{100.0f};
  glm::vec2 spacing_{0.0f};
  int columns_ = 0;
};

}  // namespace starvane
