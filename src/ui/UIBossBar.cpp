/*
 * Follows one boss at a time through `boss_`: OnSpawned takes it and opens the panel, OnDamaged
 * redraws the bar, and Close drops it and hides the panel. The events are not specific to the
 * boss, so the handlers filter by subclass or by identity. Update covers a boss that vanishes
 * without OnDestroyed being called.
 */
#include "ui/UIBossBar.h"

#include "levels/Spawner.h"
#include "ships/EnemyEntity.h"

namespace starvane {
namespace {
// A default health of zero or below yields an empty bar instead of a division by zero.
float HealthOf(const Entity& e) { return e._defaultHealth > 0 ? e._currentHealth / e._defaultHealth : 0.0f; }
}  // namespace

void UIBossBar::OnEnable() {
  Spawner::onEnemySpawnedE.Join<&UIBossBar::OnSpawned>(this);
  Entity::onDamagedE.Join<&UIBossBar::OnDamaged>(this);
  Entity::onDestroyedE.Join<&UIBossBar::OnDestroyed>(this);
  // A battle already under way when the HUD comes back keeps its bar.
  if (const Spawner* spawner = Spawner::instance)
    if (EnemyEntity* boss = spawner->GetActiveBoss()) OnSpawned(boss);
}

void UIBossBar::OnDisable() {
  Spawner::onEnemySpawnedE.Leave<&UIBossBar::OnSpawned>(this);
  Entity::onDamagedE.Leave<&UIBossBar::OnDamaged>(this);
  Entity::onDestroyedE.Leave<&UIBossBar::OnDestroyed>(this);
}

void UIBossBar::Update() {
  // A boss whose battle time ran out flies off without dying.
  if (boss_.Get() == nullptr && _panel && _panel->IsActiveSelf()) Close();
  // A boss that is deactivated rather than destroyed still leaves a live reference, so its
  // activity is tested as well.
  if (const EnemyEntity* b = boss_.Get(); b && !b->GetGameObject()->IsActiveInHierarchy()) Close();
}

void UIBossBar::OnSpawned(EnemyEntity* enemy) {
  if (!enemy || enemy->_subClass != EnemyEntity::SubClass::Boss) return;
  boss_ = enemy;
  if (GameObject* panel = _panel.Get()) panel->SetActive(true);
  if (Slider* bar = _healthBar.Get()) bar->SetValue(HealthOf(*enemy));
}

void UIBossBar::OnDamaged(Entity* entity) {
  if (!entity || entity != boss_.Get()) return;
  if (Slider* bar = _healthBar.Get()) bar->SetValue(HealthOf(*entity));
}

void UIBossBar::OnDestroyed(Entity* entity) {
  if (entity && entity == boss_.Get()) Close();
}

void UIBossBar::Close() {
  boss_.Reset();
  if (GameObject* panel = _panel.Get()) panel->SetActive(false);
}

}  // namespace starvane
