/*
 * Builds the game's object templates in a fixed series of steps, each filling part of one Library
 * that LibraryState holds for the current engine. Data runs from the tuning tables, through
 * components and meshes, into library lists that later steps look up by index. Clips and effects
 * feed weapons, weapons and shields feed ships and bosses, bosses feed environments, and
 * environments feed obstacles, so a step may only run after those it reads from. PrepareTemplates
 * queues the remaining steps one by one, while Templates runs whatever is left at once; both go
 * through BuildTemplateStep, which keeps the order.
 */
#include "content/Templates.h"

#include <memory>
#include <string>

#include "content/Look.h"
#include "content/Meshes.h"
#include "content/TemplateParts.h"
#include "content/Tuning.h"
#include "flow/EnvironmentEnemy.h"
#include "flow/EnvironmentScene.h"
#include "levels/Lanes.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "ships/Collectable.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/HighwayBoss.h"
#include "ships/Laser.h"
#include "ships/Portal.h"
#include "ships/SelfDeactivator.h"
#include "ships/Shield.h"
#include "ships/ShootObject.h"
#include "ships/SpawnedObject.h"
#include "ships/Weapon.h"

namespace starvane::content {
namespace {

namespace m = meshes;
namespace t = tuning;

// The library of the current engine; a new engine starts without one (its template library is new).
struct LibraryState {
  std::shared_ptr<Library> library = std::make_shared<Library>();
  // Both the number of steps begun and the index of the next one: at 3, sounds, effects and
  // weapons are behind it and BuildShields comes next.
  int stepsDone = 0;
};
Resettable<std::shared_ptr<LibraryState>> gState{nullptr};

// Creates the state on demand, since gState is null before the first call.
LibraryState& State() {
  if (!gState.Value()) gState = std::make_shared<LibraryState>();
  return *gState.Value();
}

// Take this reference afresh in each step rather than keeping it across an engine change, because
// the state that owns the library is then replaced.
Library& Lib() { return *State().library; }

// Helpers

using parts::Child;
using parts::EnemyBase;
using parts::Lifetime;
using parts::Model;
using parts::Trigger;

// Steps

void BuildSounds() { Lib().sounds = content::Sounds(); }

// The effects take the sound set as input, so BuildSounds must already have filled it.
void BuildEffectsStep() { Lib().effects = BuildEffects(Engine::Get(), Lib().sounds); }

// Turns one tuning row into a shot template, a weapon template that fires it and, when modelIndex
// is 0 or more, a display model. `enemy` switches the hit, muzzle and build-up effects and the
// beam colour. The name is used as a prefix, so a row called "X" gives "X Shot", "X" and "X
// Model".
WeaponTemplates BuildWeapon(const t::WeaponTuning& w, int modelIndex, bool enemy) {
  Engine& e = Engine::Get();
  Library& lib = Lib();
  const std::string name = w.name;

  GameObject* shot = e.CreateTemplate(name + " Shot");
  ShootObject* so = shot->AddComponent<ShootObject>();
  so->_localisedSpawn = w.beam;
  // A beam hits every physics step and every frame: sparks and a tick for each would bury the
  // target in light and noise, so only travelling shots carry them.
  if (!w.beam) {
    so->_hitEffect = enemy ? lib.effects.hitEnemyShot : lib.effects.hitPlayerShot;
    so->_hitAudio = lib.sounds.hit;
  }
  so->_shootSpeed = w.shotSpeed;
  so->_shootMinDamage = w.minDamage;
  so->_shootMaxDamage = w.maxDamage;
  so->_aoeRadius = w.aoeRadius;
  so->_bounceAttack = w.bounce;
  so->_timesToBounce = w.timesToBounce;
  so->_searchDistance = w.searchDistance;
  if (w.beam) {
    // The box is placed by its centre, so it is pushed forward by half its length to start at the
    // muzzle. A beam of length 10 gets its centre at z 5 and covers 0 to 10, the same stretch as
    // the line drawn below.
    Trigger(shot, {w.beamWidth, w.beamWidth, w.beamLength}, {0, 0, w.beamLength * 0.5f});
    GameObject* line = Child(shot, "Line");
    auto* lr = line->AddComponent<LineRenderer>();
    lr->SetPositionCount(2);
    lr->SetPosition(0, glm::vec3(0.0f));
    lr->SetPosition(1, glm::vec3(0, 0, w.beamLength));
    lr->SetWidth(0.07f, 0.05f);
    const glm::vec3 c = enemy ? m::color::kMagenta : m::color::kCyan;
    // The near end is almost white and the far end has the full beam colour. Only red varies at
    // the near end: a beam colour with red 0 gives 0.7, one with red 1 gives pure white.
    lr->SetColors({0.7f + 0.3f * c.r, 1.0f, 1.0f, 1.0f}, {c, 0.9f});
    line->AddComponent<Laser>();
    // The end colour has alpha 0, so the glow fades out instead of vanishing abruptly.
    ParticleSettings core = ExhaustSettings({1.0f, 1.0f, 1.0f, 0.8f}, {c, 0.0f}, 30);
    core.coneAngle = 30;
    core.startSize = 0.09f;
    Child(shot, "Glow")->AddComponent<ParticleSystem>(core);
    Lifetime(shot, w.beamLife);
  } else {
    auto* c = shot->AddComponent<SphereCollider>();
    c->isTrigger = true;
    c->radius = w.shotRadius;
    Model(shot, m::Shot(static_cast<int>(w.shot)), m::Trimmed(2.2f));
    Lifetime(shot, w.shotLife);
  }

  GameObject* weapon = e.CreateTemplate(name);
  Weapon* wp = weapon->AddComponent<Weapon>();
  wp->_weaponType = w.type;
  // The weapon refers to the shot's component, so the shot template has to be complete in its
  // links before the weapon is built.
  wp->_shootObj = so;
  wp->_fireWeaponEffect = enemy ? lib.effects.muzzleEnemy : lib.effects.muzzlePlayer;
  wp->_maximumAmmo = w.maximumAmmo;
  // Starts with a full magazine.
  wp->_currentAmmo = w.maximumAmmo;
  wp->_ammoRegenValue = w.ammoRegenValue;
  wp->_ammoRegenInterval = w.ammoRegenInterval;
  wp->_homingMissile = w.homing;
  wp->_rocketRadius = w.rocketRadius;
  wp->_delayFire = w.delayFire;
  wp->_bulletsToShoot = w.bulletsToShoot;
  wp->_shootBuildUp = w.buildUp;
  wp->_shootBuildUpDelay = w.buildUpDelay;
  wp->_shootBuildUpObj = enemy ? lib.effects.buildUpEnemy : lib.effects.buildUpPlayer;
  if (!enemy) wp->_emptyClip = lib.sounds.ammoEmpty;
  const bool special = w.type == Weapon::WeaponType::Special;
  // The tests run in order: a beam gets the beam clip even when its type is Special, then special
  // or homing weapons share one clip, and the rest use the primary clip.
  wp->_shootClip = w.beam ? lib.sounds.beam : (special || w.homing) ? lib.sounds.specialShot : lib.sounds.primaryShot;

  WeaponTemplates out;
  out.weapon = weapon;
  if (modelIndex >= 0) {
    GameObject* model = e.CreateTemplate(name + " Model");
    model->AddComponent<MeshRenderer>(m::WeaponPod(modelIndex), m::Trimmed(1.8f));
    out.model = model;
  }
  return out;
}

// Ships and bosses pick weapons by position in these lists, so each list must keep the order of
// its tuning table.
void BuildWeapons() {
  Library& lib = Lib();
  // Weapon pods: the primaries first, then the secondaries.
  for (std::size_t i = 0; i < t::kPrimaryWeapons.size(); ++i)
    lib.primaries.push_back(BuildWeapon(t::kPrimaryWeapons[i], static_cast<int>(i), false));
  // The pod meshes are numbered in one run across both lists. With four primaries, for instance,
  // they use pods 0 to 3 and the first secondary uses pod 4.
  const int pods = static_cast<int>(t::kPrimaryWeapons.size());
  for (std::size_t i = 0; i < t::kSecondaryWeapons.size(); ++i)
    lib.secondaries.push_back(BuildWeapon(t::kSecondaryWeapons[i], pods + static_cast<int>(i), false));
  // The index -1 means no display model, so `model` stays at its default for enemy weapons.
  for (const t::WeaponTuning& w : t::kEnemyWeapons) lib.enemyWeapons.push_back(BuildWeapon(w, -1, true));
}

// Each shield is one template with a bubble and a rim. lib.shields keeps the order of kShields,
// because player ships choose their shield by index.
void BuildShields() {
  Engine& e = Engine::Get();
  Library& lib = Lib();
  for (const t::ShieldTuning& st : t::kShields) {
    GameObject* go = e.CreateTemplate(st.name);
    Shield* s = go->AddComponent<Shield>();
    s->_shieldType = st.type;
    s->_defaultShield = st.defaultShield;
    s->_shieldRegenRate = st.regenRate;
    s->_shieldRegenInterval = st.regenInterval;
    s->_magnetismPulse = st.magnetismPulse;
    s->_magnetismRadius = st.magnetismRadius;
    s->_magnetismSpeed = st.magnetismSpeed;
    auto* hum = go->AddComponent<AudioSource>();
    hum->SetClip(lib.sounds.shieldUp);
    // The clip is started by the source itself when a shield copy wakes, so nothing else here has
    // to play it.
    hum->SetPlayOnAwake(true);
    // The numeric value of the shield type also selects the bubble and rim meshes; reordering the
    // enum would swap the looks.
    const int look = static_cast<int>(st.type);
    // Bubble and rim share the same scale and offset. Change both together or the outline no
    // longer fits the bubble.
    Model(go, m::ShieldBubble(look), m::Veil(st.tint, 0.2f), 0.62f, {0, 0.01f, 0.02f}, glm::vec3(0.0f), "Bubble");
    GameObject* rim =
        Model(go, m::ShieldRim(look), m::Glow(st.tint * 0.55f), 0.62f, {0, 0.01f, 0.02f}, glm::vec3(0.0f), "Rim");
    rim->AddComponent<ShieldFlicker>();
    // Only the rim of a magnetising shield turns, at 60 degrees a second, which is a full turn
    // every six seconds.
    if (Shield::Magnetises(s->_shieldType)) rim->AddComponent<Spin>()->degreesPerSecond = {0, 0, 60};
    lib.shields.emplace_back(go);
  }
}

// The half turn about y points the emitter along the ship's local -z, away from its nose.
void Exhaust(GameObject* ship, glm::vec3 at, const glm::vec4& start, const glm::vec4& end, float rate) {
  Child(ship, "Exhaust", at, {0, 180, 0})->AddComponent<ParticleSystem>(ExhaustSettings(start, end, rate));
}

void BuildPlayerShips() {
  Engine& e = Engine::Get();
  Library& lib = Lib();
  for (const t::PlayerShipTuning& st : t::kPlayerShips) {
    GameObject* go = e.CreateTemplate(st.name);
    FriendlyEntity* ship = go->AddComponent<FriendlyEntity>();
    ship->_unlocked = true;
    ship->_entityName = st.name;
    ship->_entityClass = st.shipClass;
    // Default and current health are set together, so a copy starts at full health.
    ship->_defaultHealth = ship->_currentHealth = st.health;
    ship->_healthRegenRate = st.healthRegenRate;
    ship->_healthInterval = st.healthInterval;
    EntityStat stat;
    stat._defaultMovementSpeed = stat._currentMovementSpeed = st.speed;
    stat._speedIncrease = st.speedIncrease;
    stat._speedIncreaseTime = st.speedIncreaseTime;
    stat._maximumMovementSpeed = st.topSpeed;
    // Taken from the lane layout rather than the ship's row, so that a sidestep matches the
    // distance between lanes for every ship.
    stat._moveToSideDistance = Lanes::spacing;
    stat._moveToSideRotationSpeed = st.rollTime;
    ship->_entityStats = {stat};
    ship->_timeToMoveSideways = st.timeToMoveSideways;
    ship->_rotateWhenMovingSideways = true;
    ship->_warpEffect = lib.effects.warp;
    ship->_deadEffectObj = lib.effects.playerExplosion;
    ship->_damagedShipObj = lib.effects.damagedShip;
    go->AddComponent<ShieldChime>()->_shieldDownClip = lib.sounds.shieldDown;
    go->AddComponent<LaneWhoosh>()->_clip = lib.sounds.laneWhoosh;

    GameObject* model = Model(go, m::PlayerShip(st.model), m::PlayerHull(), st.modelScale);
    ship->_rescaledObjects = {model};
    Trigger(go, st.hitBox);

    for (int b = 0; b < st.barrels; ++b) {
      // Lays out one or two barrels: a single one sits in the middle, and a pair with spacing 0.3
      // sits at x -0.15 and 0.15.
      const float x = st.barrels > 1 ? (b == 0 ? -0.5f : 0.5f) * st.barrelSpacing : 0.0f;
      GameObject* barrel = Child(go, "Barrel", {x, -0.01f, 0.16f});
      ship->_barrelObjs.emplace_back(barrel);
      ship->_primaryWeaponTransforms.emplace_back(barrel);
    }
    // front() needs a non-empty list, so a ship's row must ask for at least one barrel.
    ship->_barrelObj = ship->_barrelObjs.front();
    GameObject* special = Child(go, "SpecialBarrel", {0, 0.03f, 0.2f});
    ship->_specialBarrelObjs.emplace_back(special);
    ship->_secondaryWeaponTransforms.emplace_back(special);
    ship->_shieldTransform = Child(go, "ShieldMount");

    // The loadout a launched ship would be given, applied as the launcher does.
    const WeaponTemplates& primary = lib.primaries[static_cast<std::size_t>(st.primary)];
    // The row's `primary`, `secondary` and `shield` count from 0 within their own lists. Indexing
    // is unchecked, so each must be smaller than the size of its list.
    const WeaponTemplates& secondary = lib.secondaries[static_cast<std::size_t>(st.secondary)];
    ship->_weaponObj = primary.weapon;
    ship->_weaponMesh = primary.model;
    ship->_specialWeaponObj = secondary.weapon;
    ship->_specialWeaponMesh = secondary.model;
    GameObject* shieldTpl = lib.shields[static_cast<std::size_t>(st.shield)].Get();
    // The shield values are read back from the finished template, so the ship's starting shield
    // follows the shield's own tuning and needs no second copy in the ship's row.
    const Shield* shield = shieldTpl->GetComponent<Shield>();
    ship->_shieldObj = shieldTpl;
    ship->_shieldUnlocked = true;
    ship->_defaultShield = ship->_currentShield = shield->_defaultShield;
    // For a type that does not regenerate, rate and interval are forced to 0, whatever the
    // shield's row holds.
    const bool regenerates = Shield::Regenerates(shield->_shieldType);
    ship->_shieldRegenRate = regenerates ? shield->_shieldRegenRate : 0.0f;
    ship->_shieldInterval = regenerates ? shield->_shieldRegenInterval : 0.0f;

    const glm::vec4 hot(0.55f, 0.95f, 1.0f, 0.7f), cool(0.1f, 0.35f, 1.0f, 0.0f);
    // Any count above one gives a pair mirrored at plus and minus exhaustX; otherwise a single
    // exhaust sits on the centre line.
    if (st.exhausts > 1) {
      Exhaust(go, {st.exhaustX, 0, st.exhaustZ}, hot, cool, st.exhaustRate);
      Exhaust(go, {-st.exhaustX, 0, st.exhaustZ}, hot, cool, st.exhaustRate);
    } else {
      Exhaust(go, {0, 0, st.exhaustZ}, hot, cool, st.exhaustRate);
    }
    lib.playerShips.emplace_back(go);
  }
  // Built once, outside the ship loop, as a template of its own. Its offset of 0.09 up and 0.05
  // forward is local, so it counts from whatever it is attached to.
  GameObject* fps = e.CreateTemplate("FPS Camera");
  fps->GetTransform().SetLocalPosition({0, 0.09f, 0.05f});
  fps->AddComponent<Camera>()->fieldOfView = 70;
  lib.fpsCamera = fps;
}

// Follows the player ship pattern with fewer parts: EnemyBase sets up the body, and the weapon is
// looked up in lib.enemyWeapons by index, so the weapon step must have run.
void BuildEnemyShips() {
  Engine& e = Engine::Get();
  Library& lib = Lib();
  for (const t::EnemyShipTuning& st : t::kEnemyShips) {
    GameObject* go = e.CreateTemplate(st.name);
    go->GetTransform().SetLocalEulerAngles({0, 180, 0});  // facing the player
    EnemyEntity* en = EnemyBase(go, EnemyEntity::SubClass::Enemy, st.health, st.minimumLevel);
    en->_targetPlayer = st.targetPlayer;
    en->_chargeTime = st.chargeTime;
    en->_chaseDuration = st.chaseDuration;
    en->_weaponObj = lib.enemyWeapons[static_cast<std::size_t>(st.weapon)].weapon;
    en->_deadEffectObj = lib.effects.explosion;
    en->_damagedShipObj = lib.effects.damagedShip;
    en->_scoreValue = st.scoreValue;
    // Tilted towards the chase camera, which would otherwise see the flat ship edge-on.
    GameObject* model = Model(go, m::EnemyShip(st.model), m::Trimmed(1.8f), st.modelScale, {0, 0.02f, 0}, {28, 0, 0});
    en->_rescaledObjects = {model};
    Trigger(go, st.hitBox);
    for (int b = 0; b < st.barrels; ++b) {
      const float x = st.barrels > 1 ? (b == 0 ? -0.5f : 0.5f) * st.barrelSpacing : 0.0f;
      // Positions are local to a ship that has made a half turn, so z 0.22 is the nose, on the
      // player's side, and the exhaust at z -0.2 lies on the far side.
      en->_barrelObjs.emplace_back(Child(go, "Barrel", {x, 0, 0.22f}));
    }
    // As with the player ships, the row must ask for at least one barrel.
    en->_barrelObj = en->_barrelObjs.front();
    const glm::vec4 hot(1.0f, 0.35f, 0.85f, 0.7f), cool(0.8f, 0.05f, 0.3f, 0.0f);
    Exhaust(go, {0, 0, -0.2f}, hot, cool, 30);
    lib.enemyShips.emplace_back(go);
  }
}

// Builds each boss from three separately animated parts. lib.bosses must stay parallel to kBosses,
// because BuildEnvironments walks both with one index.
void BuildBosses() {
  Engine& e = Engine::Get();
  Library& lib = Lib();
  for (const t::BossTuning& bt : t::kBosses) {
    // The environment number doubles as the index of the hull and ring meshes, so a boss looks
    // like the place it belongs to.
    const int look = bt.environment;
    GameObject* go = e.CreateTemplate(bt.name);
    go->GetTransform().SetLocalEulerAngles({0, 180, 0});
    EnemyEntity* en = EnemyBase(go, EnemyEntity::SubClass::Boss, bt.health, bt.minimumLevel);
    en->_weaponObj = lib.enemyWeapons[static_cast<std::size_t>(bt.weapon)].weapon;
    en->_deadEffectObj = lib.effects.bossExplosion;
    en->_damagedShipObj = lib.effects.damagedShip;
    HighwayBoss* hb = go->AddComponent<HighwayBoss>();
    hb->_approachSpeed = bt.approachSpeed;
    hb->_stationDistance = bt.stationDistance;
    hb->_sweepWidth = bt.sweepWidth;
    hb->_sweepSpeed = bt.sweepSpeed;
    hb->_fireInterval = bt.fireInterval;
    hb->_battleDuration = bt.battleDuration;
    hb->_darkMatterReward = bt.reward;
    const float s = bt.modelScale;
    GameObject* hull = Model(go, m::BossHull(look), m::Trimmed(1.9f), s, glm::vec3(0.0f), {18, 0, 0});
    // The offsets are multiplied by the model scale so the ring keeps its place on the hull. At
    // scale 2 it sits 0.2 up and 0.08 back; the core and exhausts below work the same way.
    GameObject* ring = Model(go, m::BossRing(look), m::Trimmed(2.0f), s, {0, 0.1f * s, -0.04f * s}, {18, 0, 0}, "Ring");
    ring->AddComponent<Spin>()->degreesPerSecond = {0, bt.ringSpin, 0};
    GameObject* core = Model(go, m::BossCore(), m::Trimmed(1.3f), s, {0, 0.16f * s, 0.0f}, {0, 0, 0}, "Core");
    core->AddComponent<Pulse>()->rate = 5.0f;
    // All three visible parts are listed, where an ordinary ship lists its single model.
    en->_rescaledObjects = {hull, ring, core};
    Trigger(go, bt.hitBox);
    for (int b = 0; b < bt.barrels; ++b) {
      // Spreads the barrels evenly about the centre: three barrels with a spread of 0.8 sit at
      // -0.4, 0 and 0.4. One barrel is handled apart because the formula would divide by zero.
      const float x = bt.barrels == 1
                          ? 0.0f
                          : bt.barrelSpread * (static_cast<float>(b) / static_cast<float>(bt.barrels - 1) - 0.5f);
      en->_barrelObjs.emplace_back(Child(go, "Barrel", {x, 0, 0.7f}));
    }
    en->_barrelObj = en->_barrelObjs.front();
    const glm::vec4 hot(1.0f, 0.35f, 0.85f, 0.8f), cool(0.8f, 0.05f, 0.3f, 0.0f);
    Exhaust(go, {0.16f * s, 0, -0.54f * s}, hot, cool, 30);
    Exhaust(go, {-0.16f * s, 0, -0.54f * s}, hot, cool, 30);
    lib.bosses.emplace_back(go);
  }
}

// Gives each environment its colours. A case sets only what differs, so the fields it leaves out
// keep the RenderSettings defaults; case 0, for example, sets no fog colour. Any index other than
// 0 or 1 gets the amber look.
RenderSettings LookOf(int env) {
  RenderSettings rs;
  switch (env) {
    case 0:  // Violet Drift: violet and pink haze
      rs.nebulaColorA = {0.42f, 0.16f, 0.62f};
      rs.nebulaColorB = {0.85f, 0.25f, 0.55f};
      rs.rimColor = {0.55f, 0.45f, 1.0f};
      rs.ambientSky = {0.18f, 0.16f, 0.34f};
      rs.nebulaSeed = 1.0f;
      break;
    case 1:  // Teal Expanse: teal and cyan
      rs.nebulaColorA = {0.04f, 0.38f, 0.45f};
      rs.nebulaColorB = {0.1f, 0.7f, 0.8f};
      rs.rimColor = {0.3f, 0.85f, 0.9f};
      rs.ambientSky = {0.12f, 0.24f, 0.3f};
      rs.fogColor = {0.02f, 0.06f, 0.08f};
      rs.nebulaSeed = 2.7f;
      break;
    default:  // Ember Belt: amber and red dust
      // Brighter than the others: warm dust on black reads as mud when it is dim.
      rs.nebulaColorA = {0.8f, 0.3f, 0.07f};
      rs.nebulaColorB = {1.0f, 0.5f, 0.16f};
      rs.nebulaIntensity = 0.8f;
      rs.rimColor = {0.95f, 0.55f, 0.3f};
      rs.ambientSky = {0.3f, 0.18f, 0.14f};
      rs.lightColor = {1.0f, 0.9f, 0.8f};
      rs.fogColor = {0.1f, 0.05f, 0.035f};
      rs.nebulaSeed = 4.1f;
      break;
  }
  // Set after the switch and so shared by all looks; a fog distance written inside a case would be
  // overwritten here.
  rs.fogStart = 45.0f;
  rs.fogEnd = 190.0f;
  return rs;
}

void BuildEnvironments() {
  Engine& e = Engine::Get();
  Library& lib = Lib();
  // This table and planetAt have three entries and are indexed by environment, so a fourth row in
  // kEnvironments needs a fourth entry in both.
  const glm::vec3 dust[3] = {{0.75f, 0.5f, 1.0f}, {0.4f, 0.95f, 1.0f}, {1.0f, 0.6f, 0.3f}};
  for (std::size_t i = 0; i < t::kEnvironments.size(); ++i) {
    GameObject* go = e.CreateTemplate(t::kEnvironments[i]);
    auto* scene = go->AddComponent<EnvironmentScene>();
    for (std::size_t b = 0; b < t::kBosses.size(); ++b) {
      // The first matching boss in table order becomes the main one and later matches become
      // variants. If the rows name environments 0, 1, 0, environment 0 gets boss 0 as its main
      // boss and boss 2 as a variant.
      if (t::kBosses[b].environment != static_cast<int>(i)) continue;
      if (!scene->_boss)
        scene->_boss = lib.bosses[b];
      else
        scene->_bossVariants.push_back(lib.bosses[b]);
    }
    auto* look = go->AddComponent<EnvironmentLook>();
    look->settings = LookOf(static_cast<int>(i));
    look->musicTheme = static_cast<int>(i);
    const glm::vec3 planetAt[3] = {{-42, 16, 150}, {46, 20, 160}, {-52, 8, 150}};
    // Size and turn grow with the index: the scales are 11, 14 and 17, and the yaw is 0, 30 and 60
    // degrees.
    Model(go, m::Planet(static_cast<int>(i)), m::Trimmed(1.2f), 11.0f + 3.0f * static_cast<float>(i), planetAt[i],
          {0, 30.0f * static_cast<float>(i), 0}, "Planet");
    ParticleSettings s;
    // No burst, just a steady flow: 12 particles a second living 2.5 to 3.5 seconds keep roughly
    // 30 to 42 in the air.
    s.burstCount = 0;
    s.emissionRate = 12;
    s.shape = ParticleShape::Sphere;
    s.shapeRadius = 7.0f;
    s.speedMin = 0.0f;
    s.speedMax = 0.15f;
    s.lifetimeMin = 2.5f;
    s.lifetimeMax = 3.5f;
    s.startSize = 0.035f;
    s.endSize = 0.02f;
    // Start and end share one colour and differ only in alpha, so the dust fades without changing
    // hue.
    s.startColor = {dust[i], 0.45f};
    s.endColor = {dust[i], 0.0f};
    Child(go, "Dust", {0, 0.5f, 14})->AddComponent<ParticleSystem>(s);
    lib.environments.emplace_back(go);
  }
}

// Builds each hazard on a common base and then gives it one of three looks: force field, mine or
// plain model. The environment step must have run, as each hazard records which environments it
// fits.
void BuildObstacles() {
  Engine& e = Engine::Get();
  Library& lib = Lib();
  for (const t::HazardTuning& h : t::kHazards) {
    GameObject* go = e.CreateTemplate(h.name);
    const bool field = h.objectType == SpawnedObject::ObjectType::ForceField;
    const bool mine = h.objectType == SpawnedObject::ObjectType::InstaDeath;
    // Size, tumbling and hit box belong to the hazard's kind, so rows of the same kind share them
    // and differ only in values such as health, damage and variant.
    const t::HazardShapeTuning& shape = t::kHazardShapes[static_cast<std::size_t>(h.kind)];
    EnemyEntity* en = EnemyBase(go, EnemyEntity::SubClass::Environment, h.health, h.minimumLevel);
    en->_deadEffectObj = lib.effects.debris;
    en->RandomiseRotation = shape.tumble;
    auto* env = go->AddComponent<EnvironmentEnemy>();
    // `environments` is a bit mask in which bit k stands for environment k. A mask of 5, binary
    // 101, admits environments 0 and 2; a mask of 0 leaves the list empty.
    for (std::size_t k = 0; k < lib.environments.size(); ++k)
      if (h.environments & (1u << k))
        env->_compatibleEnvironments.emplace_back(lib.environments[k]->GetComponent<EnvironmentScene>());
    SpawnedObject* so = go->AddComponent<SpawnedObject>();
    so->_ObjectType = h.objectType;
    so->_damageCaused = h.damage;
    so->_minimumLevelUntilSpawn = h.minimumLevel;
    so->_largeObj = h.large;
    so->_movementSpeed = h.drift;
    // A force field gets the zap and other hazards get debris, while a mine leaves the effect
    // unset.
    if (field)
      so->_particleEffect = lib.effects.forceFieldZap;
    else if (!mine)
      so->_particleEffect = lib.effects.debris;
    Lifetime(go, t::kLaneObjectLife);

    const Material rock = m::Trimmed(1.1f);
    if (field) {
      const glm::vec3 blue = h.variant == 2 ? glm::vec3(0.35f, 0.5f, 1.0f) : glm::vec3(0.25f, 0.6f, 1.0f);
      Model(go, m::ForceFieldPosts(), m::Trimmed(1.8f), 1.0f, {0, 0.05f, 0});
      Model(go, m::ForceFieldPane(), m::Veil(blue, 0.14f), 1.0f, {0, 0.05f, 0}, glm::vec3(0.0f), "Pane");
      GameObject* stripe =
          Model(go, m::ForceFieldStripe(), m::Glow(blue * 0.3f), 1.0f, {0, 0.05f, 0}, glm::vec3(0.0f), "Stripe");
      auto* scroll = stripe->AddComponent<StripeScroll>();
      scroll->from = -0.22f;
      scroll->to = 0.32f;
      // Higher variants scroll faster: variant 0 runs at 0.45 and variant 2 at 0.65.
      scroll->speed = 0.45f + 0.1f * static_cast<float>(h.variant);
    } else if (mine) {
      GameObject* body = Model(go, m::MineBody(h.variant), m::Trimmed(2.0f), 1.0f);
      body->AddComponent<Spin>()->degreesPerSecond = {20, 45, 0};
      // Glow and warning hang from the root, not from the body, so they do not turn with its spin.
      GameObject* glow =
          Model(go, m::MineGlow(), m::Veil({1.0f, 0.15f, 0.1f}, 0.35f), 1.0f, glm::vec3(0.0f), glm::vec3(0.0f), "Glow");
      auto* pulse = glow->AddComponent<Pulse>();
      pulse->minScale = 0.8f;
      pulse->maxScale = 1.25f;
      pulse->rate = 6.0f;
      Model(go, m::MineWarning(), m::Glow({1.0f, 0.1f, 0.06f}), 1.0f, glm::vec3(0.0f), glm::vec3(0.0f), "Warning");
    } else {
      GameObject* model = Model(go, m::Hazard(static_cast<int>(h.kind), h.variant), rock, shape.modelScale);
      // Only drifting hazards spin. The spin is on the model child, so it does not turn the
      // trigger box, which sits on the root.
      if (h.drift > 0) model->AddComponent<Spin>()->degreesPerSecond = {25, 40, 15};
    }
    Trigger(go, shape.hitBox, shape.hitCentre);
    lib.obstacles.emplace_back(go);
  }
}

void BuildCollectables() {
  Engine& e = Engine::Get();
  Library& lib = Lib();
  // The clips, the halo colours and the pickupBurst effects are all indexed by the numeric value
  // of the pick-up type. The three must keep the same order, and a sixth type would need an entry
  // in each.
  const AudioClip* clips[5] = {lib.sounds.pickupDarkMatter, lib.sounds.pickupHealth, lib.sounds.pickupAmmoPrimary,
                               lib.sounds.pickupAmmoSecondary, lib.sounds.pickupShield};
  const glm::vec3 halo[5] = {
      {0.66f, 0.3f, 1.0f}, {0.25f, 1.0f, 0.45f}, {1.0f, 0.88f, 0.2f}, {1.0f, 0.62f, 0.15f}, {0.25f, 0.55f, 1.0f}};
  for (const t::PickupTuning& p : t::kPickups) {
    GameObject* go = e.CreateTemplate(p.name);
    Collectable* c = go->AddComponent<Collectable>();
    const int kind = static_cast<int>(p.type);
    c->_collectableType = p.type;
    c->_value = p.value;
    c->_chanceOfSpawning = p.chanceOfSpawning;
    c->_collectedClip = clips[kind];
    c->_collectedEffect = lib.effects.pickupBurst[static_cast<std::size_t>(kind)];
    // Tagged as a lane object, so that a portal clears it with the rest.
    SpawnedObject* so = go->AddComponent<SpawnedObject>();
    so->_ObjectType = SpawnedObject::ObjectType::Collectable;
    // The component is here for its tag, so it must carry no damage.
    so->_damageCaused = 0;
    auto* col = go->AddComponent<SphereCollider>();
    col->isTrigger = true;
    col->radius = t::kPickupRadius;
    Lifetime(go, t::kLaneObjectLife);
    // A score pick-up worth more than one is shown larger and faster: a value of 5 gives scale
    // 1.25 and 160 degrees a second, a value of 1 gives 1.0 and 110.
    const bool cluster = p.type == Collectable::CollectableType::Score && p.value > 1;
    // The pivot separates the motions: Bob works on the pivot and Spin on the model inside it, so
    // they do not share a transform, and the collider on the root follows neither.
    GameObject* pivot = Child(go, "Pivot", {0, 0.02f, 0});
    pivot->AddComponent<Bob>();
    GameObject* model = Model(pivot, m::Pickup(kind), m::Trimmed(1.15f), cluster ? 1.25f : 1.0f);
    model->AddComponent<Spin>()->degreesPerSecond = {0, cluster ? 160.0f : 110.0f, 0};
    Model(pivot, m::MineGlow(), m::Veil(halo[kind], 0.05f), cluster ? 1.0f : 0.8f, glm::vec3(0.0f), glm::vec3(0.0f),
          "Halo");
    lib.collectables.emplace_back(go);
  }
}

void BuildPortals() {
  Engine& e = Engine::Get();
  Library& lib = Lib();
  // Warp gold and white: no enemy, pick-up or nebula uses them, so a portal is never mistaken.
  const glm::vec3 cores[2] = {{1.0f, 0.82f, 0.4f}, {0.75f, 0.95f, 1.0f}};
  // The index picks the name, ring mesh, core colour and turning direction. `cores` has two
  // entries, so kPortals may not have more rows without extending it.
  for (std::size_t i = 0; i < t::kPortals.size(); ++i) {
    GameObject* go = e.CreateTemplate(t::kPortals[i]);
    Portal* portal = go->AddComponent<Portal>();
    portal->_portalClip = lib.sounds.portal;
    portal->_portalEnteredEffect = lib.effects.portalEntered;
    SpawnedObject* so = go->AddComponent<SpawnedObject>();
    so->_ObjectType = SpawnedObject::ObjectType::Portal;
    so->_damageCaused = 0;
    Trigger(go, t::kPortalBox, {0, 0.05f, 0});
    Lifetime(go, t::kLaneObjectLife);
    GameObject* ring =
        Model(go, m::PortalRing(static_cast<int>(i)), m::Trimmed(2.1f), 1.0f, {0, 0.05f, 0}, glm::vec3(0.0f), "Ring");
    // The second portal turns the other way, and the swirl's orbitSpeed below changes sign with
    // it; flip both together.
    ring->AddComponent<Spin>()->degreesPerSecond = {0, 0, i == 0 ? 70.0f : -90.0f};
    ParticleSettings swirl;
    swirl.burstCount = 0;
    swirl.emissionRate = 110;
    swirl.shape = ParticleShape::Ring;
    swirl.shapeRadius = 0.26f;
    swirl.speedMin = -0.3f;  // spiralling in towards the centre
    swirl.speedMax = -0.15f;
    swirl.orbitSpeed = i == 0 ? 5.0f : -5.0f;
    // Lifetime and speed are matched to the ring radius of 0.26: the fastest, longest-lived
    // particle travels 0.3 x 0.9 = 0.27 and just reaches the centre, while the others fade on the
    // way.
    swirl.lifetimeMin = 0.5f;
    swirl.lifetimeMax = 0.9f;
    swirl.startSize = 0.09f;
    swirl.endSize = 0.015f;
    swirl.startColor = {cores[i], 0.9f};
    swirl.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    // Local space makes the particles move along with the portal instead of trailing behind it.
    swirl.space = ParticleSpace::Local;
    // The ring shape lies in xz: turn the emitter to stand across the lane.
    Child(go, "Core", {0, 0.05f, 0}, {90, 0, 0})->AddComponent<ParticleSystem>(swirl);
    Model(go, m::MineGlow(), m::Veil(cores[i], 0.32f), 1.1f, {0, 0.05f, 0}, {0, 0, 0}, "Glow");
    lib.portals.emplace_back(go);
  }
}

using Step = void (*)();
// The position in this array is the step index, so a new step must stand after every step whose
// lists it reads. Collectables and portals read only sounds and effects, so they depend on nothing
// between.
constexpr Step kSteps[] = {BuildSounds,      BuildEffectsStep,  BuildWeapons, BuildShields,
                           BuildPlayerShips, BuildEnemyShips,   BuildBosses,  BuildEnvironments,
                           BuildObstacles,   BuildCollectables, BuildPortals};
constexpr int kStepCount = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));

}  // namespace

int TemplateStepCount() { return kStepCount; }

// Runs steps up to and including `index`. Asking for 4 on a fresh state runs 0 to 4; an index
// already passed does nothing, and one beyond the end stops at the last step. The counter is
// raised before a step's body runs, so it reads 3 while step 2 is working.
void BuildTemplateStep(int index) {
  LibraryState& s = State();
  // Steps depend on the ones before them: run any that were skipped.
  while (s.stepsDone <= index && s.stepsDone < kStepCount) kSteps[s.stepsDone++]();
}

void PrepareTemplates(SceneSetup& setup) {
  // One job per remaining step, each capturing its own index by value. If Templates is called
  // before the queue is finished, the leftover jobs find their step already counted and do
  // nothing.
  for (int i = State().stepsDone; i < kStepCount; ++i) setup.Prepare([i] { BuildTemplateStep(i); });
}

// The first call may build the whole set and take correspondingly long; once all steps are
// counted, the loop ends at once and this is just a lookup.
Library& Templates() {
  BuildTemplateStep(kStepCount - 1);
  return Lib();
}

// Builds no templates; it only compares the counter, though State may create an empty state on the
// way.
bool TemplatesReady() { return State().stepsDone >= kStepCount; }

}  // namespace starvane::content
