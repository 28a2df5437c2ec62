/*
 * Turns events from weapons, ships, the spawner and the score into bar values, texts and
 * short-lived banners. OnEnable joins those events and OnDisable leaves the same ones, so they
 * reach the HUD only while it is enabled. Plain values go straight to a slider or label, while the
 * message line and the level banner run as routines that show, wait and hide. Widgets are held
 * through Refs that are checked at each use, so an unset one is skipped.
 */
#include "ui/UIPlayGUI.h"

#include <algorithm>

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "levels/Spawner.h"
#include "progress/ScoreManager.h"
#include "ships/Entity.h"
#include "ships/FriendlyEntity.h"
#include "ships/Weapon.h"
#include "ui/UIFixedFormat.h"
#include "ui/UIFormat.h"

namespace starvane {
namespace {

void SetSlider(const Ref<Slider>& slider, float value) {
  if (Slider* s = slider.Get()) s->SetValue(value);
}

void SetActive(const Ref<GameObject>& obj, bool active) {
  if (GameObject* go = obj.Get()) go->SetActive(active);
}

// Null when the label is unset or gone, so callers need one test before they switch the object.
GameObject* ObjectOf(const Ref<Text>& label) {
  const Text* t = label.Get();
  return t ? t->GetGameObject() : nullptr;
}

GameObject* ObjectOf(const Ref<Slider>& slider) {
  const Slider* s = slider.Get();
  return s ? s->GetGameObject() : nullptr;
}

// A null entity counts as not the player, so the handlers below can pass on what an event gives
// them unchecked.
bool IsPlayer(const Entity* entity) { return entity && entity->_entityType == Entity::EntityType::Friendly; }

}  // namespace

void UIPlayGUI::Awake() {
  instance = this;
  SetScore();
  SetCoin();
}

void UIPlayGUI::OnDestroy() {
  // A newer HUD may have taken over `instance` already; clearing it unconditionally would drop
  // that one.
  if (instance.Value() == this) instance = nullptr;
}

// The "changed" and "empty" ammunition events share a handler for each bar, since both carry the
// slider value. A Join added here needs its Leave in OnDisable.
void UIPlayGUI::OnEnable() {
  Weapon::_AmmoChanged.Join<&UIPlayGUI::SetStandardSlider>(this);
  Weapon::_SpecialAmmoChanged.Join<&UIPlayGUI::SetSpecialSlider>(this);
  ScoreManager::_ScoreChanged.Join<&UIPlayGUI::SetScore>(this);
  ScoreManager::_CoinChanged.Join<&UIPlayGUI::SetCoin>(this);
  Spawner::onEnemySpawningE.Join<&UIPlayGUI::SetGameMessageText>(this);
  Entity::onDamagedE.Join<&UIPlayGUI::OnDamaged>(this);
  Entity::onShieldActivationE.Join<&UIPlayGUI::ConfirmShieldStatus>(this);
  FriendlyEntity::_AmmoEmpty.Join<&UIPlayGUI::SetStandardSlider>(this);
  FriendlyEntity::_SpecialAmmoEmpty.Join<&UIPlayGUI::SetSpecialSlider>(this);
}

void UIPlayGUI::OnDisable() {
  Weapon::_AmmoChanged.Leave<&UIPlayGUI::SetStandardSlider>(this);
  Weapon::_SpecialAmmoChanged.Leave<&UIPlayGUI::SetSpecialSlider>(this);
  ScoreManager::_ScoreChanged.Leave<&UIPlayGUI::SetScore>(this);
  ScoreManager::_CoinChanged.Leave<&UIPlayGUI::SetCoin>(this);
  Spawner::onEnemySpawningE.Leave<&UIPlayGUI::SetGameMessageText>(this);
  Entity::onDamagedE.Leave<&UIPlayGUI::OnDamaged>(this);
  Entity::onShieldActivationE.Leave<&UIPlayGUI::ConfirmShieldStatus>(this);
  FriendlyEntity::_AmmoEmpty.Leave<&UIPlayGUI::SetStandardSlider>(this);
  FriendlyEntity::_SpecialAmmoEmpty.Leave<&UIPlayGUI::SetSpecialSlider>(this);
  // Their routines stop with the HUD, so nobody else would take the message and banner away.
  if (GameObject* message = ObjectOf(_gameMessageText)) message->SetActive(false);
  SetActive(_levelTextObj, false);
}

void UIPlayGUI::Show() {
  // The panel is activated first because SettingsInitialisation starts the level banner only on an
  // object that is active in the hierarchy.
  UIScreen::Show();
  SettingsInitialisation();
}

void UIPlayGUI::Hide() { UIScreen::Hide(); }

// The same way in as Escape or leaving the app: every pausable part hears of it.
void UIPlayGUI::OnButtonPause() {
  // At a time scale of 0 the game already stands still, so another press does nothing.
  if (Time::TimeScale() > 0) Engine::Get().NotifyApplicationPause(true);
}

// Empties the ammunition and shield bars until the next events fill them. Health is not touched
// here; its bar is set from IOnDamaged.
void UIPlayGUI::SettingsInitialisation() {
  SetSlider(_standardAmmoSlider, 0);
  SetSlider(_specialAmmoSlider, 0);
  SetSlider(_shieldSlider, 0);
  const GameControl* gc = GameControl::_instance;
  if (gc && gc->_gameType == GameControl::GameType::Invaders && GetGameObject()->IsActiveInHierarchy()) ShowLevelText();
}

void UIPlayGUI::SetStandardSlider(float value) { SetSlider(_standardAmmoSlider, value); }

void UIPlayGUI::SetSpecialSlider(float value) { SetSlider(_specialAmmoSlider, value); }

void UIPlayGUI::SetHealthSlider(float value) { SetSlider(_healthSlider, value); }

void UIPlayGUI::SetShieldSlider(float value) { SetSlider(_shieldSlider, value); }

// Reads the score itself, since the event brings no value; without a GameControl the mode is
// unknown and the texts stay as they are.
void UIPlayGUI::SetScore() {
  const GameControl* gc = GameControl::_instance;
  if (!gc) return;
  const float score = ScoreManager::_score;
  switch (gc->_gameType) {
    case GameControl::GameType::Highway: {
      const float target = gc->GetDistance();
      // Without a target the run is won at its first point: show the distance as it stands.
      const float shown = target > 0 ? std::clamp(score, 0.0f, target) : std::max(score, 0.0f);
      if (Text* d = _distance.Get()) d->SetText(uiformat::General(shown) + " m");
      // With a target of 2000, a score of 500 gives 25%, and a score of 2500 is clamped to 2000 m
      // and 100%. Without a target there is nothing to divide by, so the share is 100%.
      const float percent = target > 0 ? std::clamp(score / target * 100.0f, 0.0f, 100.0f) : 100.0f;
      if (Text* w = warpPercentage.Get()) w->SetText(uiformat::F0(percent) + "%");
      break;
    }
    case GameControl::GameType::Invaders:
      if (Text* d = _distance.Get()) d->SetText(uiformat::F0(score));
      break;
    default:
      break;
  }
}

void UIPlayGUI::SetCoin() {
  if (Text* c = _consumable.Get()) c->SetText(uiformat::Whole(ScoreManager::_coins) + " dm");
}

void UIPlayGUI::SetGameMessageText(const std::string& value) {
  // On an inactive HUD the message is dropped whole, warning tone included.
  if (!GetGameObject()->IsActiveInHierarchy()) return;
  AudioManager::PlayClip(_bannerClip);
  StartRoutine(DisplayGameMessageText(value));
}

Routine UIPlayGUI::DisplayGameMessageText(const std::string& value) {
  Text* label = _gameMessageText.Get();
  if (!label) co_return;
  label->SetText(value);
  label->GetGameObject()->SetActive(true);
  co_await WaitForSeconds(2.0f);
  // The label is looked up again because it may have been destroyed during the two seconds.
  if (GameObject* message = ObjectOf(_gameMessageText)) message->SetActive(false);
}

void UIPlayGUI::ShowLevelText() {
  AudioManager::PlayClip(_bannerClip);
  StartRoutine(DisplayLevelText());
}

// The banner lasts 3 seconds: it fades in over the first 0.5, stands until 2.0, fades out until
// about 2.5 and is switched off at 3.0. The last wait must stay longer than the fade-out, or the
// text would be cut off halfway.
Routine UIPlayGUI::DisplayLevelText() {
  SetActive(_levelTextObj, true);
  const GameControl* gc = GameControl::_instance;
  if (Text* t = _levelText.Get()) t->SetText("LEVEL " + std::to_string(gc ? gc->gameLevel : 0));
  StartRoutine(FadeTo(1.0f, 0.5f, _levelText));
  co_await WaitForSeconds(2.0f);
  StartRoutine(FadeTo(0.0f, 0.5f, _levelText));
  co_await WaitForSeconds(1.0f);
  SetActive(_levelTextObj, false);
}

// Moves the label's alpha in a straight line from its present value towards `aValue`. `t` is the
// share of `aTime` that has passed: with 0.5 seconds and frames of 0.1 it grows by 0.2 a frame.
// `aTime` must not be 0, as it is the divisor. The colour is set to white throughout, so a label's
// own tint is not kept.
Routine UIPlayGUI::FadeTo(float aValue, float aTime, Ref<Text> tr) {
  const Text* label = tr.Get();
  if (!label) co_return;
  const float a0 = label->Color().a;
  for (float t = 0; t < 1.0f; t += Time::DeltaTime() / aTime) {
    // Fetched anew each frame, because the label can go away between two frames; the fade then
    // just ends.
    Text* l = tr.Get();
    if (!l) co_return;
    l->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, a0 + (aValue - a0) * t));
    co_await NextFrame();
  }
}

