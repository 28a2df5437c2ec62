#include "content/SaveNotice.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIStyle.h"
#include "progress/SaveStatus.h"

namespace starvane::content {

void SaveNoticeLabel::OnEnable() {
  SaveStatus::_SaveNoticeE.Join<&SaveNoticeLabel::OnSaveNotice>(this);
  OnSaveNotice(SaveStatus::notice.Value());
}

void SaveNoticeLabel::OnDisable() { SaveStatus::_SaveNoticeE.Leave<&SaveNoticeLabel::OnSaveNotice>(this); }

void SaveNoticeLabel::OnSaveNotice(const std::string& notice) {
  if (!_label) return;
  _label->SetText(notice);
  _label->GetGameObject()->SetActive(!notice.empty());
  shownFor_ = 0;
}

void SaveNoticeLabel::Update() {
  if (!_label || !_label->GetGameObject()->IsActiveSelf()) return;
  // Real time: the notice also goes while the game is paused.
  shownFor_ += Engine::Get().UnscaledDeltaTime();
  if (shownFor_ >= _showSeconds) _label->GetGameObject()->SetActive(false);
}

void AddSaveNotice() {
  Engine& e = Engine::Get();
  GameObject* canvasObj = e.CreateObject("SaveNoticeCanvas");
  canvasObj->AddComponent<Canvas>()->SetSortOrder(100);
  canvasObj->AddComponent<RectTransform>();
  GameObject* labelObj = e.CreateObject("SaveNotice", &canvasObj->GetTransform());
  labelObj->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 90}, {1000, 64});
  Text* label = labelObj->AddComponent<Text>();
  label->SetFontSize(36);
  label->SetColor(Rgb(0xFFB347));
  label->SetAlignment(TextAlign::MiddleCenter);
  labelObj->SetActive(false);
  canvasObj->AddComponent<SaveNoticeLabel>()->_label = label;
}

}  // namespace starvane::content
