/*
 * Turns damage, game-state and win events into vibration patterns while the component is enabled.
 * Damage is judged by comparing hull health with the value kept from the previous event, and death
 * by the change into the Dead state.
 */
#include "ui/UIHaptics.h"

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "levels/EnemyInvadersControl.h"
#include "platform/services/Haptics.h"
#include "ships/Entity.h"

namespace starvane {

void UIHaptics::OnEnable() {
  Entity::onDamagedE.Join<&UIHaptics::OnDamaged>(this);
  GameControl::onGameStateE.Join<&UIHaptics::OnGameState>(this);
  GameControl::onGameWonE.Join<&UIHaptics::OnWon>(this);
  EnemyInvadersControl::onGameWonE.Join<&UIHaptics::OnWon>(this);
}

void UIHaptics::OnDisable() {
  Entity::onDamagedE.Leave<&UIHaptics::OnDamaged>(this);
  GameControl::onGameStateE.Leave<&UIHaptics::OnGameState>(this);
  GameControl::onGameWonE.Leave<&UIHaptics::OnWon>(this);
  EnemyInvadersControl::onGameWonE.Leave<&UIHaptics::OnWon>(this);
}

void UIHaptics::OnDamaged(Entity* entity) {
  if (!entity || entity->_entityType != Entity::EntityType::Friendly) return;
  if (entity != ship_.Get()) {
    ship_ = entity;
    // A ship seen for the first time is measured against its full health, so its first hull hit
    // already counts as a loss.
    lastHealth_ = entity->_defaultHealth;
  }
  // Zero health is left out, since OnGameState plays the death pattern.
  if (entity->_currentHealth < lastHealth_ && entity->_currentHealth > 0) Haptics::Vibrate(kHullHit);
  lastHealth_ = entity->_currentHealth;
}

// Every way a run ends in death (a hull worn down, an instant-death obstacle) passes through the
// state change.
void UIHaptics::OnGameState() {
  const bool dead = GameStateManager::GameState == GameState::Dead;
  // Remembering dead_ limits the buzz to the entry into Dead; further notifications in that state
  // stay silent.
  if (dead && !dead_) Haptics::Vibrate(kDeath);
  dead_ = dead;
}

void UIHaptics::OnWon() { Haptics::Vibrate(kWin); }

}  // namespace starvane
