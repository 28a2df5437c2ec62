#pragma once
#include <glm/glm.hpp>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace starvane::content {

// The building blocks of the menu screens, in the look of the rest of the game: dark translucent
// panels with a cyan outline, filled cyan primary buttons with dark text, outlined secondary ones.

/// Where an element sits: anchors, pivot, offset of the pivot and size (canvas units).
struct Placement {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{100.0f};
  /// Anchored at one point (the pivot sits there too).
  static Placement At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return {anchor, anchor, anchor, position, size};
  }
  /// Stretched over the parent, inset by `inset` on every side.
  static Placement Fill(float inset = 0) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}}; }
  /// Stretched along the top edge of the parent, `height` tall, `top` below it, inset `side` left and right.
  static Placement Top(float top, float height, float side = 0) {
    return {{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * side, height}};
  }
  /// Stretched along the bottom edge, `height` tall, `bottom` above it.
  static Placement Bottom(float bottom, float height, float side = 0) {
    return {{0, 0}, {1, 0}, {0.5f, 0}, {0, bottom}, {-2 * side, height}};
  }
  /// Applies to a rectangle.
  void ApplyTo(RectTransform& rt) const;
};

/// Gives an element one placement while its canvas is taller than wide (a phone held upright) and
/// another while it is wider than tall (a desktop window, a phone on its side).
class AspectPlacement final : public Component {
  STARVANE_COMPONENT(AspectPlacement)

 public:
  Placement portrait;   ///< canvas taller than wide
  Placement landscape;  ///< canvas wider than tall
  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  std::uint64_t seenSizes_ = 0;  // Canvas::SizeRevision() when last applied
};

/// Picks its canvas's reference resolution by the screen's shape: the 1080x1920 phone layout held
/// upright, a shorter reference on a landscape screen so that text and buttons keep a readable
/// size there (1280x720 draws the canvas at half scale instead of 0.375).
class OrientationReference final : public Component {
  STARVANE_COMPONENT(OrientationReference)

 public:
  glm::vec2 portrait{1080.0f, 1920.0f};   ///< screen taller than wide
  glm::vec2 landscape{1080.0f, 1440.0f};  ///< screen wider than tall
  void OnEnable() override;
  void Update() override;

 private:
  glm::vec2 seenScreen_{-1.0f};
};

/// Sizes the menu builders use, canvas units of the 1080x1920 reference. A 1080 px wide phone
/// shows a canvas unit as a pixel; at about 15 px per millimetre a 140 unit button is over 9 mm.
namespace menusize {
inline constexpr float kButton = 140;       ///< height of a full button
inline constexpr float kSmallButton = 120;  ///< height of a small button (arrows, return)
inline constexpr float kTitle = 76;         ///< title text
inline constexpr float kHeading = 52;       ///< heading text
inline constexpr float kBody = 42;          ///< body text
inline constexpr float kCaption = 34;       ///< small captions
inline constexpr float kGap = 24;           ///< space between elements
inline constexpr float kMargin = 32;        ///< panel inner margin
}  // namespace menusize

/// A UI element under `parent`.
GameObject* Element(GameObject* parent, std::string_view name, const Placement& at);
/// A UI element with separate portrait and landscape placements.
GameObject* Element(GameObject* parent, std::string_view name, const Placement& portrait, const Placement& landscape);
/// A text label.
Text* Label(GameObject* parent, std::string_view name, const Placement& at, std::string_view text, float size,
            bool bold, const glm::vec4& color, TextAlign align = TextAlign::MiddleCenter);
/// A panel: dark translucent fill, cyan outline, rounded corners; catches the pointer.
Image* Panel(GameObject* go);
/// A filled button with a label child "Label" (dark text) over the whole button.
Button* PrimaryButton(GameObject* parent, std::string_view name, const Placement& at, std::string_view text,
                      float textSize = menusize::kHeading);
/// An outlined button with a label child "Label" (cyan text).
Button* SecondaryButton(GameObject* parent, std::string_view name, const Placement& at, std::string_view text,
                        float textSize = menusize::kHeading);
/// The label of a button made by the two functions above.
Text* ButtonLabel(Button* button);
/// A bar from 0 to 1 (loading progress) in the given fill colour.
Slider* Bar(GameObject* parent, std::string_view name, const Placement& at, const glm::vec4& fill);

}  // namespace starvane::content
