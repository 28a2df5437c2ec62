#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/ui/UIBehaviour.h"

namespace starvane {

/// Look of a widget's target graphic, set by its button, slider or field at each layout.
enum class VisualState : std::uint8_t { Normal, Pressed, Disabled };

/// Something the UI draws in its rectangle. With `raycastTarget` it also catches the pointer: it
/// is what a click lands on (the click then goes to the nearest widget up its hierarchy) and it
/// blocks whatever lies under it.
class Graphic : public UIBehaviour {
 public:
  /// The colour (with alpha).
  const glm::vec4& Color() const { return color_; }
  /// Sets the colour.
  void SetColor(const glm::vec4& c) { Set(color_, c); }
  /// Sets the alpha only.
  void SetAlpha(float a) { SetColor(glm::vec4(glm::vec3(color_), a)); }
  /// Whether the graphic catches the pointer.
  bool RaycastTarget() const { return raycastTarget_; }
  /// Sets whether the graphic catches the pointer.
  void SetRaycastTarget(bool v) { Set(raycastTarget_, v); }

  /// The look a widget gave this graphic at layout `layoutId` (Normal if none did).
  VisualState Visual(std::uint64_t layoutId) const { return visualLayout_ == layoutId ? visual_ : VisualState::Normal; }
  /// Called by the widget that drives this graphic's look during a layout.
  void SetVisual(VisualState v, const glm::vec4& pressedTint, const glm::vec4& disabledColor, std::uint64_t layoutId) {
    visual_ = v;
    pressedTint_ = pressedTint;
    disabledColor_ = disabledColor;
    visualLayout_ = layoutId;
  }
  /// `c` as shown in the given look.
  glm::vec4 Shade(const glm::vec4& c, VisualState v) const {
    if (v == VisualState::Pressed) return c * pressedTint_;
    if (v == VisualState::Disabled) return glm::vec4(glm::vec3(disabledColor_), c.a * disabledColor_.a);
    return c;
  }

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
  glm::vec4 color_{1.0f};
  bool raycastTarget_ = true;

 private:
  VisualState visual_ = VisualState::Normal;
  glm::vec4 pressedTint_{1.0f};
  glm::vec4 disabledColor_{1.0f};
  std::uint64_t visualLayout_ = 0;
};

/// A filled rectangle: colour with alpha, an optional sprite drawn tinted by the colour, rounded
/// corners and an outline (the panel look: dark translucent fill, thin cyan outline).
class Image final : public Graphic {
  STARVANE_COMPONENT(Image)

 public:
  UIKind Kind() const override { return UIKind::Image; }
  Image() = default;
  /// Name of the sprite, empty for a plain fill.
  const std::string& Sprite() const { return sprite_; }
  /// Sets the sprite by name (allocates only when it changes).
  void SetSprite(std::string_view name) {
    if (sprite_ == name) return;
    sprite_.assign(name.data(), name.size());
    MarkUIDirty();
  }
  /// Corner radius in canvas units.
  float CornerRadius() const { return cornerRadius_; }
  /// Sets the corner radius.
  void SetCornerRadius(float r) { Set(cornerRadius_, r < 0 ? 0.0f : r); }
  /// Outline colour.
  const glm::vec4& OutlineColor() const { return outlineColor_; }
  /// Sets the outline colour.
  void SetOutlineColor(const glm::vec4& c) { Set(outlineColor_, c); }
  /// Outline width in canvas units (0: none).
  float OutlineWidth() const { return outlineWidth_; }
  /// Sets the outline width.
  void SetOutlineWidth(float w) { Set(outlineWidth_, w < 0 ? 0.0f : w); }

 private:
  std::string sprite_;
  float cornerRadius_ = 0;
  glm::vec4 outlineColor_{0.0f};
  float outlineWidth_ = 0;
};

/// A text label. Labels do not catch the pointer unless told to, so a score over the play field
/// does not swallow taps. Setting the same text again costs nothing.
class Text final : public Graphic {
  STARVANE_COMPONENT(Text)

 public:
  UIKind Kind() const override { return UIKind::Text; }
  Text() { raycastTarget_ = false; }
  /// The string (UTF-8).
  const std::string& Value() const { return text_; }
  /// Sets the string; allocates only when it changes and outgrows the buffer.
  void SetText(std::string_view s) {
    if (text_ == s) return;
    text_.assign(s.data(), s.size());
    MarkUIDirty();
  }
  /// Font size in canvas units.
  float FontSize() const { return fontSize_; }
  /// Sets the font size.
  void SetFontSize(float s) { Set(fontSize_, s < 1 ? 1.0f : s); }
  /// Placement in the rectangle.
  TextAlign Alignment() const { return alignment_; }
  /// Sets the placement.
  void SetAlignment(TextAlign a) { Set(alignment_, a); }
  /// Whether the bold face is used.
  bool Bold() const { return bold_; }
  /// Sets whether the bold face is used.
  void SetBold(bool b) { Set(bold_, b); }
  /// Whether long text wraps onto further lines (else it runs on in one line).
  bool Wrap() const { return wrap_; }
  /// Sets whether long text wraps.
  void SetWrap(bool w) { Set(wrap_, w); }

 private:
  std::string text_;
  float fontSize_ = 40;
  TextAlign alignment_ = TextAlign::MiddleCenter;
  bool bold_ = false;
  bool wrap_ = true;
};

}  // namespace starvane