// A raised shield shows the bar and sets it to the remaining share, so 30 of 120 gives 0.25; a
// lowered one hides the bar. Entities other than the player leave it alone.
void UIPlayGUI::ConfirmShieldStatus(Entity* entity) {
  if (!IsPlayer(entity)) return;
  GameObject* bar = ObjectOf(_shieldSlider);
  if (entity->_shieldActivated) {
    if (bar) bar->SetActive(true);
    SetShieldSlider(entity->_currentShield / entity->_defaultShield);
  } else if (bar) {
    bar->SetActive(false);
  }
}

void UIPlayGUI::OnDamaged(Entity* entity) {
  if (IsPlayer(entity)) StartRoutine(IOnDamaged(Ref<Entity>(entity)));
}

// Takes a Ref rather than a pointer, so an entity that is already gone is skipped. Health of 45
// out of 60 sets the bar to 0.75; the shield is divided only when its default is above 0.
Routine UIPlayGUI::IOnDamaged(Ref<Entity> entity) {
  if (const Entity* e = entity.Get()) {
    SetHealthSlider(e->_currentHealth / e->_defaultHealth);
    if (e->_defaultShield > 0 && e->_shieldActivated) SetShieldSlider(e->_currentShield / e->_defaultShield);
  }
  // Nothing follows this wait, but a co_await is what makes the function a routine at all.
  co_await NextFrame();
}

}  // namespace starvane
