#pragma once

namespace starvane {

/// What last hurt the player's ship: kept for the run report's deaths by cause.
enum class DamageCause { None = 0, Obstacle, ForceField, Mine, EnemyShot, BossShot, Collision, Formation };

/// Short name of a cause, as reports print it.
constexpr const char* DamageCauseName(DamageCause c) {
  switch (c) {
    case DamageCause::None:
      return "unknown";
    case DamageCause::Obstacle:
      return "obstacle";
    case DamageCause::ForceField:
      return "force_field";
    case DamageCause::Mine:
      return "mine";
    case DamageCause::EnemyShot:
      return "enemy_shot";
    case DamageCause::BossShot:
      return "boss_shot";
    case DamageCause::Collision:
      return "collision";
    case DamageCause::Formation:
      return "formation";
  }
  return "unknown";
}

}  // namespace starvane
