/*
 * Sends a typed code to PromotionalManager and shows the answer. That answer is not returned by
 * the call but comes through the _CodeUsed event, joined only while the dialog is enabled.
 * OutputResults displays it, as it does the message for an empty field.
 */
#include "ui/UIPromo.h"

#include "platform/services/Log.h"
#include "progress/PromotionalManager.h"
#include "ui/UIMenu.h"
#include "ui/UIMenuDialog.h"

namespace starvane {

void UIPromo::Awake() {
  // Set before hiding, so that screens::Show can find the dialog while its panel is inactive.
  instance = this;
  Hide();
}

void UIPromo::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIPromo::Start() {
  if (InputField* field = _inputField.Get()) {
    field->SetCharacterLimit(static_cast<int>(PromotionalManager::kMaxCodeLength));
    field->onValueChanged.AddListener<&UIPromo::FilterInput>(this);
  }
}

void UIPromo::OnEnable() { PromotionalManager::_CodeUsed.Join<&UIPromo::OutputResults>(this); }

void UIPromo::OnDisable() { PromotionalManager::_CodeUsed.Leave<&UIPromo::OutputResults>(this); }

void UIPromo::Show() {
  UIScreen::Show();
  // Hides the outcome of an earlier attempt, which would otherwise greet the player on reopening.
  screens::SetActive(_outputObj, false);
}

void UIPromo::Hide() {
  UIScreen::Hide();
  screens::SetActive(_outputObj, false);
}

void UIPromo::OnButtonSubmit() {
  const InputField* field = _inputField.Get();
  const std::string code = field ? field->Value() : std::string();
  // Nothing typed is no code at all, not an unknown one.
  if (code.empty()) {
    UIMenu::Refuse();
    OutputResults(_emptyText);
    return;
  }
  UIMenu::Click();
  if (PromotionalManager* promo = PromotionalManager::instance) promo->EnterPromoCode(code);
}

void UIPromo::OnFieldSubmit(const std::string&) { OnButtonSubmit(); }

void UIPromo::OnButtonClose() {
  UIMenu::Click();
  OnEndEdit();
  Hide();
  screens::Show<UIMenuDialog>();
}

void UIPromo::OnEndEdit() {
  if (InputField* field = _inputField.Get()) field->SetText("");
}

void UIPromo::OutputResults(const std::string& value) {
  Log::Write(value);
  screens::SetActive(_outputObj, true);
  if (Text* t = _outputText.Get()) t->SetText(value);
}

// Tests each character as a code of its own and drops those that fail. Only kept characters count
// towards the limit, so stray ones in a pasted text take no room from the rest.
void UIPromo::FilterInput(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (kept.size() < PromotionalManager::kMaxCodeLength && PromotionalManager::IsWellFormed(std::string(1, c)))
      kept += c;
  // Setting the same text again raises no change, so this ends after one round.
  if (kept != text)
    if (InputField* field = _inputField.Get()) field->SetText(kept);
}

}  // namespace starvane
