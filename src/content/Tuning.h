#pragma once
// Every tuning number of the Highway content, one table per template family, so that a designer
// finds them in one place. Colours and shapes live with the meshes; the game rules read these
// values through the fields of the templates. Rows name only what differs from the defaults.
#include <array>
#include <glm/glm.hpp>

#include "ships/Collectable.h"
#include "ships/Shield.h"
#include "ships/SpawnedObject.h"
#include "ships/Weapon.h"

namespace starvane::content::tuning {

// The tables keep one row per template, so they are not reflowed.
// clang-format off

// Weapons

/// Projectile models (meshes::Shot).
enum class ShotModel { PlayerBolt = 0, ScatterPellet, SeekerMissile, RicochetDisc, MortarShell, LanceBolt, EnemyNeedle, EnemyHeavyBolt };

/// A projectile or beam and the weapon that fires it.
struct WeaponTuning {
  const char* name = "";
  Weapon::WeaponType type = Weapon::WeaponType::Standard;  ///< Special: swipe up instead of a tap
  int bulletsToShoot = 1;         ///< shots per volley
  float delayFire = 0;            ///< seconds between the shots of a volley
  float maximumAmmo = 30;
  float ammoRegenValue = 1;
  float ammoRegenInterval = 1;    ///< seconds
  bool homing = false;
  float rocketRadius = 0;         ///< homing search radius
  bool buildUp = false;           ///< charge effect and wait before each shot
  float buildUpDelay = 0;         ///< seconds
  bool beam = false;              ///< the shot stays on the ship as a beam
  float beamLength = 0;           ///< units
  float beamLife = 0;             ///< seconds a beam lasts
  float beamWidth = 0.12f;        ///< width and height of the beam's hit volume
  float shotSpeed = 10;           ///< units per second
  float shotRadius = 0.06f;       ///< hit sphere of a travelling shot
  float minDamage = 1.5f;
  float maxDamage = 2.5f;         ///< per hit; per physics step and per frame for a beam
  float aoeRadius = 0;            ///< area damage radius, 0 for none
  bool bounce = false;
  int timesToBounce = 0;
  float searchDistance = 0;       ///< bounce search radius
  float shotLife = 1.5f;          ///< seconds before a missed shot is removed
  ShotModel shot = ShotModel::PlayerBolt;
};

/// Rows of kPrimaryWeapons.
enum class PrimaryWeapon { PulseCannon = 0, ScatterBlaster, SeekerLauncher, RicochetDriver, NovaMortar };

/// Primary weapons: plain, multi-shot, homing, bouncing, area damage.
inline constexpr std::array<WeaponTuning, 5> kPrimaryWeapons{{
    {.name = "Pulse Cannon", .ammoRegenInterval = 0.4f, .shotSpeed = 15, .minDamage = 2.2f, .maxDamage = 3.6f, .shotLife = 1.0f, .shot = ShotModel::PlayerBolt},
    {.name = "Scatter Blaster", .bulletsToShoot = 3, .delayFire = 0.07f, .maximumAmmo = 24, .ammoRegenInterval = 0.6f, .shotSpeed = 14, .minDamage = 1.4f, .maxDamage = 2.4f, .shotLife = 0.9f, .shot = ShotModel::ScatterPellet},
    {.name = "Seeker Launcher", .maximumAmmo = 18, .ammoRegenInterval = 0.8f, .homing = true, .rocketRadius = 14, .shotSpeed = 10, .minDamage = 3.0f, .maxDamage = 5.0f, .shotLife = 1.5f, .shot = ShotModel::SeekerMissile},
    {.name = "Ricochet Driver", .maximumAmmo = 24, .ammoRegenInterval = 0.6f, .shotSpeed = 13, .minDamage = 2.0f, .maxDamage = 3.0f, .bounce = true, .timesToBounce = 2, .searchDistance = 3.5f, .shotLife = 1.2f, .shot = ShotModel::RicochetDisc},
    {.name = "Nova Mortar", .maximumAmmo = 12, .ammoRegenInterval = 0.9f, .shotSpeed = 9, .minDamage = 3.0f, .maxDamage = 5.0f, .aoeRadius = 1.6f, .shotLife = 1.6f, .shot = ShotModel::MortarShell},
}};

/// Rows of kSecondaryWeapons.
enum class SecondaryWeapon { ChargeLance = 0, ArcBeam };

/// Secondary weapons: a charged lance (build-up) and a beam (build-up, then a sustained ray).
inline constexpr std::array<WeaponTuning, 2> kSecondaryWeapons{{
    {.name = "Charge Lance", .type = Weapon::WeaponType::Special, .maximumAmmo = 6, .ammoRegenInterval = 4.0f, .buildUp = true, .buildUpDelay = 0.6f, .shotSpeed = 18, .minDamage = 9.0f, .maxDamage = 14.0f, .aoeRadius = 1.2f, .shotLife = 1.0f, .shot = ShotModel::LanceBolt},
    {.name = "Arc Beam", .type = Weapon::WeaponType::Special, .maximumAmmo = 5, .ammoRegenInterval = 5.0f, .buildUp = true, .buildUpDelay = 0.35f, .beam = true, .beamLength = 14.0f, .beamLife = 1.6f, .shotSpeed = 0, .minDamage = 0.06f, .maxDamage = 0.1f, .shotLife = 0, .shot = ShotModel::LanceBolt},
}};

/// Rows of kEnemyWeapons.
enum class EnemyWeapon { NeedleGun = 0, TwinLance, ReaverBurst, WardenCannon, BossBattery, HarbingerVolley };

/// Guns of the enemy ships and bosses.
inline constexpr std::array<WeaponTuning, 6> kEnemyWeapons{{
    {.name = "Needle Gun", .maximumAmmo = 40, .shotSpeed = 10, .shot = ShotModel::EnemyNeedle},
    {.name = "Twin Lance", .maximumAmmo = 40, .shotSpeed = 11, .shot = ShotModel::EnemyNeedle},
    {.name = "Reaver Burst", .bulletsToShoot = 3, .delayFire = 0.12f, .maximumAmmo = 40, .shotSpeed = 10, .minDamage = 1.2f, .maxDamage = 2.0f, .shot = ShotModel::EnemyNeedle},
    {.name = "Warden Cannon", .maximumAmmo = 40, .buildUp = true, .buildUpDelay = 0.5f, .shotSpeed = 11, .minDamage = 3.0f, .maxDamage = 4.5f, .shot = ShotModel::EnemyHeavyBolt},
    {.name = "Boss Battery", .maximumAmmo = 200, .ammoRegenValue = 2, .shotSpeed = 8, .shotLife = 2.0f, .shot = ShotModel::EnemyHeavyBolt},
    {.name = "Harbinger Volley", .bulletsToShoot = 3, .delayFire = 0.1f, .maximumAmmo = 60, .shotSpeed = 9, .minDamage = 1.2f, .maxDamage = 1.8f, .shot = ShotModel::EnemyHeavyBolt},
}};

// Shields

/// One shield of each type, in the order of Shield::ShieldType.
struct ShieldTuning {
  const char* name = "";
  Shield::ShieldType type = Shield::ShieldType::Standard;
  float defaultShield = 30;
  float regenRate = 0;
  float regenInterval = 0;
  float magnetismPulse = 0.5f;
  float magnetismRadius = 1;
  float magnetismSpeed = 1;
  glm::vec3 tint{0.25f, 0.55f, 1.0f};  ///< bubble and rim colour
};

inline constexpr std::array<ShieldTuning, 5> kShields{{
    {.name = "Standard Bubble", .type = Shield::ShieldType::Standard, .defaultShield = 40, .tint = {0.25f, 0.55f, 1.0f}},
    {.name = "Magnet Field", .type = Shield::ShieldType::Magnetic, .defaultShield = 24, .magnetismPulse = 0.35f, .magnetismRadius = 2.2f, .magnetismSpeed = 3.5f, .tint = {0.2f, 0.8f, 1.0f}},
    {.name = "Dark Veil", .type = Shield::ShieldType::Dark, .defaultShield = 45, .tint = {0.45f, 0.3f, 1.0f}},
    {.name = "Regen Halo", .type = Shield::ShieldType::Regenerative, .defaultShield = 20, .regenRate = 0.8f, .regenInterval = 1, .tint = {0.3f, 1.0f, 0.8f}},
    {.name = "Quantum Shell", .type = Shield::ShieldType::Quantum, .defaultShield = 24, .regenRate = 0.5f, .regenInterval = 1, .magnetismPulse = 0.4f, .magnetismRadius = 1.6f, .magnetismSpeed = 3.0f, .tint = {0.75f, 0.85f, 1.0f}},
}};

// Ships

/// A ship the player can fly.
struct PlayerShipTuning {
  const char* name = "";
  const char* shipClass = "";
  float health = 30;
  float healthRegenRate = 0;
  float healthInterval = 0;
  float speed = 5;                ///< forward speed at the start of a run
  float speedIncrease = 0.05f;    ///< added every `speedIncreaseTime` seconds while playing
  float speedIncreaseTime = 2;
  float topSpeed = 10;            ///< the speed-up stops here
  float rollTime = 0.5f;          ///< seconds of the barrel roll of a lane change
  float timeToMoveSideways = 0.15f;  ///< seconds of a lane change
  int barrels = 1;                ///< primary barrels
  float barrelSpacing = 0.2f;     ///< between the two barrels of a twin mount
  PrimaryWeapon primary = PrimaryWeapon::PulseCannon;
  SecondaryWeapon secondary = SecondaryWeapon::ChargeLance;
  Shield::ShieldType shield = Shield::ShieldType::Standard;
  glm::vec3 hitBox{0.3f, 0.2f, 0.42f};
  int model = 0;                  ///< meshes::PlayerShip
  float modelScale = 0.42f;
  int exhausts = 1;               ///< engine plumes: 1 on the centre line, 2 side by side
  float exhaustX = 0.19f;         ///< of a pair of plumes
  float exhaustZ = -0.22f;        ///< behind the ship's centre
  float exhaustRate = 40;         ///< particles per second of each plume
};

inline constexpr std::array<PlayerShipTuning, 5> kPlayerShips{{
    {.name = "Vanguard", .shipClass = "Interceptor", .health = 44, .speed = 5.0f, .speedIncrease = 0.05f, .topSpeed = 10.0f, .rollTime = 0.5f, .timeToMoveSideways = 0.15f, .barrels = 2, .primary = PrimaryWeapon::PulseCannon, .secondary = SecondaryWeapon::ArcBeam, .shield = Shield::ShieldType::Standard, .model = 0, .modelScale = 0.34f, .exhaustZ = -0.22f, .exhaustRate = 40},
    {.name = "Wraith", .shipClass = "Striker", .health = 29, .speed = 5.6f, .speedIncrease = 0.06f, .topSpeed = 11.0f, .rollTime = 0.4f, .timeToMoveSideways = 0.12f, .barrels = 1, .primary = PrimaryWeapon::ScatterBlaster, .secondary = SecondaryWeapon::ChargeLance, .shield = Shield::ShieldType::Magnetic, .model = 1, .exhaustZ = -0.24f, .exhaustRate = 45},
    {.name = "Bulwark", .shipClass = "Gunship", .health = 32, .healthRegenRate = 1.0f, .healthInterval = 3.0f, .speed = 4.6f, .speedIncrease = 0.04f, .topSpeed = 9.0f, .rollTime = 0.6f, .timeToMoveSideways = 0.18f, .barrels = 2, .primary = PrimaryWeapon::SeekerLauncher, .secondary = SecondaryWeapon::ArcBeam, .shield = Shield::ShieldType::Regenerative, .model = 2, .exhausts = 2, .exhaustZ = -0.2f, .exhaustRate = 30},
    {.name = "Halcyon", .shipClass = "Courier", .health = 30, .speed = 5.3f, .speedIncrease = 0.05f, .topSpeed = 10.5f, .rollTime = 0.45f, .timeToMoveSideways = 0.13f, .barrels = 2, .barrelSpacing = 0.16f, .primary = PrimaryWeapon::RicochetDriver, .secondary = SecondaryWeapon::ChargeLance, .shield = Shield::ShieldType::Magnetic, .model = 3, .modelScale = 0.4f, .exhaustZ = -0.23f, .exhaustRate = 40},
    {.name = "Corsair", .shipClass = "Raider", .health = 28, .healthRegenRate = 0.3f, .healthInterval = 3.0f, .speed = 5.4f, .speedIncrease = 0.06f, .topSpeed = 10.5f, .rollTime = 0.45f, .timeToMoveSideways = 0.13f, .barrels = 2, .barrelSpacing = 0.26f, .primary = PrimaryWeapon::NovaMortar, .secondary = SecondaryWeapon::ArcBeam, .shield = Shield::ShieldType::Quantum, .model = 4, .modelScale = 0.44f, .exhausts = 2, .exhaustX = 0.12f, .exhaustZ = -0.24f, .exhaustRate = 35},
}};

/// An enemy ship of the Highway, announced by the spawner and gated by level.
struct EnemyShipTuning {
  const char* name = "";
  float minimumLevel = 1;
  float health = 10;
  int barrels = 1;
  float barrelSpacing = 0.22f;    ///< between the two barrels of a twin mount
  EnemyWeapon weapon = EnemyWeapon::NeedleGun;
  bool targetPlayer = false;      ///< barrels turn to the player
  float chargeTime = 0.5f;        ///< seconds from a firing cycle's start to the shot
  float scoreValue = 1;
  float chaseDuration = 14;       ///< seconds it fights before it breaks off and leaves
  glm::vec3 hitBox{0.42f, 0.22f, 0.42f};
  int model = 0;                  ///< meshes::EnemyShip
  float modelScale = 0.46f;
};

inline constexpr std::array<EnemyShipTuning, 9> kEnemyShips{{
    {.name = "Dart", .minimumLevel = 1, .health = 8, .barrels = 1, .weapon = EnemyWeapon::NeedleGun, .chargeTime = 0.25f, .scoreValue = 1, .model = 0, .modelScale = 0.42f},
    {.name = "Lancer", .minimumLevel = 3, .health = 14, .barrels = 2, .weapon = EnemyWeapon::TwinLance, .targetPlayer = true, .chargeTime = 0.6f, .scoreValue = 2, .model = 1},
    {.name = "Reaver", .minimumLevel = 6, .health = 22, .barrels = 1, .weapon = EnemyWeapon::ReaverBurst, .targetPlayer = true, .chargeTime = 0.9f, .scoreValue = 3, .model = 2},
    {.name = "Warden", .minimumLevel = 10, .health = 34, .barrels = 2, .weapon = EnemyWeapon::WardenCannon, .targetPlayer = true, .chargeTime = 1.2f, .scoreValue = 4, .model = 3},
    {.name = "Stinger", .minimumLevel = 12, .health = 18, .barrels = 2, .weapon = EnemyWeapon::NeedleGun, .targetPlayer = true, .chargeTime = 0.3f, .scoreValue = 5, .model = 0, .modelScale = 0.5f},
    {.name = "Marauder", .minimumLevel = 15, .health = 28, .barrels = 2, .weapon = EnemyWeapon::ReaverBurst, .targetPlayer = true, .chargeTime = 0.7f, .scoreValue = 6, .model = 2, .modelScale = 0.5f},
    {.name = "Tempest", .minimumLevel = 18, .health = 36, .barrels = 2, .weapon = EnemyWeapon::TwinLance, .targetPlayer = true, .chargeTime = 0.5f, .scoreValue = 7, .model = 1, .modelScale = 0.52f},
    {.name = "Dreadnought", .minimumLevel = 23, .health = 50, .barrels = 2, .weapon = EnemyWeapon::WardenCannon, .targetPlayer = true, .chargeTime = 1.0f, .scoreValue = 8, .chaseDuration = 16, .model = 3, .modelScale = 0.55f},
    {.name = "Harbinger", .minimumLevel = 28, .health = 48, .barrels = 2, .weapon = EnemyWeapon::HarbingerVolley, .targetPlayer = true, .chargeTime = 0.95f, .scoreValue = 10, .chaseDuration = 16, .model = 3, .modelScale = 0.6f},
}};

/// A boss: the first row of each environment is its boss, later rows of that environment are
/// stronger variants from their minimum level on.
struct BossTuning {
  const char* name = "";
  int environment = 0;            ///< index into kEnvironments (also its hull model)
  float minimumLevel = 1;
  float health = 80;
  int barrels = 3;
  float barrelSpread = 1.4f;      ///< from the leftmost barrel to the rightmost
  EnemyWeapon weapon = EnemyWeapon::BossBattery;
  float approachSpeed = 36;
  float stationDistance = 10;
  float sweepWidth = 1;
  float sweepSpeed = 0.8f;
  float fireInterval = 1.7f;
  float battleDuration = 15;      ///< seconds on station before it leaves
  int reward = 25;                ///< dark matter for shooting it down
  glm::vec3 hitBox{2.0f, 0.5f, 1.2f};
  float ringSpin = 55;            ///< degrees per second of the hull's ring
  float modelScale = 2.0f;        ///< the hull spans the hit box: four lanes, about 4.5 enemy ships
};

inline constexpr std::array<BossTuning, 9> kBosses{{
    {.name = "Violet Leviathan", .environment = 0, .health = 70, .barrels = 3, .approachSpeed = 100, .stationDistance = 9, .sweepWidth = 1.0f, .sweepSpeed = 0.8f, .fireInterval = 1.7f, .reward = 12, .ringSpin = 55},
    {.name = "Teal Sentinel", .environment = 1, .health = 85, .barrels = 2, .approachSpeed = 100, .stationDistance = 10, .sweepWidth = 0.8f, .sweepSpeed = 1.0f, .fireInterval = 1.5f, .reward = 15, .ringSpin = -70},
    {.name = "Ember Colossus", .environment = 2, .health = 100, .barrels = 3, .approachSpeed = 100, .stationDistance = 10, .sweepWidth = 1.0f, .sweepSpeed = 0.6f, .fireInterval = 1.9f, .reward = 17, .ringSpin = 55},
    {.name = "Leviathan Prime", .environment = 0, .minimumLevel = 12, .health = 110, .barrels = 4, .approachSpeed = 100, .stationDistance = 9, .sweepWidth = 1.0f, .sweepSpeed = 1.0f, .fireInterval = 1.4f, .battleDuration = 16, .reward = 22, .ringSpin = 80},
    {.name = "Sentinel Prime", .environment = 1, .minimumLevel = 12, .health = 125, .barrels = 3, .approachSpeed = 100, .stationDistance = 10, .sweepWidth = 0.9f, .sweepSpeed = 1.2f, .fireInterval = 1.3f, .battleDuration = 16, .reward = 25, .ringSpin = -95},
    {.name = "Colossus Prime", .environment = 2, .minimumLevel = 12, .health = 140, .barrels = 4, .approachSpeed = 100, .stationDistance = 10, .sweepWidth = 1.0f, .sweepSpeed = 0.8f, .fireInterval = 1.5f, .battleDuration = 16, .reward = 27, .ringSpin = 80},
    {.name = "Leviathan Ascendant", .environment = 0, .minimumLevel = 22, .health = 135, .barrels = 4, .approachSpeed = 100, .stationDistance = 10, .sweepWidth = 1.0f, .sweepSpeed = 1.2f, .fireInterval = 1.6f, .battleDuration = 17, .reward = 35, .ringSpin = 110},
    {.name = "Sentinel Ascendant", .environment = 1, .minimumLevel = 24, .health = 150, .barrels = 4, .approachSpeed = 100, .stationDistance = 11, .sweepWidth = 1.0f, .sweepSpeed = 1.4f, .fireInterval = 1.6f, .battleDuration = 17, .reward = 37, .ringSpin = -120},
    {.name = "Colossus Ascendant", .environment = 2, .minimumLevel = 26, .health = 160, .barrels = 4, .approachSpeed = 100, .stationDistance = 11, .sweepWidth = 1.0f, .sweepSpeed = 1.0f, .fireInterval = 1.7f, .battleDuration = 17, .reward = 40, .ringSpin = 110},
}};

// Lane objects

/// Shape families of the hazards.
enum class HazardKind { Rock, Hull, Crystal, Ice, Wreck, Magma, ForceField, Mine, Shard };

/// Size of a hazard of each kind: the model's scale and the box that hits.
struct HazardShapeTuning {
  float modelScale = 0.36f;
  glm::vec3 hitBox{0.36f, 0.34f, 0.36f};
  glm::vec3 hitCentre{0.0f};
  bool tumble = false;  ///< placed at a random rotation
};

/// Indexed by HazardKind.
inline constexpr std::array<HazardShapeTuning, 9> kHazardShapes{{
    {.tumble = true},                                                  // Rock
    {.modelScale = 0.42f, .tumble = true},                             // Hull
    {.modelScale = 0.62f, .hitBox = {1.1f, 0.7f, 0.55f}},              // Crystal
    {.modelScale = 0.8f, .tumble = true},                              // Ice
    {.modelScale = 0.95f, .hitBox = {1.15f, 0.62f, 0.62f}},            // Wreck
    {.modelScale = 0.78f, .hitBox = {1.1f, 0.66f, 0.8f}},              // Magma
    {.modelScale = 1.0f, .hitBox = {0.46f, 0.6f, 0.1f}, .hitCentre = {0, 0.05f, 0}},  // ForceField
    {.modelScale = 1.0f, .hitBox = {0.34f, 0.34f, 0.34f}},             // Mine
    {},                                                                // Shard
}};

/// Environments a hazard may appear in (bit per environment of kEnvironments).
inline constexpr unsigned kVioletDrift = 1, kTealExpanse = 2, kEmberBelt = 4, kAllEnvironments = 7;

/// An obstacle template of the Highway.
struct HazardTuning {
  const char* name = "";
  HazardKind kind = HazardKind::Rock;
  SpawnedObject::ObjectType objectType = SpawnedObject::ObjectType::Enemy;  ///< Enemy, ForceField or InstaDeath
  float minimumLevel = 1;
  unsigned environments = kAllEnvironments;
  bool large = false;             ///< at most one per wave: a big one covers the neighbouring lanes, a mine
                                  ///< in rows would leave no fair way through
  float damage = 6;               ///< on contact (Enemy and ForceField)
  float health = 6;               ///< shots can break it
  float drift = 0;                ///< sideways drift towards -x, units per second
  int variant = 0;                ///< shape variant
};

/// Hazards that shots cannot break.
inline constexpr float kUnbreakable = 1e9f;

inline constexpr std::array<HazardTuning, 25> kHazards{{
    {.name = "Hull Fragment", .kind = HazardKind::Hull, .minimumLevel = 1, .environments = kAllEnvironments, .damage = 5},
    {.name = "Amethyst Rock", .kind = HazardKind::Rock, .minimumLevel = 1, .environments = kVioletDrift, .variant = 1},
    {.name = "Crystal Spire", .kind = HazardKind::Crystal, .minimumLevel = 2, .environments = kVioletDrift, .large = true, .damage = 10, .health = 24},
    {.name = "Ion Curtain", .kind = HazardKind::ForceField, .objectType = SpawnedObject::ObjectType::ForceField, .minimumLevel = 3, .environments = kVioletDrift, .damage = 4, .health = kUnbreakable},
    {.name = "Drifting Shard", .kind = HazardKind::Shard, .minimumLevel = 4, .environments = kVioletDrift, .drift = 0.35f},
    {.name = "Void Mine", .kind = HazardKind::Mine, .objectType = SpawnedObject::ObjectType::InstaDeath, .minimumLevel = 5, .environments = kVioletDrift | kTealExpanse, .large = true, .damage = 0, .health = kUnbreakable},
    {.name = "Ice Chunk", .kind = HazardKind::Ice, .minimumLevel = 1, .environments = kTealExpanse},
    {.name = "Frozen Hulk", .kind = HazardKind::Wreck, .minimumLevel = 2, .environments = kTealExpanse, .large = true, .damage = 10, .health = 24},
    {.name = "Cryo Field", .kind = HazardKind::ForceField, .objectType = SpawnedObject::ObjectType::ForceField, .minimumLevel = 3, .environments = kTealExpanse, .damage = 4, .health = kUnbreakable, .variant = 1},
    {.name = "Drifting Floe", .kind = HazardKind::Ice, .minimumLevel = 4, .environments = kTealExpanse, .drift = 0.3f, .variant = 1},
    {.name = "Cinder Rock", .kind = HazardKind::Rock, .minimumLevel = 1, .environments = kEmberBelt, .variant = 2},
    {.name = "Magma Boulder", .kind = HazardKind::Magma, .minimumLevel = 2, .environments = kEmberBelt, .large = true, .damage = 11, .health = 28},
    {.name = "Drifting Ember", .kind = HazardKind::Rock, .minimumLevel = 3, .environments = kEmberBelt, .drift = 0.4f, .variant = 3},
    {.name = "Heat Barrier", .kind = HazardKind::ForceField, .objectType = SpawnedObject::ObjectType::ForceField, .minimumLevel = 4, .environments = kEmberBelt, .damage = 5, .health = kUnbreakable, .variant = 2},
    {.name = "Solar Mine", .kind = HazardKind::Mine, .objectType = SpawnedObject::ObjectType::InstaDeath, .minimumLevel = 5, .environments = kEmberBelt, .large = true, .damage = 0, .health = kUnbreakable, .variant = 1},
    {.name = "Wreck Girder", .kind = HazardKind::Wreck, .minimumLevel = 6, .environments = kAllEnvironments, .large = true, .damage = 10, .health = 30, .variant = 1},
    // Past level 10 the hazards move, sweep the other way, hit harder and block more.
    {.name = "Tumbling Hull", .kind = HazardKind::Hull, .minimumLevel = 11, .environments = kAllEnvironments, .damage = 7, .drift = 0.5f},
    {.name = "Shard Swarm", .kind = HazardKind::Shard, .minimumLevel = 13, .environments = kVioletDrift, .damage = 7, .drift = -0.45f},
    {.name = "Glacier Slab", .kind = HazardKind::Wreck, .minimumLevel = 13, .environments = kTealExpanse, .large = true, .damage = 11, .health = 30},
    {.name = "Lava Spout", .kind = HazardKind::Magma, .minimumLevel = 13, .environments = kEmberBelt, .large = true, .damage = 13, .health = 32},
    {.name = "Arc Fence", .kind = HazardKind::ForceField, .objectType = SpawnedObject::ObjectType::ForceField, .minimumLevel = 16, .environments = kAllEnvironments, .damage = 5, .health = kUnbreakable, .drift = 0.25f, .variant = 1},
    {.name = "Reactor Shell", .kind = HazardKind::Hull, .minimumLevel = 17, .environments = kAllEnvironments, .damage = 8, .health = 14},
    {.name = "Counter Floe", .kind = HazardKind::Ice, .minimumLevel = 19, .environments = kTealExpanse | kEmberBelt, .damage = 8, .drift = -0.5f, .variant = 1},
    {.name = "Drift Mine", .kind = HazardKind::Mine, .objectType = SpawnedObject::ObjectType::InstaDeath, .minimumLevel = 22, .environments = kAllEnvironments, .large = true, .damage = 0, .health = kUnbreakable, .drift = 0.25f},
    {.name = "Breaker Wall", .kind = HazardKind::Crystal, .minimumLevel = 24, .environments = kAllEnvironments, .large = true, .damage = 15, .health = 40},
}};

/// A fixed obstacle layout from a level on (bit i of a row = lane i, left to right; rows 1 and 2
/// follow the first at `rowGap`). Every row leaves a lane free, and a lane change fits between
/// rows at the top speeds.
struct WavePatternTuning {
  const char* name = "";
  float minimumLevel = 1;
  float chance = 0.1f;            ///< share of the waves at that level...
  float chancePerLevel = 0.004f;  ///< ...growing with each level after it (every level plays its own way)...
  float maximumChance = 0.15f;    ///< ...up to this
  std::array<unsigned, 3> rows{};
  float rowGap = 3;
  bool rotate = false;            ///< the free lane moves around
};

inline constexpr std::array<WavePatternTuning, 5> kWavePatterns{{
    {.name = "Gate", .minimumLevel = 11, .chance = 0.08f, .rows = {0b11110}, .rotate = true},
    {.name = "Stagger", .minimumLevel = 14, .chance = 0.06f, .rows = {0b10101, 0b01010}, .rowGap = 3.5f},
    {.name = "Chicane", .minimumLevel = 17, .chance = 0.05f, .rows = {0b00111, 0b11100}, .rowGap = 5.0f},
    {.name = "Funnel", .minimumLevel = 20, .chance = 0.035f, .rows = {0b10001, 0b11011}, .rowGap = 3.5f},
    {.name = "Comb", .minimumLevel = 30, .chance = 0.03f, .rows = {0b01010, 0b10101, 0b01010}, .rowGap = 3.0f},
}};

/// Seconds a lane object lives after it is placed: it is then behind the camera and goes back to
/// the pool. Objects are placed 10 to 12 units ahead; the slowest ship (4.6 units per second) has
/// passed them after 2.8 s.
inline constexpr float kLaneObjectLife = 3.4f;

/// A pick-up template.
struct PickupTuning {
  const char* name = "";
  Collectable::CollectableType type = Collectable::CollectableType::Score;
  int value = 1;
  float chanceOfSpawning = 1;
};

inline constexpr std::array<PickupTuning, 6> kPickups{{
    {.name = "Dark Matter", .type = Collectable::CollectableType::Score, .value = 1, .chanceOfSpawning = 1.0f},
    {.name = "Dark Matter Cluster", .type = Collectable::CollectableType::Score, .value = 5, .chanceOfSpawning = 0.2f},
    {.name = "Repair Kit", .type = Collectable::CollectableType::Health, .value = 6, .chanceOfSpawning = 0.45f},
    {.name = "Cell Pack", .type = Collectable::CollectableType::StandardAmmo, .value = 10, .chanceOfSpawning = 0.55f},
    {.name = "Charge Pack", .type = Collectable::CollectableType::SpecialAmmo, .value = 3, .chanceOfSpawning = 0.35f},
    {.name = "Shield Cell", .type = Collectable::CollectableType::Shield, .value = 10, .chanceOfSpawning = 0.4f},
}};

/// Radius of a pick-up's collection sphere.
inline constexpr float kPickupRadius = 0.17f;

/// Portals (ring colours are in the meshes).
inline constexpr std::array<const char*, 2> kPortals{{"Rift Gate", "Warp Ring"}};

/// The box a ship flies through to take a portal.
inline constexpr glm::vec3 kPortalBox{0.5f, 0.6f, 0.2f};

// Environments and the spawner

/// Names of the environments, in the order of the kVioletDrift... bits.
inline constexpr std::array<const char*, 3> kEnvironments{{"Violet Drift", "Teal Expanse", "Ember Belt"}};

/// Timing of the Highway spawner (seconds).
struct SpawnerTuning {
  float enemyTimeMin = 0.7f, enemyTimeMax = 2.0f;            ///< obstacle waves
  float collectableTimeMin = 0.9f, collectableTimeMax = 2.2f;
  float portalTimeMin = 14.0f, portalTimeMax = 24.0f;
  float enemyShipTimeMin = 8.0f, enemyShipTimeMax = 12.0f;
  float levelScaling = 2.5f;       ///< percent the obstacle interval shrinks per level...
  float levelScalingCap = 38.0f;   ///< ...up to this (level 15): later levels get harder by their content
  float bossFirstTime = 60.0f;     ///< before the first boss battle
  float bossInterval = 60.0f;      ///< from the end of one battle to the next
  bool fightWaves = true;          ///< one small obstacle and one supply pick-up per wave during fights
};
inline constexpr SpawnerTuning kSpawner{};

/// The tutorial flies slower waves and no portals come as early.
inline constexpr SpawnerTuning kTutorialSpawner{.enemyTimeMin = 1.2f, .enemyTimeMax = 2.6f, .collectableTimeMin = 1.2f, .collectableTimeMax = 2.4f,
                                                .portalTimeMin = 18.0f, .portalTimeMax = 28.0f, .enemyShipTimeMin = 14.0f, .enemyShipTimeMax = 22.0f};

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

/// How far the outer lanes lean the stereo image (0..1): 0.65 puts the far ear about 9 dB down.
inline constexpr float kStereoLaneLean = 0.65f;

/// Countdown of a run (the first number, in seconds).
inline constexpr float kCountdownTime = 3.0f;

// clang-format on

}  // namespace starvane::content::tuning
