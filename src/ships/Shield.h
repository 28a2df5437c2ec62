#pragma once
#include "platform/core/Engine.h"

namespace starvane {

/// The component of a shield object: the values a fitted shield gives the player ship and, for
/// magnetic types, pulses that pull a nearby pick-up towards the ship.
class Shield final : public Component {
  STARVANE_COMPONENT(Shield)

 public:
  /// Kind of shield.
  enum class ShieldType { Standard = 0, Magnetic = 1, Dark = 2, Regenerative = 3, Quantum = 4 };

  ShieldType _shieldType = ShieldType::Standard;
  /// Full and starting shield value given to the ship.
  float _defaultShield = 30;
  /// Points regained per second by a regenerating type (before the perk bonus).
  float _shieldRegenRate = 5;
  /// Copied into the ship's `_shieldInterval` for regenerating types (above 0 switches regeneration on).
  float _shieldRegenInterval = 1;
  /// Seconds between two magnet pulses.
  float _magnetismPulse = 0.5f;
  /// Radius of the magnet search around the shield.
  float _magnetismRadius = 1;
  /// Pull speed of a caught pick-up, units per second.
  float _magnetismSpeed = 1;

  /// Whether a shield of type `t` regains its value over time.
  static constexpr bool Regenerates(ShieldType t) { return t == ShieldType::Regenerative || t == ShieldType::Quantum; }
  /// Whether a shield of type `t` pulls pick-ups.
  static constexpr bool Magnetises(ShieldType t) { return t == ShieldType::Magnetic || t == ShieldType::Quantum; }

  /// Starts the magnet pulses, whatever the type and state.
  void InitiateMagnetism();

  void Start() override;
  void FixedUpdate() override;

 private:
  Routine StartMagnetism();
  void SearchForConsumables();
};

}  // namespace starvane
