/*
 * Moves the player between the accessibility dialogs and runs the two kinds of button on them.
 * UIAccessibility is the hub: a sub-dialog opens by hiding it and closes by showing it again. A
 * key button waits after its click, polls the keys in Update and hands the result to KeyBindings,
 * while a preference button writes its next value to Preferences at once. Labels are read back
 * from those stores.
 */
#include "ui/UIAccessibility.h"

#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "platform/services/Preferences.h"
#include "ui/UIMenu.h"
#include "ui/UIMenuDialog.h"

namespace starvane {

void UIAccessibility::Awake() {
  instance = this;
  Hide();
}

void UIAccessibility::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIAccessibility::Open() {
  UIMenu::Click();
  screens::Hide<UIMenuDialog>();
  Show();
}

void UIAccessibility::OnButtonClose() {
  UIMenu::Click();
  Hide();
  screens::Show<UIMenuDialog>();
}

namespace {
// Both screens are checked before either is touched, so an unset reference leaves the current
// dialog up.
void Swap(UIScreen* from, UIScreen* to) {
  if (!from || !to) return;
  UIMenu::Click();
  from->Hide();
  to->Show();
}
}  // namespace

void UIAccessibility::OnButtonControls() { Swap(this, _controls.Get()); }

void UIAccessibility::OnButtonControlsClose() { Swap(_controls.Get(), this); }

void UIAccessibility::OnButtonSightAndSound() { Swap(this, _sightAndSound.Get()); }

void UIAccessibility::OnButtonSightAndSoundClose() { Swap(_sightAndSound.Get(), this); }

void UIControls::OnButtonReset() {
  UIMenu::Click();
  KeyBindings::Reset();
  std::vector<UIKeyBindingButton*> buttons;
  GetGameObject()->GetComponentsInChildren<UIKeyBindingButton>(buttons);
  for (UIKeyBindingButton* b : buttons) b->Refresh();
}

void UIKeyBindingButton::OnEnable() {
  waiting_ = false;
  Refresh();
}

void UIKeyBindingButton::Refresh() {
  if (Text* label = _label.Get()) label->SetText(waiting_ ? "PRESS A KEY" : KeyName(KeyBindings::Get(_action)));
}

void UIKeyBindingButton::OnClick() {
  UIMenu::Click();
  waiting_ = true;
  armed_ = false;
  Refresh();
}

void UIKeyBindingButton::Update() {
  if (!waiting_) return;
  if (!armed_) {
    armed_ = true;
    return;
  }
  // Starts at 1, so the key of value 0 is never bound; of several pressed in one frame the lowest
  // value wins.
  for (int i = 1; i < static_cast<int>(kKeyCount); ++i) {
    const auto key = static_cast<Key>(i);
    if (!Input::GetKeyDown(key)) continue;
    waiting_ = false;
    // Escape cancels; another action that had the key swaps with this one.
    if (key != Key::Escape) KeyBindings::Set(_action, key);
    // A swap also changes another action's key, so the key buttons found under the grandparent
    // redraw too.
    std::vector<UIKeyBindingButton*> buttons;
    if (const Transform* parent = GetTransform().Parent())
      if (const Transform* card = parent->Parent()) card->GetGameObject()->GetComponentsInChildren(buttons);
    for (UIKeyBindingButton* b : buttons) b->Refresh();
    Refresh();
    return;
  }
}

void UIPreferenceCycle::OnClick() {
  if (_values.empty()) return;
  UIMenu::Click();
  const int now = Preferences::GetInt(_key, _values.front());
  auto at = std::find(_values.begin(), _values.end(), now);
  // With 100, 85, 70: 85 gives 70, 70 wraps to 100, and a stored 90, missing from the list, gives
  // 100.
  const int next = at == _values.end() || at + 1 == _values.end() ? _values.front() : *(at + 1);
  Preferences::SetInt(_key, next);
  Refresh();
}

void UIPreferenceCycle::Refresh() {
  Text* label = _label.Get();
  if (!label || _values.empty()) return;
  int now = Preferences::GetInt(_key, _values.front());
  if (std::find(_values.begin(), _values.end(), now) == _values.end()) now = _values.front();
  label->SetText(std::to_string(now) + _suffix);
}

}  // namespace starvane
