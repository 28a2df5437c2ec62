#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Listeners.h"

namespace starvane {

/// Base of the widgets the pointer can use (button, slider, input field). Its target graphic
/// (by default the first graphic on its own object) shows the state: tinted darker while pressed,
/// grey while not interactable.
class Selectable : public UIBehaviour {
 public:
  /// Whether the widget may be used.
  bool Interactable() const { return interactable_; }
  /// Sets whether the widget may be used.
  void SetInteractable(bool v);
  /// The graphic that shows the state, or nullptr.
  Graphic* TargetGraphic() const;
  /// Sets the graphic that shows the state (nullptr: the first graphic on this object).
  void SetTargetGraphic(Graphic* g) {
    target_ = Ref<Graphic>(g);
    MarkUIDirty();
  }
  /// Colour multiplier while pressed.
  const glm::vec4& PressedTint() const { return pressedTint_; }
  /// Sets the colour multiplier while pressed.
  void SetPressedTint(const glm::vec4& c) { Set(pressedTint_, c); }
  /// Colour shown while not interactable (its alpha multiplies the graphic's).
  const glm::vec4& DisabledColor() const { return disabledColor_; }
  /// Sets the colour shown while not interactable.
  void SetDisabledColor(const glm::vec4& c) { Set(disabledColor_, c); }
  /// Whether a pointer holds the widget down and is over it.
  bool IsPressed() const { return pressed_; }
  /// Sets the pressed look (the UI system does this).
  void SetPressed(bool v) { Set(pressed_, v); }
  /// Whether it is interactable, live, and not in a non-interactable canvas group.
  bool IsUsable() const;
  /// Whether the target graphic turns grey while not interactable.
  bool ShowsDisabled() const { return showsDisabled_; }
  /// Sets whether the target graphic turns grey while not interactable.
  void SetShowsDisabled(bool v) { Set(showsDisabled_, v); }

  void OnDisable() override;

 protected:
  Selectable() = default;
  Selectable(const Selectable&) = default;
  bool interactable_ = true;
  bool showsDisabled_ = true;

 private:
  Ref<Graphic> target_;
  glm::vec4 pressedTint_{0.72f, 0.72f, 0.72f, 1.0f};
  glm::vec4 disabledColor_{0.36f, 0.38f, 0.42f, 1.0f};
  bool pressed_ = false;
};

/// A button: a press and a release on it with the same pointer is a click, which calls the
/// listeners while the button is interactable.
class Button final : public Selectable {
  STARVANE_COMPONENT(Button)

 public:
  UIKind Kind() const override { return UIKind::Button; }
  Button() = default;
  /// Called on each click.
  Listeners<> onClick;
  /// Clicks the button directly (no pointer); false when it is not usable.
  bool Press();
};

/// A horizontal bar showing a value from 0 to 1 as a fill from the left over its own graphic.
/// Not interactable by default (health and loading bars, which do not turn grey for it); when
/// interactable, pressing or dragging on it sets the value.
class Slider final : public Selectable {
  STARVANE_COMPONENT(Slider)

 public:
  UIKind Kind() const override { return UIKind::Slider; }
  Slider() {
    interactable_ = false;
    showsDisabled_ = false;
  }
  /// The value, 0 to 1.
  float Value() const { return value_; }
  /// Sets the value (clamped; NaN counts as 0) and tells the listeners when it changed.
  void SetValue(float v);
  /// Sets the value without telling the listeners.
  void SetValueWithoutNotify(float v);
  /// Colour of the fill.
  const glm::vec4& FillColor() const { return fillColor_; }
  /// Sets the colour of the fill.
  void SetFillColor(const glm::vec4& c) { Set(fillColor_, c); }
  /// Gap between the slider's rectangle and the fill, canvas units.
  float FillInset() const { return fillInset_; }
  /// Sets the gap between the slider's rectangle and the fill.
  void SetFillInset(float v) { Set(fillInset_, v < 0 ? 0.0f : v); }
  /// Corner radius of the fill, canvas units.
  float FillCornerRadius() const { return fillRadius_; }
  /// Sets the corner radius of the fill.
  void SetFillCornerRadius(float r) { Set(fillRadius_, r < 0 ? 0.0f : r); }
  /// Called with the new value when it changes.
  Listeners<float> onValueChanged;

