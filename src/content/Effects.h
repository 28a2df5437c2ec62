#pragma once
#include <array>

#include "content/Sounds.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"

namespace starvane::content {

/// The effect templates of the game (particles, and a sound where the effect has one). Effects
/// taken from the pool hand themselves back after their life; plain copies are destroyed then.
struct EffectSet {
  Ref<GameObject> explosion;                   ///< an enemy ship goes up: flash, ring, sparks, thump
  Ref<GameObject> playerExplosion;             ///< the player's ship goes up (its source carries the explosion clip)
  Ref<GameObject> bossExplosion;               ///< a boss goes up: bigger, longer
  Ref<GameObject> debris;                      ///< an obstacle breaks (shot down or rammed)
  Ref<GameObject> hitPlayerShot;               ///< sparks where a player's shot lands (cyan)
  Ref<GameObject> hitEnemyShot;                ///< sparks where an enemy's shot lands (magenta)
  Ref<GameObject> muzzlePlayer;                ///< muzzle flash of player weapons
  Ref<GameObject> muzzleEnemy;                 ///< muzzle flash of enemy weapons
  Ref<GameObject> buildUpPlayer;               ///< charge glow before a player's charged shot
  Ref<GameObject> buildUpEnemy;                ///< charge glow before an enemy's charged shot
  Ref<GameObject> warp;                        ///< streak of light forward at a won level
  Ref<GameObject> portalEntered;               ///< swirl carried along with the ship through a portal
  Ref<GameObject> damagedShip;                 ///< smoke and sparks on a ship below half health
  Ref<GameObject> forceFieldZap;               ///< crackle where the ship passes a force field
  std::array<Ref<GameObject>, 5> pickupBurst;  ///< sparkle of a taken pick-up, per Collectable type
  Ref<GameObject> soundObject;                 ///< one sound effect of the audio manager
};

/// Builds the effect templates into the template library.
EffectSet BuildEffects(Engine& engine, const SoundSet& sounds);

/// Particle settings shared by the content: continuous engine exhaust in `start` fading to `end`.
ParticleSettings ExhaustSettings(const glm::vec4& start, const glm::vec4& end, float rate = 60);

}  // namespace starvane::content
