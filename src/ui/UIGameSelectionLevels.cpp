/*
 * Builds the list of level buttons for one mode and carries a press on one of them into the
 * loading of a run. Init clears the list and refills it from the mode's progress records through
 * MakeButton, which stores level, score and mode in each copy for the copy's Start to display. A
 * press goes from the button's OnClick through the screen's instance to OnButtonClickStartGame,
 * which fills in GameControl before calling PlayGame. While the screen is enabled, loading events
 * move the bar through SetSlider.
 */
#include "ui/UIGameSelectionLevels.h"

#include <algorithm>
#include <vector>

#include "progress/ActivatedObjects.h"
#include "progress/DailyRun.h"
#include "progress/HighwayLevelData.h"
#include "progress/InvadersLevelData.h"
#include "ui/UIFormat.h"
#include "ui/UIGameSelection.h"
#include "ui/UIMenu.h"

namespace starvane {
namespace {

const char* ModeName(GameControl::GameType t) {
  switch (t) {
    case GameControl::GameType::Highway:
      return "Highway";
    case GameControl::GameType::Invaders:
      return "Invaders";
    case GameControl::GameType::Menu:
      return "Menu";
    case GameControl::GameType::Tutorial:
      return "Tutorial";
  }
  // Reached just for a value outside the enumerators; with no default case, a compiler that checks
  // enum switches can report a mode left out.
  return "";
}

}  // namespace

void UIGameSelectionLevels::Awake() { instance = this; }

void UIGameSelectionLevels::OnDestroy() {
  // A newer screen may have registered itself already, so the pointer is cleared only while it
  // still names this one.
  if (instance.Value() == this) instance = nullptr;
}

void UIGameSelectionLevels::OnEnable() { GameControl::onGameLoadingE.Join<&UIGameSelectionLevels::SetSlider>(this); }

void UIGameSelectionLevels::OnDisable() { GameControl::onGameLoadingE.Leave<&UIGameSelectionLevels::SetSlider>(this); }

void UIGameSelectionLevels::Start() {
  if (Slider* s = loadingBar.Get()) {
    s->SetValue(0);
    s->GetGameObject()->SetActive(false);
  }
}

void UIGameSelectionLevels::Init(GameControl::GameType _gameType) {
  if (GameObject* content = contentTransform.Get()) {
    Transform& tr = content->GetTransform();
    for (std::size_t i = 0; i < tr.ChildCount(); ++i) Engine::Get().Destroy(tr.Child(i)->GetGameObject());
  }
  // Set before the buttons are made, because MakeButton copies this field into each of them.
  gameType = _gameType;
  if (Text* t = titleText.Get()) t->SetText(ModeName(_gameType));

  // Tracks the maximum, so the order of the records does not matter: levels 1, 3 and 2 end with
  // highest 3 and a further button for level 4. With no records that button is level 1; without
  // the mode's data holder no button is made.
  int highest = 0;
  auto add = [&](const auto& holder) {
    if (!holder) return;
    for (const auto& record : holder->levelInfo.items) {
      if (!record) continue;
      MakeButton(record->level, record->score);
      highest = std::max(highest, record->level);
    }
    MakeButton(highest + 1, 0.0f);
  };
  if (_gameType == GameControl::GameType::Highway)
    add(HighwayLevelData::control.Value());
  else if (_gameType == GameControl::GameType::Invaders)
    add(InvadersLevelData::control.Value());

  if (RectTransform* rt = rectTransform.Get()) {
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0, 0.5f});
  }
}

void UIGameSelectionLevels::MakeButton(int level, float score) {
  const GameObject* tmpl = uiGameSelectionLevelsButtonObj.Get();
  GameObject* content = contentTransform.Get();
  if (!tmpl || !content) return;
  GameObject* copy = Engine::Get().Instantiate(tmpl, &content->GetTransform());
  copy->SetName("Level" + std::to_string(level));  // findable by level
  copy->SetActive(true);
  if (auto* b = copy->GetComponent<UIGameSelectionLevelsButton>()) {
    b->level = level;
    b->score = score;
    b->gameType = gameType;
  }
}

void UIGameSelectionLevels::OnButtonClickStartGame(GameControl::GameType _type, UIGameSelectionLevelsButton* button) {
  // Refused before the click sounds and the buttons are disabled, so the list stays usable.
  if (_type == GameControl::GameType::Invaders && !UIGameSelection::LoadoutArmed()) return;
  UIMenu::Click();
  std::vector<Button*> buttons;
  GetGameObject()->GetComponentsInChildren<Button>(buttons, true);
  // Keeps a second press from starting another load during this one.
  for (Button* b : buttons) b->SetInteractable(false);
  if (Slider* s = loadingBar.Get()) s->GetGameObject()->SetActive(true);
  if (ActivatedObjects* a = ActivatedObjects::instance) a->PreGameStartCheck();
  GameControl* gc = GameControl::_instance;
  if (!gc) return;
  gc->_gameType = _type;
  DailyRunState::date = std::string();  // a level of the list is never the daily run
  // Stored before SetDistance and PlayGame, neither of which is handed the level; a null button
  // gives level 1.
  gc->gameLevel = button ? button->level : 1;
  gc->SetDistance();
  GameControl::PlayGame(_type);
}

void UIGameSelectionLevels::OnButtonClickReturn() {
  UIMenu::Click();
  screens::Show<UIGameSelection>();
  Hide();
}

void UIGameSelectionLevels::OnButtonClickFPSMode() {
  Text* label = fpsTextObj.Get();
  if (!label) return;
  GameControl* gc = GameControl::_instance;
  // The label's text is the switch's state. With "FPS ON" showing, a press sets fpsEnabled to true
  // and the label to "FPS OFF"; with other text, a press turns the view off.
  const bool turnOn = label->Value() == fpsOn;
  if (gc) gc->fpsEnabled = turnOn;
  label->SetText(turnOn ? fpsOff : fpsOn);
  if (Image* bg = fpsButtonColor.Get()) bg->SetColor(turnOn ? fpsOffColor : fpsOnColor);
}

void UIGameSelectionLevels::SetSlider(float progress) {
  if (Slider* s = loadingBar.Get()) s->SetValue(progress);
}

void UIGameSelectionLevelsButton::Awake() {
  if (Button* b = GetComponent<Button>()) b->onClick.AddListener<&UIGameSelectionLevelsButton::OnClick>(this);
}

void UIGameSelectionLevelsButton::Start() {
  if (Text* t = levelText.Get()) t->SetText(std::to_string(level));
  if (Text* t = scoreText.Get()) t->SetText(uiformat::General(score));
  if (Image* img = icon.Get()) {
    if (gameType == GameControl::GameType::Invaders)
      img->SetSprite(invadersImage);
    else if (gameType == GameControl::GameType::Highway)
      img->SetSprite(highwaysImage);
  }
}

void UIGameSelectionLevelsButton::OnClick() {
  if (UIGameSelectionLevels* l = UIGameSelectionLevels::instance) l->OnButtonClickStartGame(gameType, this);
}

}  // namespace starvane
