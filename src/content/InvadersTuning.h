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
/// of the player's parts, blockades and portals. The formation sweeps as one block between the
/// strip's edges, so the strip is a little wider than the formation's widest layout.
struct FieldTuning {
  float movementConstraints = 2.0f;
  float playerScale = 0.36f;
  float enemyScale = 0.34f;
};
inline constexpr FieldTuning kField{};

/// The formation's grid: the nearest row's z, the spacing, and the size by level (the last row
/// whose `fromLevel` is reached applies). Larger formations come with the levels.
struct FormationSizeTuning {
  int fromLevel = 1;
  int columns = 7;
  int rows = 4;
};
struct FormationLayoutTuning {
  float nearestRow = 1.75f;
  float columnSpacing = 0.55f;
  float rowSpacing = 0.45f;
  std::array<FormationSizeTuning, 3> sizes{{
      {.fromLevel = 1, .columns = 7, .rows = 4},
      {.fromLevel = 6, .columns = 7, .rows = 5},
      {.fromLevel = 13, .columns = 7, .rows = 6},
  }};
};
inline constexpr FormationLayoutTuning kLayout{};

/// The formation's size at `level`.
constexpr FormationSizeTuning FormationSizeAt(int level) {
  FormationSizeTuning size = kLayout.sizes[0];
  for (const FormationSizeTuning& s : kLayout.sizes)
    if (level >= s.fromLevel) size = s;
  return size;
}

/// Touch steering: a held finger pulls the ship across the whole strip in about half a second
/// (hold delay plus 3 units at the side speed); a flick steps one formation column.
struct TouchTuning {
  float sideSpeed = 8;        ///< units per second towards the finger's side position
  float flickDistance = 0.5f; ///< one flick's step
  float holdToSteer = 0.15f;  ///< seconds a still finger is held before the ship follows (taps are shorter)
  float flickToSteer = 0.2f;  ///< seconds a flicking finger is held before it steers instead
};
inline constexpr TouchTuning kTouch{};

/// A value that follows the level number L in a straight line: `at1` at level 1, `perLevel` more
/// at every level after it.
struct LineTuning {
  float at1 = 0;
  float perLevel = 0;
  constexpr float At(int level) const { return at1 + perLevel * static_cast<float>(level - 1); }
};

/// How a level plays. The formation's own rules scale health and enemy damage in proportion to
/// the level (a twentieth of level 20's at level 1, so level 1 was over in seconds and level 20
/// out of reach); the scene sets their bases for each level so that both follow these gentler
/// lines instead. The shoot chance compounds every firing cycle (it shrinks at level 1 and grows
/// from level 2), so it starts high at level 1 for fire from the first seconds and lower above it.
/// A ship with another formation ship in its line of fire holds fire, so the front row fires.
struct LevelCurveTuning {
  LineTuning health{.at1 = 2.9f, .perLevel = 0.035f};      ///< formation ships' share of their template health
  LineTuning shotDamage{.at1 = 0.55f, .perLevel = 0.035f};  ///< enemy hits' share of the guns' base damage
  LineTuning speed{.at1 = 0.35f, .perLevel = 0.012f};      ///< formation sideways speed, units per second
  LineTuning forwardStep{.at1 = 0.022f, .perLevel = 0.0f};
  float speedPerKill = 0.012f;
  LineTuning shootInterval{.at1 = 2.2f, .perLevel = 0.0f};  ///< seconds between firing cycles
  float firstShootChance = 3.0f;   ///< level 1: every cycle's first draws fire, then it tapers off
  float laterShootChance = 0.35f;  ///< from level 2, where it grows to every ship within two cycles
  std::array<int, 3> kindsFrom{{3, 7, 12}};  ///< levels from which a third, fourth... ship kind joins
};
inline constexpr LevelCurveTuning kCurve{};

/// A gun of the formation: the damage range is a hit's at the level where kCurve.shotDamage is 1;
/// the shot travels at `shotSpeed` / 2.5 in this mode.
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
    {.name = "Drone Spit", .shotSpeed = 4.5f, .minDamage = 3.0f, .maxDamage = 4.5f},
    {.name = "Lancer Needle", .shotSpeed = 6.5f, .minDamage = 4.0f, .maxDamage = 6.0f},
    {.name = "Reaver Burst", .bulletsToShoot = 3, .delayFire = 0.15f, .shotSpeed = 7.5f, .minDamage = 2.5f, .maxDamage = 4.0f},
    {.name = "Warden Mortar", .buildUp = true, .buildUpDelay = 0.45f, .shotSpeed = 5, .minDamage = 7.0f, .maxDamage = 10.0f, .shotModel = 7},
}};

/// A formation ship. Its health is scaled by an eighth of the level when it joins the formation.
struct FormationShipTuning {
  const char* name = "";
  int model = 0;           ///< meshes::EnemyShip
  int gun = -1;            ///< row of kGuns, -1 for none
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

/// The diver: an attacker of its own that leaves from behind the formation now and then, dives at
/// where the player was and fires at the bottom of its dive. Its health follows kCurve.health.
struct DiverTuning {
  const char* name = "Stinger";
  float health = 10;
  float scoreValue = 50;
  float speed = 1.7f;           ///< units per second along its path
  float bottomZ = 1.15f;        ///< the bottom of the dive, above the blockades
  int gun = 1;                  ///< row of kGuns
  int fromLevel = 4;
  LineTuning intervalMin{.at1 = 14.0f, .perLevel = -0.25f};  ///< seconds between divers
  LineTuning intervalMax{.at1 = 20.0f, .perLevel = -0.35f};
  glm::vec3 box{0.9f, 0.6f, 0.9f};
};
inline constexpr DiverTuning kDiver{};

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
  float bonusTimeMin = 6;
  float bonusTimeMax = 16;
  float enemySpawnChance = 0.1f;
};
inline constexpr SpawnerTuning kSpawner{};

/// The camera above the ship: it looks down the field from behind and above at the steepest
/// pitch at which the strip still fills the free part of the screen across (a phone held upright
/// keeps it steep, a landscape window lowers it so the whole depth fits), and its picture is
/// centred on that free part: between the score and the bars upright, right of the bars column
/// in landscape. Rectangles are viewport fractions (x0, y0, x1, y1), y up.
struct CameraTuning {
  float pitchMax = 76;        ///< degrees below the horizon
  float pitchMin = 34;
  float fieldOfView = 24;     ///< vertical, degrees (narrow: far rows nearly as wide as near ones)
  float nearEdge = -0.35f;    ///< z of the field's near edge (behind the player's ship)
  float farMargin = 0.45f;    ///< beyond the farthest row (the bonus lane)
  float sideMargin = 0.16f;   ///< beyond the strip, so the ship at an edge shows whole
  glm::vec4 portrait{0.0f, 0.145f, 1.0f, 0.855f};
  glm::vec4 landscape{0.27f, 0.0f, 0.9f, 1.0f};
};
inline constexpr CameraTuning kCamera{};

/// Where the countdown stands: over the open gap between the blockade row (z 0.5) and the
/// formation's nearest row.
inline constexpr glm::vec3 kCountdownPoint{0.0f, 0.0f, 0.5f * (0.5f + kLayout.nearestRow) + 0.03f};

// clang-format on

}  // namespace starvane::content::tuning::invaders
