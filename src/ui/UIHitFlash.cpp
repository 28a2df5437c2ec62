/*
 * Starts a flash when a damage event leaves a friendly ship with less health than the last one
 * did, then fades it frame by frame in Update.
 */
#include "ui/UIHitFlash.h"

#include "progress/Accessibility.h"
#include "ships/Entity.h"

namespace starvane {

void UIHitFlash::OnEnable() { Entity::onDamagedE.Join<&UIHitFlash::OnDamaged>(this); }

void UIHitFlash::OnDisable() {
  Entity::onDamagedE.Leave<&UIHitFlash::OnDamaged>(this);
  // Ends a running flash, as Update would no longer fade it.
  left_ = 0;
  SetFlash(0);
}

void UIHitFlash::Update() {
  if (left_ <= 0) return;
  left_ -= Time::DeltaTime();
  // Fades linearly: with a duration of 0.3, a peak of 1 and 0.15 s left, alpha is 0.5. A timer
  // that went below zero gives exactly 0, which also deactivates the frame.
  SetFlash(left_ > 0 ? Peak() * left_ / _duration : 0.0f);
}

void UIHitFlash::OnDamaged(Entity* entity) {
  if (!entity || entity->_entityType != Entity::EntityType::Friendly) return;
  if (entity != ship_.Get()) {
    ship_ = entity;
    lastHealth_ = entity->_defaultHealth;
  }
  const float health = entity->_currentHealth;
  if (health < lastHealth_) {
    left_ = _duration;
    SetFlash(Peak());
  }
  lastHealth_ = health;
}

// Reduced motion keeps the hit readable with a soft glow instead of a bright flash.
float UIHitFlash::Peak() const { return Accessibility::ReducedMotion() ? _peak * 0.35f : _peak; }

void UIHitFlash::SetFlash(float alpha) {
  CanvasGroup* group = _flash.Get();
  if (!group) return;
  group->SetAlpha(alpha);
  group->GetGameObject()->SetActive(alpha > 0);
}

}  // namespace starvane
