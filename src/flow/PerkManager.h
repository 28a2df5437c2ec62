#pragma once
#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"

namespace starvane {

/// The run bonus: while on, health, shield and their regeneration rates are raised by a fraction of
/// their base value. One manager lives for the whole program.
class PerkManager final : public Component {
  STARVANE_COMPONENT(PerkManager)

 public:
  /// The one manager; survives scene loads.
  static inline Resettable<PerkManager*> instance{nullptr};

  /// The bonus is on.
  bool _enabled = false;

 private:
  float perkPercentage = 0.25f;

 public:
  /// perkPercentage x value while the bonus is on, else 0.
  float GetPerkValue(float value) const { return _enabled ? perkPercentage * value : 0.0f; }
  /// The bonus in percent, for display.
  float GetPerkPecentage() const { return perkPercentage * 100.0f; }
  /// Sets the bonus as a fraction of the base value.
  void SetPerkPecentage(float value) { perkPercentage = value; }
  /// Switches the bonus on.
  void ActivatePerks() { _enabled = true; }
  /// Switches the bonus off.
  void DeactivatePerks() { _enabled = false; }

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace starvane
