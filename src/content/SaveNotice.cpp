/*
 * Puts the save status text on a canvas of its own. While enabled, the label component listens for
 * notices: each one sets the text, shows or hides the panel and restarts the clock that Update
 * runs against `_showSeconds`. The component sits on the canvas object rather than on the panel it
 * hides, so hiding the panel does not disable the component.
 */
#include "content/SaveNotice.h"

#include "content/MenuWidgets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIStyle.h"
#include "progress/SaveStatus.h"

namespace starvane::content {

void SaveNoticeLabel::OnEnable() {
  SaveStatus::_SaveNoticeE.Join<&SaveNoticeLabel::OnSaveNotice>(this);
  // Takes the current notice as well, so one raised before this component was enabled is still
  // shown.
  OnSaveNotice(SaveStatus::notice.Value());
}

void SaveNoticeLabel::OnDisable() { SaveStatus::_SaveNoticeE.Leave<&SaveNoticeLabel::OnSaveNotice>(this); }

void SaveNoticeLabel::OnSaveNotice(const std::string& notice) {
  if (!_label) return;
  _label->SetText(notice);
  Panel()->SetActive(!notice.empty());
  // A new notice starts the full time again, even if the last one was about to go.
  shownFor_ = 0;
}

// The panel is the text's parent, so the background goes with the text; a label without a parent
// is switched itself. Callers check `_label` first, as it is dereferenced here.
GameObject* SaveNoticeLabel::Panel() const {
  Transform* parent = _label->GetTransform().Parent();
  return parent ? parent->GetGameObject() : _label->GetGameObject();
}

void SaveNoticeLabel::Update() {
  if (!_label || !Panel()->IsActiveSelf()) return;
  // Real time: the notice also goes while the game is paused.
  shownFor_ += Engine::Get().UnscaledDeltaTime();
  if (shownFor_ >= _showSeconds) Panel()->SetActive(false);
}

void AddSaveNotice() {
  Engine& e = Engine::Get();
  GameObject* canvasObj = e.CreateObject("SaveNoticeCanvas");
  canvasObj->AddComponent<Canvas>()->SetSortOrder(100);
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<OrientationReference>()->landscape = glm::vec2(1920, 1080);
  // Low on the screen, clear of the ship, the warnings and the boss bar in the middle, the bars at
  // the bottom (beside them in a window) and the end screens' panels.
  GameObject* panel = e.CreateObject("SaveNotice", &canvasObj->GetTransform());
  panel->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 290}, {960, 76});
  AspectPlacement* place = panel->AddComponent<AspectPlacement>();
  place->portrait = Placement::At({0.5f, 0}, {0, 290}, {960, 76});
  place->landscape = Placement::At({0.5f, 0}, {0, 24}, {860, 64});
  Image* back = panel->AddComponent<Image>();
  back->SetColor(Rgb(0x0B1226, 0.85f));
  back->SetCornerRadius(18);
  back->SetOutlineColor(Rgb(0xFFB347, 0.7f));
  back->SetOutlineWidth(2);
  GameObject* labelObj = e.CreateObject("Text", &panel->GetTransform());
  labelObj->AddComponent<RectTransform>()->Stretch(12);
  Text* label = labelObj->AddComponent<Text>();
  label->SetFontSize(34);
  label->SetColor(Rgb(0xFFB347));
  label->SetAlignment(TextAlign::MiddleCenter);
  canvasObj->AddComponent<SaveNoticeLabel>()->_label = label;
  panel->SetActive(false);
}

}  // namespace starvane::content
