#pragma once
// Every tuning number of the Invaders content, one table per template family. The game rules read
// them through the fields of the templates and of the scene's objects. Rows name only what
// differs from the defaults.
#include <array>
#include <glm/glm.hpp>

namespace starvane::content::tuning::invaders {

// The tables keep one row per template, so they are not reflowed.
// clang-format off

/// The playfield: the half-width of the strip (formation turns, player's side steps) and the scale
/// of the player's parts, blockades and portals. Formation columns stand at x = -1 ... 1, so a
/// strip wider than that lets the whole formation sweep sideways before its ships turn.
struct FieldTuning {
  float movementConstraints = 1.5f;
  float playerScale = 0.36f;
  float enemyScale = 0.3f;
};
inline constexpr FieldTuning kField{};

/// Touch steering: a held finger pulls the ship across the whole strip in about half a second
/// (hold delay plus 3 units at the side speed); a flick steps one formation column.
struct TouchTuning {
  float sideSpeed = 8;        ///< units per second towards the finger's side position
  float flickDistance = 0.5f; ///< one flick's step
  float holdToSteer = 0.15f;  ///< seconds a still finger is held before the ship follows (taps are shorter)
  float flickToSteer = 0.2f;  ///< seconds a flicking finger is held before it steers instead
};
inline constexpr TouchTuning kTouch{};

/// The formation controller's public values.
struct FormationTuning {
  float movementSpeed = 0.5f;
  float moveForwardDistance = 0.25f;
  float movementSpeedIncreaseIncrement = 0.025f;
  float enemyShootInterval = 3;
  float shootChance = 0.1f;
};
inline constexpr FormationTuning kFormation{};

/// A gun of the formation. Enemy damage is scaled by a tenth of the level at every hit, so the
/// base range is what a level-10 shot does; the shot travels at `shotSpeed` / 2.5 in this mode.
struct EnemyGunTuning {
  const char* name = "";
  int bulletsToShoot = 1;
  float delayFire = 0;
  bool buildUp = false;
  float buildUpDelay = 0;
  float shotSpeed = 6;
  float minDamage = 3;
  float maxDamage = 5;
  float shotLife = 3.0f;   ///< seconds before a missed shot is removed (it has left the field by then)
  int shotModel = 6;       ///< meshes::Shot
};

inline constexpr std::array<EnemyGunTuning, 4> kGuns{{
    {.name = "Drone Needle", .shotSpeed = 6, .minDamage = 2.5f, .maxDamage = 4.0f},
    {.name = "Lancer Twin", .shotSpeed = 7, .minDamage = 2.0f, .maxDamage = 3.5f},
    {.name = "Reaver Burst", .bulletsToShoot = 3, .delayFire = 0.15f, .shotSpeed = 7.5f, .minDamage = 1.5f, .maxDamage = 2.5f},
    {.name = "Warden Mortar", .buildUp = true, .buildUpDelay = 0.45f, .shotSpeed = 5, .minDamage = 5.0f, .maxDamage = 8.0f, .shotModel = 7},
}};

/// A formation ship. Its health is scaled by an eighth of the level when it joins the formation.
struct FormationShipTuning {
  const char* name = "";
  int model = 0;           ///< meshes::EnemyShip
  int gun = 0;             ///< row of kGuns
  int barrels = 1;
  float health = 8;
  float scoreValue = 1;
  float boxWidth = 1.0f;   ///< hit box across, in model units (the formation scales the ship)
  glm::vec3 exhaust{1.0f, 0.35f, 0.85f};
};

inline constexpr std::array<FormationShipTuning, 4> kShips{{
    {.name = "Drone", .model = 0, .gun = 0, .barrels = 1, .health = 8, .scoreValue = 10, .boxWidth = 0.9f},
    {.name = "Lancer", .model = 1, .gun = 1, .barrels = 2, .health = 12, .scoreValue = 20, .boxWidth = 1.0f, .exhaust = {1.0f, 0.2f, 0.4f}},
    {.name = "Reaver", .model = 2, .gun = 2, .barrels = 1, .health = 14, .scoreValue = 30, .boxWidth = 1.0f, .exhaust = {0.9f, 0.3f, 1.0f}},
    {.name = "Warden", .model = 3, .gun = 3, .barrels = 1, .health = 20, .scoreValue = 40, .boxWidth = 1.1f, .exhaust = {1.0f, 0.45f, 0.2f}},
}};

/// A blockade: cover in front of the player that both sides' shots wear down.
struct BlockadeTuning {
  const char* name = "";
  int variant = 0;
  float health = 30;
  glm::vec3 box{0.7f, 0.5f, 0.3f};  ///< hit box in model units (the spawner scales the blockade)
  float modelScale = 1.35f;           ///< of the model and the hit box, before the playfield scale
};

inline constexpr std::array<BlockadeTuning, 2> kBlockades{{
    {.name = "Bulwark Arch", .variant = 0, .health = 30},
    {.name = "Shard Wall", .variant = 1, .health = 24, .box = {0.8f, 0.45f, 0.25f}},
}};

/// The bonus enemy and the portal it escapes through.
struct BonusTuning {
  const char* name = "Void Saucer";
  float health = 3;
  float scoreValue = 150;
  float movementSpeed = 0.3f;
  float modelScale = 0.3f;
  glm::vec3 box{0.34f, 0.2f, 0.26f};
  const char* portalName = "Escape Rift";
  float portalLifeMargin = 5;  ///< seconds the portal outlives a full crossing (a shot-down saucer leaves it behind)
};
inline constexpr BonusTuning kBonus{};

/// Timing of the Invaders spawner (seconds) and its layout.
struct SpawnerTuning {
  float bonusTimeMin = 10;
  float bonusTimeMax = 30;
  float enemySpawnChance = 0.1f;
};
inline constexpr SpawnerTuning kSpawner{};

/// The camera above the ship: it looks at the middle of the field from behind and above, and
/// backs off until the whole field (bonus lane and portal included) fits the screen.
struct CameraTuning {
  float pitch = 58;          ///< degrees below the horizon
  float fieldOfView = 48;    ///< vertical, degrees
  float lookZ = 1.75f;       ///< middle of the field
  float halfDepth = 2.3f;    ///< the field from the player's line to behind the bonus lane
  float sideMargin = 0.75f;  ///< beyond the strip, for the bonus enemy and its portal
};
inline constexpr CameraTuning kCamera{};

// clang-format on

}  // namespace starvane::content::tuning::invaders
