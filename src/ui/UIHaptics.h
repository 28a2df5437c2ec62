#pragma once
#include <array>

#include "platform/core/Engine.h"

namespace starvane {

class Entity;

/// Lets the player feel the run's big moments on a phone: a short buzz for a hull hit (not for a
/// hit the shield takes), a long one for the ship's death and a beat for a win.
class UIHaptics final : public Component {
  STARVANE_COMPONENT(UIHaptics)

 public:
  /// Milliseconds on, off, on... for each moment.
  static constexpr std::array<int, 1> kHullHit{35};
  static constexpr std::array<int, 3> kDeath{90, 60, 260};
  static constexpr std::array<int, 5> kWin{40, 70, 40, 70, 160};

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnDamaged(Entity* entity);
  void OnGameState();
  void OnWon();
  Ref<Entity> ship_;
  float lastHealth_ = 0;
  bool dead_ = false;
};

}  // namespace starvane
