/*
 * Holds the state and input rules of the pointer widgets and edits UTF-8 text by character.
 * IsUsable gates Button::Press and InputField::Focus. Typed input enters at ApplyTyped, which
 * splits it into editing codes and runs of text; the edits go through Insert, Backspace and
 * DeleteForward, and each real change ends in Changed. One static reference holds the focus for
 * all fields, and the caret counts characters, so it is converted to a byte offset before the
 * string is touched.
 */
#include "platform/ui/Selectable.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace starvane {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int CountChars(std::string_view s) {
  int n = 0;
  for (char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// Byte offset of character `index` (clamped to the end).
std::size_t ByteOf(std::string_view s, int index) {
  // Each step passes one lead byte and its continuation bytes. In "aéb", where é takes two bytes,
  // index 2 gives byte 3.
  std::size_t i = 0;
  for (int k = 0; k < index && i < s.size(); ++k) {
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
  }
  return i;
}

}  // namespace

// Selectable

void Selectable::SetInteractable(bool v) {
  Set(interactable_, v);
  if (!v) SetPressed(false);
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = target_.Get()) return g;
  for (Component* c : GetGameObject()->Components())
    if (UIBehaviour* u = UIBehaviour::From(c); u && (u->Kind() == UIKind::Image || u->Kind() == UIKind::Text))
      return static_cast<Graphic*>(u);
  return nullptr;
}

bool Selectable::IsUsable() const {
  if (!interactable_ || !IsActiveAndEnabled()) return false;
  // The walk goes from this object up to the nearest Canvas, whose own group still counts; groups
  // above that canvas do not.
  for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
    const GameObject* go = t->GetGameObject();
    if (const CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->IsEnabled() && !g->Interactable()) return false;
    if (go->GetComponent<Canvas>()) break;
  }
  return true;
}

void Selectable::OnDisable() {
  // Written directly, because the base call below marks the UI dirty anyway.
  pressed_ = false;
  UIBehaviour::OnDisable();
}

// Button

bool Button::Press() {
  if (!IsUsable()) return false;
  onClick.Invoke();
  return true;
}

// Slider

float Slider::Clamp01(float v) {
  if (!(v >= 0)) return 0;  // NaN too
  return v > 1 ? 1.0f : v;
}

void Slider::SetValue(float v) {
  v = Clamp01(v);
  // Setting the current value again stops here, so a listener that writes back the value it was
  // given does not loop.
  if (v == value_) return;
  value_ = v;
  MarkUIDirty();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { Set(value_, Clamp01(v)); }

// InputField

int InputField::Length() const { return CountChars(text_); }

std::size_t InputField::CaretByte() const { return ByteOf(text_, caret_); }

void InputField::SetCaret(int c) {
  const int len = Length();
  Set(caret_, c < 0 ? 0 : (c > len ? len : c));
}

void InputField::Changed() {
  MarkUIDirty();
  onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view s) {
  std::size_t bytes = s.size();
  if (limit_ > 0) bytes = ByteOf(s, limit_);
  const std::string_view cut = s.substr(0, bytes);
  const bool changed = cut != text_;
  if (changed) text_.assign(cut.data(), cut.size());
  // The caret moves before Changed runs, so listeners already see it at the end of the new text.
  SetCaret(Length());
  if (changed) Changed();
}

void InputField::SetCharacterLimit(int n) {
  Set(limit_, n < 0 ? 0 : n);
  if (limit_ > 0 && Length() > limit_) SetText(text_.substr(0, ByteOf(text_, limit_)));
}

bool InputField::IsFocused() const { return focused_.Value().Get() == this; }

bool InputField::Focus() {
  if (!IsUsable()) return false;
  if (IsFocused()) return true;
  // The old field must let go first: its Unfocus turns text input off, which would undo the
  // SetWantsText(true) below if it came later.
  if (InputField* other = Focused()) other->Unfocus();
  focused_ = Ref<InputField>(this);
  SetCaret(Length());
  MarkUIDirty();
  if (Input* in = Input::Current()) in->SetWantsText(true);
  return true;
}

void InputField::Unfocus() {
  if (!IsFocused()) return;
  // Cleared before the listeners run, so an Unfocus call from one of them returns early and the
  // edit ends once.
  focused_ = Ref<InputField>();
  MarkUIDirty();
  if (Input* in = Input::Current()) in->SetWantsText(false);
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  Unfocus();
  Selectable::OnDisable();
}

void InputField::Insert(std::string_view utf8) {
  // Only whole, printable characters, and only as many as the limit leaves room for.
  int room = limit_ > 0 ? limit_ - Length() : 1 << 30;
  std::size_t at = CaretByte();
  bool changed = false;
  for (std::size_t i = 0; i < utf8.size() && room > 0;) {
    std::size_t n = 1;
    while (i + n < utf8.size() && IsContinuation(utf8[i + n])) ++n;
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Control bytes, DEL and stray continuation bytes are skipped without using up room. With
    // "abc", the caret at 3 and a limit of 5, inserting "x", a newline, "yz" gives "abcxy".
    if (lead >= 0x20 && lead != 0x7f && !IsContinuation(utf8[i])) {
      text_.insert(at, utf8.data() + i, n);
      at += n;
      ++caret_;
      --room;
      changed = true;
    }
    i += n;
  }
  if (changed) Changed();
}

void InputField::Backspace() {
  if (caret_ <= 0) return;
  const std::size_t end = CaretByte();
  const std::size_t begin = ByteOf(text_, caret_ - 1);
  text_.erase(begin, end - begin);
  --caret_;
  Changed();
}

void InputField::DeleteForward() {
  if (caret_ >= Length()) return;
  const std::size_t begin = CaretByte();
  const std::size_t end = ByteOf(text_, caret_ + 1);
  text_.erase(begin, end - begin);
  Changed();
}

void InputField::Submit() {
  // Submit listeners run while the field still has the focus; the end-edit listeners follow from
  // Unfocus.
  onSubmit.Invoke(text_);
  Unfocus();
}

void InputField::ApplyTyped(std::string_view typed) {
  std::size_t i = 0;
  // Focus is checked on each pass, since enter or a listener can end the edit midway: "ab", enter,
  // "cd" submits "ab" and drops "cd".
  while (i < typed.size() && IsFocused()) {
    const char c = typed[i];
    switch (c) {
      case TextCode::kBackspace:
        Backspace();
        ++i;
        continue;
      case TextCode::kDelete:
        DeleteForward();
        ++i;
        continue;
      case TextCode::kEnter:
        Submit();
        ++i;
        continue;
      case TextCode::kLeft:
        SetCaret(caret_ - 1);
        ++i;
        continue;
      case TextCode::kRight:
        SetCaret(caret_ + 1);
        ++i;
        continue;
      case TextCode::kHome:
        SetCaret(0);
        ++i;
        continue;
      case TextCode::kEnd:
        SetCaret(Length());
        ++i;
        continue;
      default:
        break;
    }
    // A run of ordinary text up to the next editing code.
    std::size_t j = i;
    while (j < typed.size()) {
      const char d = typed[j];
      if (d == TextCode::kBackspace || d == TextCode::kDelete || d == TextCode::kEnter || d == TextCode::kLeft ||
          d == TextCode::kRight || d == TextCode::kHome || d == TextCode::kEnd)
        break;
      ++j;
    }
    // The run holds at least one byte, because the switch has already ruled out a code at i, so
    // the loop always advances.
    Insert(typed.substr(i, j - i));
    i = j;
  }
}

}  // namespace starvane
