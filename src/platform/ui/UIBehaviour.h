#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace starvane {

// UI coordinates: canvas units (the reference resolution, 1080x1920 portrait) with the origin at
// the canvas's bottom-left corner and y up; screen rectangles are the same in window pixels.

/// An axis-aligned rectangle, `min` at the bottom-left, `max` at the top-right.
struct UIRect {
  glm::vec2 min{0.0f};  ///< bottom-left corner
  glm::vec2 max{0.0f};  ///< top-right corner

  /// Width.
  float Width() const { return max.x - min.x; }
  /// Height.
  float Height() const { return max.y - min.y; }
  /// Size.
  glm::vec2 Size() const { return max - min; }
  /// Centre.
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  /// Whether `p` lies inside (left and bottom edges included, right and top excluded).
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  /// Whether the rectangle has no area.
  bool Empty() const { return max.x <= min.x || max.y <= min.y; }
  /// The overlap of two rectangles (empty when they do not overlap).
  static UIRect Intersect(const UIRect& a, const UIRect& b) {
    UIRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    r.max = glm::max(r.max, r.min);
    return r;
  }
  /// The rectangle scaled about the origin.
  UIRect Scaled(float s) const { return UIRect{min * s, max * s}; }
  bool operator==(const UIRect& o) const { return min == o.min && max == o.max; }
};

/// Where text sits in its rectangle.
enum class TextAlign : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// A colour from 0xRRGGBB and an alpha.
constexpr glm::vec4 Rgb(std::uint32_t rgb, float alpha = 1.0f) {
  return glm::vec4(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(rgb & 0xFF) / 255.0f, alpha);
}

/// Records that something the UI shows changed, so the layout and draw list are rebuilt.
void MarkUIDirty();
/// Changes recorded so far.
std::uint64_t UIRevision();

/// What a UI component is (lets the layout tell components apart without a chain of casts).
enum class UIKind : std::uint8_t {
  Other,
  RectTransform,
  Canvas,
  CanvasGroup,
  Image,
  Text,
  Button,
  Slider,
  InputField,
  Layout,
  ScrollList
};

/// Base of the UI components: enabling or disabling one changes what the UI shows.
class UIBehaviour : public Component {
 public:
  ~UIBehaviour() override;
  void OnEnable() override { MarkUIDirty(); }
  void OnDisable() override { MarkUIDirty(); }
  /// What this component is.
  virtual UIKind Kind() const { return UIKind::Other; }
  /// `c` as a UI component, or nullptr: a table lookup, as the layout asks for every component
  /// on every UI object and a failed cross-library dynamic_cast compares type names.
  static UIBehaviour* From(Component* c);

 protected:
  UIBehaviour() { Register(); }
  UIBehaviour(const UIBehaviour& other) : Component(other) { Register(); }
  /// Assigns `value` to `field` and marks the UI dirty when it changed.
  template <class T>
  static void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    MarkUIDirty();
  }

 private:
  void Register();
};

}  // namespace starvane
