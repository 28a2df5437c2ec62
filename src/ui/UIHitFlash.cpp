/*
 * Turns damage events into a fading flash: OnDamaged compares the ship's health with the last
 * value seen and, on a drop, restarts the countdown that Update fades linearly.
 */
#include "ui/UIHitFlash.h"

#include "ships/Entity.h"

namespace starvane {

void UIHitFlash::OnEnable() { Entity::onDamagedE.Join<&UIHitFlash::OnDamaged>(this); }

void UIHitFlash::OnDisable() {
  Entity::onDamagedE.Leave<&UIHitFlash::OnDamaged>(this);
  left_ = 0;
  SetFlash(0);
}

void UIHitFlash::Update() {
  if (left_ <= 0) return;
  left_ -= Time::DeltaTime();
  // With _peak 1 and _duration 0.3, 0.15 s left gives alpha 0.5.
  SetFlash(left_ > 0 ? _peak * left_ / _duration : 0.0f);
}

void UIHitFlash::OnDamaged(Entity* entity) {
  if (!entity || entity->_entityType != Entity::EntityType::Friendly) return;
  // A new ship is measured against its default health, so its first hit can already flash.
  if (entity != ship_.Get()) {
    ship_ = entity;
    lastHealth_ = entity->_defaultHealth;
  }
  const float health = entity->_currentHealth;
  if (health < lastHealth_) {
    left_ = _duration;
    SetFlash(_peak);
  }
  lastHealth_ = health;
}

void UIHitFlash::SetFlash(float alpha) {
  CanvasGroup* group = _flash.Get();
  if (!group) return;
  group->SetAlpha(alpha);
  group->GetGameObject()->SetActive(alpha > 0);
}

}  // namespace starvane
