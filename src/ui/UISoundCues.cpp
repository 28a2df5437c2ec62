/*
 * Turns two game events into a timed caption. An empty click or a friendly shield going down sets
 * text, color and `left_` in Show, and Update counts `left_` down and hides the caption at zero.
 * There is one caption and no queue, so a new cue replaces the current one and starts its time
 * afresh.
 */
#include "ui/UISoundCues.h"

#include "ships/Entity.h"
#include "ships/Weapon.h"

namespace starvane {

void UISoundCues::OnEnable() {
  Weapon::onEmptyClickE.Join<&UISoundCues::OnEmptyClick>(this);
  Entity::onShieldActivationE.Join<&UISoundCues::OnShield>(this);
}

void UISoundCues::OnDisable() {
  Weapon::onEmptyClickE.Leave<&UISoundCues::OnEmptyClick>(this);
  Entity::onShieldActivationE.Leave<&UISoundCues::OnShield>(this);
  left_ = 0;
  if (Text* cue = _cue.Get()) cue->GetGameObject()->SetActive(false);
}

void UISoundCues::Update() {
  if (left_ <= 0) return;
  left_ -= Engine::Get().UnscaledDeltaTime();
  if (left_ <= 0)
    if (Text* cue = _cue.Get()) cue->GetGameObject()->SetActive(false);
}

void UISoundCues::OnEmptyClick(Weapon* weapon) {
  if (!weapon) return;
  const bool secondary = weapon->_weaponType == Weapon::WeaponType::Special;
  Show(secondary ? "SECONDARY EMPTY" : "PRIMARY EMPTY", secondary ? _secondaryColor : _primaryColor);
}

// The hum plays when the player's raised shield goes down, and so does the cue.
void UISoundCues::OnShield(Entity* entity) {
  if (!entity || !entity->IsFriendly()) return;
  // Only the change from raised to lowered counts, so the old state is compared before the next
  // line overwrites it.
  if (shieldWasUp_ && !entity->_shieldActivated) Show("SHIELD DOWN", _shieldColor);
  shieldWasUp_ = entity->_shieldActivated;
}

void UISoundCues::Show(const char* text, const glm::vec4& color) {
  Text* cue = _cue.Get();
  if (!cue) return;
  cue->SetText(text);
  cue->SetColor(color);
  cue->GetGameObject()->SetActive(true);
  left_ = _duration;
}

}  // namespace starvane