 private:
  static float Clamp01(float v);
  float value_ = 0;
  glm::vec4 fillColor_{0.2f, 0.9f, 0.4f, 1.0f};
  float fillInset_ = 0;
  float fillRadius_ = 0;
};

/// A one-line text entry. A click focuses it (one field has the focus at a time; a press anywhere
/// else takes the focus away); while focused it takes the typed text: characters go in at the
/// caret up to the character limit, backspace and delete remove one character, left/right/home/end
/// move the caret, enter submits and ends the edit.
class InputField final : public Selectable {
  STARVANE_COMPONENT(InputField)

 public:
  UIKind Kind() const override { return UIKind::InputField; }
  InputField() = default;

  /// The text (UTF-8).
  const std::string& Value() const { return text_; }
  /// Replaces the text (cut to the limit), caret at the end; tells the value listeners if it changed.
  void SetText(std::string_view s);
  /// Most characters the text may hold (0: no limit).
  int CharacterLimit() const { return limit_; }
  /// Sets the limit and cuts the text to it.
  void SetCharacterLimit(int n);
  /// Number of characters (not bytes) in the text.
  int Length() const;
  /// Caret position in characters from the start.
  int Caret() const { return caret_; }
  /// Moves the caret (clamped).
  void SetCaret(int c);
  /// Byte offset of the caret in the text.
  std::size_t CaretByte() const;
  /// Shown while the text is empty.
  const std::string& Placeholder() const { return placeholder_; }
  /// Sets the placeholder.
  void SetPlaceholder(std::string_view s) {
    if (placeholder_ == s) return;
    placeholder_.assign(s.data(), s.size());
    MarkUIDirty();
  }
  /// Font size of the text, canvas units.
  float FontSize() const { return fontSize_; }
  /// Sets the font size.
  void SetFontSize(float s) { Set(fontSize_, s < 1 ? 1.0f : s); }
  /// Colour of the text.
  const glm::vec4& TextColor() const { return textColor_; }
  /// Sets the colour of the text.
  void SetTextColor(const glm::vec4& c) { Set(textColor_, c); }
  /// Colour of the placeholder.
  const glm::vec4& PlaceholderColor() const { return placeholderColor_; }
  /// Sets the colour of the placeholder.
  void SetPlaceholderColor(const glm::vec4& c) { Set(placeholderColor_, c); }
  /// Inner margin of the text, canvas units.
  float TextInset() const { return inset_; }
  /// Sets the inner margin of the text.
  void SetTextInset(float v) { Set(inset_, v < 0 ? 0.0f : v); }

  /// Whether this field has the focus.
  bool IsFocused() const;
  /// Gives this field the focus (ending the edit of the field that had it); false if not usable.
  bool Focus();
  /// Takes the focus away and tells the end-edit listeners.
  void Unfocus();
  /// The field with the focus, or nullptr.
  static InputField* Focused() { return focused_.Value().Get(); }

  /// Applies typed text with editing codes (Input's typed text) as if typed while focused.
  void ApplyTyped(std::string_view typed);
  /// Inserts text at the caret (control characters dropped, cut to the limit).
  void Insert(std::string_view utf8);
  /// Deletes the character before the caret.
  void Backspace();
  /// Deletes the character after the caret.
  void DeleteForward();
  /// Submits: tells the submit listeners, then ends the edit.
  void Submit();

  /// Called with the text after every change.
  Listeners<const std::string&> onValueChanged;
  /// Called with the text on enter.
  Listeners<const std::string&> onSubmit;
  /// Called with the text when the field loses the focus.
  Listeners<const std::string&> onEndEdit;

  void OnDisable() override;

 private:
  static inline Resettable<Ref<InputField>> focused_{};
  void Changed();

  std::string text_;
  std::string placeholder_;
  int limit_ = 0;
  int caret_ = 0;
  float fontSize_ = 40;
  glm::vec4 textColor_{1.0f};
  glm::vec4 placeholderColor_{1.0f, 1.0f, 1.0f, 0.45f};
  float inset_ = 20;
};

}  // namespace starvane
