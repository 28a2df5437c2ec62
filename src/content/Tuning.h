#pragma once
// Every tuning number of the Highway content, one table per template family, so that a designer
// finds them in one place. Colours and shapes live with the meshes; the game rules read these
// values through the fields of the templates.
#include <array>

namespace starvane::content::tuning {

// The tables keep one row per template, so they are not reflowed.
// clang-format off

// ---------------------------------------------------------------------------------------------
// Weapons

/// A projectile or beam and the weapon that fires it.
struct WeaponTuning {
  const char* name;
  bool special;             ///< secondary weapon (swipe up) instead of primary (tap)
  int bulletsToShoot;       ///< shots per volley
  float delayFire;          ///< seconds between the shots of a volley
  float maximumAmmo;
  float ammoRegenValue;
  float ammoRegenInterval;  ///< seconds
  bool homing;
  float rocketRadius;       ///< homing search radius
  bool buildUp;             ///< charge effect and wait before each shot
  float buildUpDelay;       ///< seconds
  bool beam;                ///< the shot stays on the ship as a beam
  float beamLength;         ///< units
  float beamLife;           ///< seconds a beam lasts
  float shotSpeed;          ///< units per second
  float minDamage;
  float maxDamage;          ///< per hit; per physics step and per frame for a beam
  float aoeRadius;          ///< area damage radius, 0 for none
  bool bounce;
  int timesToBounce;
  float searchDistance;     ///< bounce search radius
  float shotLife;           ///< seconds before a missed shot is removed
};

/// Primary weapons: plain, multi-shot, homing, bouncing, area damage.
inline constexpr std::array<WeaponTuning, 5> kPrimaryWeapons{{
    {"Pulse Cannon", false, 1, 0.0f, 30, 1, 0.45f, false, 0, false, 0, false, 0, 0, 15, 2.0f, 3.5f, 0, false, 0, 0, 1.0f},
    {"Scatter Blaster", false, 3, 0.07f, 24, 1, 0.6f, false, 0, false, 0, false, 0, 0, 14, 1.4f, 2.4f, 0, false, 0, 0, 0.9f},
    {"Seeker Launcher", false, 1, 0.0f, 18, 1, 0.8f, true, 14, false, 0, false, 0, 0, 10, 3.0f, 5.0f, 0, false, 0, 0, 1.5f},
    {"Ricochet Driver", false, 1, 0.0f, 24, 1, 0.6f, false, 0, false, 0, false, 0, 0, 13, 2.0f, 3.0f, 0, true, 2, 3.5f, 1.2f},
    {"Nova Mortar", false, 1, 0.0f, 14, 1, 0.9f, false, 0, false, 0, false, 0, 0, 9, 3.0f, 5.0f, 1.6f, false, 0, 0, 1.6f},
}};

/// Secondary weapons: a charged lance (build-up) and a beam (build-up, then a sustained ray).
inline constexpr std::array<WeaponTuning, 2> kSecondaryWeapons{{
    {"Charge Lance", true, 1, 0.0f, 6, 1, 4.0f, false, 0, true, 0.6f, false, 0, 0, 18, 9.0f, 14.0f, 1.2f, false, 0, 0, 1.0f},
    {"Arc Beam", true, 1, 0.0f, 5, 1, 5.0f, false, 0, true, 0.35f, true, 14.0f, 1.6f, 0, 0.06f, 0.1f, 0, false, 0, 0, 0},
}};

/// Guns of the enemy ships and bosses.
inline constexpr std::array<WeaponTuning, 5> kEnemyWeapons{{
    {"Needle Gun", false, 1, 0.0f, 40, 1, 1.0f, false, 0, false, 0, false, 0, 0, 8, 1.5f, 2.5f, 0, false, 0, 0, 1.5f},
    {"Twin Lance", false, 1, 0.0f, 40, 1, 1.0f, false, 0, false, 0, false, 0, 0, 9, 1.5f, 2.5f, 0, false, 0, 0, 1.5f},
    {"Reaver Burst", false, 3, 0.12f, 40, 1, 1.0f, false, 0, false, 0, false, 0, 0, 9, 1.2f, 2.0f, 0, false, 0, 0, 1.5f},
    {"Warden Cannon", false, 1, 0.0f, 40, 1, 1.0f, false, 0, true, 0.5f, false, 0, 0, 10, 3.0f, 4.5f, 0, false, 0, 0, 1.5f},
    {"Boss Battery", false, 1, 0.0f, 200, 2, 1.0f, false, 0, false, 0, false, 0, 0, 8, 1.5f, 2.5f, 0, false, 0, 0, 2.0f},
}};

// ---------------------------------------------------------------------------------------------
// Shields

/// One shield of each type.
struct ShieldTuning {
  const char* name;
  int type;                 ///< Shield::ShieldType
  float defaultShield;
  float regenRate;
  float regenInterval;
  float magnetismPulse;
  float magnetismRadius;
  float magnetismSpeed;
};

inline constexpr std::array<ShieldTuning, 5> kShields{{
    {"Standard Bubble", 0, 30, 0, 0, 0.5f, 1, 1},
    {"Magnet Field", 1, 24, 0, 0, 0.35f, 2.2f, 3.5f},
    {"Dark Veil", 2, 45, 0, 0, 0.5f, 1, 1},
    {"Regen Halo", 3, 20, 2.0f, 1, 0.5f, 1, 1},
    {"Quantum Shell", 4, 24, 1.5f, 1, 0.4f, 1.6f, 3.0f},
}};

// ---------------------------------------------------------------------------------------------
// Ships

/// A ship the player can fly.
struct PlayerShipTuning {
  const char* name;
  const char* shipClass;
  float health;
  float healthRegenRate;
  float healthInterval;
  float speed;              ///< forward speed at the start of a run
  float speedIncrease;      ///< added every `speedIncreaseTime` seconds while playing
  float speedIncreaseTime;
  float rollTime;           ///< seconds of the barrel roll of a lane change
  float timeToMoveSideways; ///< seconds of a lane change
  int barrels;              ///< primary barrels
  int primary;              ///< index into kPrimaryWeapons
  int secondary;            ///< index into kSecondaryWeapons
  int shield;               ///< index into kShields
};

inline constexpr std::array<PlayerShipTuning, 3> kPlayerShips{{
    {"Vanguard", "Interceptor", 30, 0, 0, 5.0f, 0.05f, 2, 0.5f, 0.15f, 2, 0, 1, 0},
    {"Wraith", "Striker", 22, 0, 0, 5.6f, 0.06f, 2, 0.4f, 0.12f, 1, 1, 0, 1},
    {"Bulwark", "Gunship", 42, 1.0f, 3.0f, 4.6f, 0.04f, 2, 0.6f, 0.18f, 2, 2, 1, 3},
}};

/// An enemy ship of the Highway, announced by the spawner and gated by level.
struct EnemyShipTuning {
  const char* name;
  float minimumLevel;
  float health;
  int barrels;
  int weapon;               ///< index into kEnemyWeapons
  bool targetPlayer;        ///< barrels turn to the player
  float chargeTime;         ///< seconds from a firing cycle's start to the shot
};

inline constexpr std::array<EnemyShipTuning, 4> kEnemyShips{{
    {"Dart", 1, 8, 1, 0, false, 0.25f},
    {"Lancer", 3, 14, 2, 1, true, 0.6f},
    {"Reaver", 6, 22, 1, 2, true, 0.9f},
    {"Warden", 10, 34, 2, 3, true, 1.2f},
}};

/// The boss of one environment.
struct BossTuning {
  const char* name;
  float health;
  int barrels;
  float approachSpeed;
  float stationDistance;
  float sweepWidth;
  float sweepSpeed;
  float fireInterval;
  float battleDuration;
  int reward;               ///< dark matter for shooting it down
};

inline constexpr std::array<BossTuning, 3> kBosses{{
    {"Violet Leviathan", 70, 3, 40, 9, 1.0f, 0.8f, 1.7f, 35, 25},
    {"Teal Sentinel", 85, 2, 36, 10, 0.8f, 1.0f, 1.5f, 35, 30},
    {"Ember Colossus", 100, 3, 32, 10, 1.0f, 0.6f, 1.9f, 40, 35},
}};

// ---------------------------------------------------------------------------------------------
// Lane objects

/// Shape families of the hazards.
enum class HazardKind { Rock, Hull, Crystal, Ice, Wreck, Magma, ForceField, Mine, Shard };

/// Environments a hazard may appear in (bit per environment of kEnvironments).
inline constexpr unsigned kVioletDrift = 1, kTealExpanse = 2, kEmberBelt = 4, kAllEnvironments = 7;

/// An obstacle template of the Highway.
struct HazardTuning {
  const char* name;
  HazardKind kind;
  int objectType;           ///< SpawnedObject::ObjectType: 0 Enemy, 1 ForceField, 4 InstaDeath
  float minimumLevel;
  unsigned environments;
  bool large;               ///< at most one per row; it also covers the neighbouring lanes
  float damage;             ///< on contact (Enemy and ForceField)
  float health;             ///< shots can break it
  float drift;              ///< sideways drift towards -x, units per second
  int variant;              ///< shape variant
};

inline constexpr std::array<HazardTuning, 16> kHazards{{
    {"Hull Fragment", HazardKind::Hull, 0, 1, kAllEnvironments, false, 5, 6, 0, 0},
    {"Amethyst Rock", HazardKind::Rock, 0, 1, kVioletDrift, false, 6, 6, 0, 1},
    {"Crystal Spire", HazardKind::Crystal, 0, 2, kVioletDrift, true, 12, 24, 0, 0},
    {"Ion Curtain", HazardKind::ForceField, 1, 3, kVioletDrift, false, 4, 1e9f, 0, 0},
    {"Drifting Shard", HazardKind::Shard, 0, 4, kVioletDrift, false, 6, 6, 0.35f, 0},
    {"Void Mine", HazardKind::Mine, 4, 5, kVioletDrift | kTealExpanse, false, 0, 1e9f, 0, 0},
    {"Ice Chunk", HazardKind::Ice, 0, 1, kTealExpanse, false, 6, 6, 0, 0},
    {"Frozen Hulk", HazardKind::Wreck, 0, 2, kTealExpanse, true, 12, 24, 0, 0},
    {"Cryo Field", HazardKind::ForceField, 1, 3, kTealExpanse, false, 4, 1e9f, 0, 1},
    {"Drifting Floe", HazardKind::Ice, 0, 4, kTealExpanse, false, 6, 6, 0.3f, 1},
    {"Cinder Rock", HazardKind::Rock, 0, 1, kEmberBelt, false, 6, 6, 0, 2},
    {"Magma Boulder", HazardKind::Magma, 0, 2, kEmberBelt, true, 14, 28, 0, 0},
    {"Drifting Ember", HazardKind::Rock, 0, 3, kEmberBelt, false, 6, 6, 0.4f, 3},
    {"Heat Barrier", HazardKind::ForceField, 1, 4, kEmberBelt, false, 5, 1e9f, 0, 2},
    {"Solar Mine", HazardKind::Mine, 4, 5, kEmberBelt, false, 0, 1e9f, 0, 1},
    {"Wreck Girder", HazardKind::Wreck, 0, 6, kAllEnvironments, true, 12, 30, 0, 1},
}};

/// Seconds a lane object lives after it is placed: it is then behind the camera and goes back to
/// the pool. Objects are placed 10 to 12 units ahead; the slowest ship (4.6 units per second) has
/// passed them after 2.8 s.
inline constexpr float kLaneObjectLife = 3.4f;

/// A pick-up template.
struct PickupTuning {
  const char* name;
  int type;                 ///< Collectable::CollectableType
  int value;
  float chanceOfSpawning;
};

inline constexpr std::array<PickupTuning, 6> kPickups{{
    {"Dark Matter", 0, 1, 1.0f},
    {"Dark Matter Cluster", 0, 5, 0.2f},
    {"Repair Kit", 1, 6, 0.45f},
    {"Cell Pack", 2, 10, 0.55f},
    {"Charge Pack", 3, 3, 0.35f},
    {"Shield Cell", 4, 10, 0.4f},
}};

/// Portals (ring colours are in the meshes).
inline constexpr std::array<const char*, 2> kPortals{{"Rift Gate", "Warp Ring"}};

// ---------------------------------------------------------------------------------------------
// Environments and the spawner

/// Names of the environments, in the order of the kVioletDrift... bits.
inline constexpr std::array<const char*, 3> kEnvironments{{"Violet Drift", "Teal Expanse", "Ember Belt"}};

/// Timing of the Highway spawner (seconds).
struct SpawnerTuning {
  float enemyTimeMin = 0.7f, enemyTimeMax = 2.0f;            ///< obstacle waves
  float collectableTimeMin = 0.9f, collectableTimeMax = 2.2f;
  float portalTimeMin = 14.0f, portalTimeMax = 24.0f;
  float enemyShipTimeMin = 9.0f, enemyShipTimeMax = 16.0f;
};
inline constexpr SpawnerTuning kSpawner{};

/// The tutorial flies slower waves and no portals come as early.
inline constexpr SpawnerTuning kTutorialSpawner{1.2f, 2.6f, 1.2f, 2.4f, 18.0f, 28.0f, 14.0f, 22.0f};

/// The chase camera: where it starts relative to the ship, and where it looks.
struct CameraTuning {
  float height = 0.72f;
  float behind = 1.75f;
  float lookAhead = 5.0f;   ///< the point it looks at, this far ahead of the ship...
  float lookHeight = -0.3f; ///< ...and this high (below the lanes: the ship sits low on the screen)
  float fieldOfView = 58.0f;
  float smoothing = 5.0f;
};
inline constexpr CameraTuning kCamera{};

/// Countdown of a run (the first number, in seconds).
inline constexpr float kCountdownTime = 3.0f;

// clang-format on

}  // namespace starvane::content::tuning
