/*
 * Takes a click on a mode button to the level list. UIGameSelectionButton passes its mode to the
 * current selection, which either refuses Invaders with a timed message when nothing is armed, or
 * opens the levels and hides this panel. OnButtonReturn goes the other way, back to the hangar.
 * Loading progress arrives through onGameLoadingE while the component is enabled.
 */
#include "ui/UIGameSelection.h"

#include "input/ControlManager.h"
#include "platform/ui/Graphic.h"
#include "progress/ActivatedObjects.h"
#include "ui/UIGameSelectionLevels.h"
#include "ui/UIHangar.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIMenu.h"

namespace starvane {

void UIGameSelection::Awake() { instance = this; }

void UIGameSelection::OnDestroy() {
  // Another selection may have registered itself since, in which case the pointer is left to it.
  if (instance.Value() == this) instance = nullptr;
}

void UIGameSelection::OnEnable() { GameControl::onGameLoadingE.Join<&UIGameSelection::SetSlider>(this); }

void UIGameSelection::OnDisable() { GameControl::onGameLoadingE.Leave<&UIGameSelection::SetSlider>(this); }

void UIGameSelection::Start() {
  if (RectTransform* rt = panelRectTransform.Get()) {
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
  }
  if (Slider* s = _loadSlider.Get()) {
    s->SetValue(0);
    s->GetGameObject()->SetActive(false);
  }
  screens::SetActive(_weaponRequiredTextObj, false);
}

void UIGameSelection::Show() {
  UIScreen::Show();
  screens::SetActive(_weaponRequiredTextObj, false);
}

bool UIGameSelection::LoadoutArmed() {
  const ActivatedObjects* a = ActivatedObjects::instance;
  // Either weapon is enough. Without an ActivatedObjects instance the ship counts as unarmed, so
  // Invaders is refused.
  return a && (a->_primaryWeapon || a->_secondaryWeapon);
}

void UIGameSelection::OnButtonClickSelectGame(GameControl::GameType _gameType) {
  if (_gameType == GameControl::GameType::Invaders && !LoadoutArmed()) {
    UIMenu::Refuse();
    StartRoutine(WeaponRequired());
    return;
  }
  UIMenu::Click();
  if (UIGameSelectionLevels* levels = UIGameSelectionLevels::instance) {
    levels->Show();
    levels->Init(_gameType);
  }
  Hide();
}

Routine UIGameSelection::WeaponRequired() {
  GameObject* obj = _weaponRequiredTextObj.Get();
  if (!obj) co_return;
  obj->SetActive(true);
  const Ref<Text> label(obj->GetComponentInChildren<Text>());
  // The fade runs alongside this routine: its 0.5 seconds fall within the 2-second wait, and the
  // fade-out's 0.5 seconds within the last second, before the object is hidden.
  StartRoutine(FadeText(1.0f, 0.5f, label));
  co_await WaitForSeconds(2.0f);
  StartRoutine(FadeText(0.0f, 0.5f, label));
  co_await WaitForSeconds(1.0f);
  screens::SetActive(_weaponRequiredTextObj, false);
}

Routine UIGameSelection::FadeText(float target, float duration, Ref<Text> label) {
  const Text* txt = label.Get();
  if (!txt) co_return;
  const float from = txt->Color().a;
  float t = 0;
  while (t < 1) {
    // The label is looked up afresh each frame because it may be destroyed between frames.
    if (Text* l = label.Get()) l->SetColor(glm::vec4(1, 1, 1, from + (target - from) * t));
    co_await NextFrame();
    // With a duration of 0.5, a frame of 0.1 seconds adds 0.2 to `t`. A duration of zero or less
    // ends the fade after one frame instead of dividing by it.
    t += duration > 0 ? Time::DeltaTime() / duration : 1.0f;
  }
}

void UIGameSelection::OnButtonReturn() {
  UIMenu::Click();
  Hide();
  if (ControlManager* cm = ControlManager::instance) cm->enabled = true;
  screens::Show<UIHangar>();
  screens::Show<UILoadoutEntryButtons>();
}

void UIGameSelection::SetSlider(float progress) {
  if (Slider* s = _loadSlider.Get()) s->SetValue(progress);
}

void UIGameSelectionButton::Awake() {
  if (Button* b = GetComponent<Button>()) b->onClick.AddListener<&UIGameSelectionButton::OnClick>(this);
}

void UIGameSelectionButton::OnClick() {
  if (UIGameSelection* s = UIGameSelection::instance) s->OnButtonClickSelectGame(_gameType);
}

}  // namespace starvane
