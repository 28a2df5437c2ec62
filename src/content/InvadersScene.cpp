#include "content/InvadersScene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "content/InvadersTuning.h"
#include "content/LaneScenes.h"
#include "content/Look.h"
#include "content/Meshes.h"
#include "content/MusicPlayer.h"
#include "content/RunScreens.h"
#include "content/Shapes.h"
#include "content/TemplateParts.h"
#include "content/Templates.h"
#include "content/Tuning.h"
#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "flow/ShipLoader.h"
#include "input/ControlManager.h"
#include "levels/EnemyInvadersControl.h"
#include "levels/Spawner.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "progress/ScoreManager.h"
#include "ships/BonusInvadersEnemy.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
#include "ships/InvadersDiver.h"
#include "ships/Portal.h"
#include "ships/SelfDeactivator.h"
#include "ships/ShootObject.h"
#include "ships/Weapon.h"

namespace starvane::content {
namespace {

namespace t = tuning::invaders;
namespace m = meshes;

// Shots of the formation stay out of ray casts, so a ship's own-formation test sees the ships in
// its line of fire rather than the shots flying along it.
constexpr int kIgnoreRaycastLayer = 2;

// Null until the library is complete: BuildInvadersLibrary stores the pointer as its last step, so
// a non-null value stands for a full set of templates.
Resettable<std::shared_ptr<InvadersLibrary>> gLibrary{nullptr};

// Meshes

glm::vec4 Dark(const glm::vec3& c) { return {c, 0.0f}; }
glm::vec4 Lit(const glm::vec3& c) { return {c, 1.0f}; }

// Cover in the obstacles' look: dark hull plates with thick glowing orange seams, an arch of
// plates (0) or a wall of leaning shards (1), about 0.8 units across before the playfield scale.
// The camera looks down on them, so the seams run round the top faces.
MeshHandle BlockadeMesh(int variant) {
  static MeshHandle cache[2];
  MeshHandle& mesh = cache[variant & 1];
  if (mesh) return mesh;
  MeshBuilder b;
  const glm::vec3 hull(0.2f, 0.18f, 0.165f), hullDark(0.12f, 0.105f, 0.1f), seam(1.0f, 0.3f, 0.02f);
  constexpr float w = 0.055f;  // seam width, as thick as the obstacles' seams
  if (variant == 0) {
    b.SetColor(Dark(hull));
    b.Box({0.8f, 0.2f, 0.26f}, MeshBuilder::Pose({0, 0.28f, 0}));
    b.Box({0.22f, 0.36f, 0.26f}, MeshBuilder::Pose({-0.29f, 0.0f, 0}));
    b.Box({0.22f, 0.36f, 0.26f}, MeshBuilder::Pose({0.29f, 0.0f, 0}));
    b.SetColor(Dark(hullDark));
    b.Box({0.3f, 0.12f, 0.2f}, MeshBuilder::Pose({0, 0.12f, 0.02f}));
    b.SetColor(Lit(seam));
    const float y = 0.39f;
    Bar(b, {-0.4f, y, -0.13f}, {0.4f, y, -0.13f}, w, w);
    Bar(b, {-0.4f, y, 0.13f}, {0.4f, y, 0.13f}, w, w);
    Bar(b, {-0.4f, y, -0.13f}, {-0.4f, y, 0.13f}, w, w);
    Bar(b, {0.4f, y, -0.13f}, {0.4f, y, 0.13f}, w, w);
    Bar(b, {-0.12f, y, -0.13f}, {0.06f, y, 0.13f}, w * 0.8f, w);  // a crack across the top
    Bar(b, {-0.4f, -0.18f, -0.135f}, {-0.4f, 0.38f, -0.135f}, w, w);
    Bar(b, {0.4f, -0.18f, -0.135f}, {0.4f, 0.38f, -0.135f}, w, w);
  } else {
    for (int i = 0; i < 4; ++i) {
      const float x = -0.3f + 0.2f * static_cast<float>(i);
      const float lean = (i % 2 == 0 ? 9.0f : -7.0f);
      const float h = 0.46f + 0.06f * static_cast<float>(i % 2);
      b.SetColor(Dark(i % 2 == 0 ? hull : hullDark));
      b.Box({0.17f, h, 0.2f}, MeshBuilder::Pose({x, 0.05f, 0}, {0, 0, lean}));
      b.SetColor(Lit(seam));
      b.Box({0.19f, w, 0.22f}, MeshBuilder::Pose({x, 0.05f + 0.5f * h, 0}, {0, 0, lean}));
    }
    b.SetColor(Lit(seam));
    Bar(b, {-0.4f, -0.16f, -0.11f}, {0.4f, -0.16f, -0.11f}, w, w);
  }
  mesh = b.Build();
  return mesh;
}

// Formation ships, made to be read from above at a glance: a dark plate with a thick glowing
// outline, one silhouette per kind (a crab, a dart, a spiked eye, a fortress) and a pale core,
// so each reads on every sky and without its colour.
void OutlinedPlate(MeshBuilder& b, const std::vector<glm::vec2>& outline, const glm::vec3& body, const glm::vec3& trim,
                   float thickness = 0.1f, float trimWidth = 0.065f) {
  b.SetColor(Dark(body));
  Plate(b, outline, thickness);
  b.SetColor(Lit(trim));
  const float y = thickness * 0.5f + 0.01f;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    Bar(b, {p.x, y, p.y}, {q.x, y, q.y}, trimWidth, 0.04f);
  }
}

std::vector<glm::vec2> Mirrored(std::vector<glm::vec2> v) {
  for (glm::vec2& p : v) p.x = -p.x;
  return v;
}

MeshHandle FormationMesh(int kind) {
  static MeshHandle cache[4];
  MeshHandle& mesh = cache[kind & 3];
  if (mesh) return mesh;
  MeshBuilder b;
  const glm::vec3 body(0.2f, 0.06f, 0.15f), core(1.0f, 0.86f, 0.95f);
  switch (kind & 3) {
    case 0: {  // Drone: a crab with two claws and four legs
      const glm::vec3 trim(1.0f, 0.16f, 0.76f);
      OutlinedPlate(b,
                    {{-0.26f, -0.2f}, {0.26f, -0.2f}, {0.34f, 0.04f}, {0.18f, 0.24f}, {-0.18f, 0.24f}, {-0.34f, 0.04f}},
                    body, trim);
      const std::vector<glm::vec2> claw{{0.3f, 0.02f}, {0.52f, 0.22f}, {0.46f, 0.46f}, {0.36f, 0.22f}};
      OutlinedPlate(b, claw, body, trim, 0.08f, 0.055f);
      OutlinedPlate(b, Mirrored(claw), body, trim, 0.08f, 0.055f);
      b.SetColor(Lit(trim));
      for (float side : {-1.0f, 1.0f}) {
        Bar(b, {side * 0.16f, 0.02f, -0.18f}, {side * 0.34f, 0.02f, -0.44f}, 0.06f, 0.04f);
        Bar(b, {side * 0.28f, 0.02f, -0.1f}, {side * 0.5f, 0.02f, -0.28f}, 0.06f, 0.04f);
      }
      b.SetColor(Lit(core));
      b.Box({0.09f, 0.06f, 0.09f}, MeshBuilder::Pose({-0.1f, 0.06f, 0.06f}));
      b.Box({0.09f, 0.06f, 0.09f}, MeshBuilder::Pose({0.1f, 0.06f, 0.06f}));
      break;
    }
    case 1: {  // Lancer: a swept dart pointing at the player
      const glm::vec3 trim(1.0f, 0.16f, 0.22f);
      OutlinedPlate(b, {{0.0f, 0.5f}, {0.52f, -0.3f}, {0.2f, -0.18f}, {0.0f, -0.36f}, {-0.2f, -0.18f}, {-0.52f, -0.3f}},
                    body, trim);
      b.SetColor(Lit(core));
      b.Box({0.08f, 0.06f, 0.2f}, MeshBuilder::Pose({0.0f, 0.06f, 0.08f}));
      b.SetColor(Lit(trim));
      Bar(b, {-0.22f, 0.06f, -0.12f}, {-0.22f, 0.06f, 0.16f}, 0.05f, 0.04f);
      Bar(b, {0.22f, 0.06f, -0.12f}, {0.22f, 0.06f, 0.16f}, 0.05f, 0.04f);
      break;
    }
    case 2: {  // Reaver: a round eye ringed with six spikes
      const glm::vec3 trim(1.0f, 0.42f, 0.92f);
      b.SetColor(Dark(body));
      b.Cylinder(0.3f, 0.1f, 12);
      b.SetColor(Lit(trim));
      b.Torus(0.3f, 0.045f, 18, 4, MeshBuilder::Pose({0, 0.04f, 0}));
      for (int i = 0; i < 6; ++i) {
        const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / 6.0f;
        const glm::vec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
        OutlinedPlate(b, {dir * 0.3f + side * 0.09f, dir * 0.5f, dir * 0.3f - side * 0.09f}, body, trim, 0.06f, 0.045f);
      }
      b.SetColor(Lit(core));
      b.Sphere(0.11f, 1, MeshBuilder::Pose({0, 0.05f, 0}));
      break;
    }
    default: {  // Warden: a heavy fortress with twin cannons
      const glm::vec3 trim(0.82f, 0.28f, 1.0f);
      OutlinedPlate(
          b, {{-0.46f, -0.28f}, {0.46f, -0.28f}, {0.46f, 0.12f}, {0.26f, 0.32f}, {-0.26f, 0.32f}, {-0.46f, 0.12f}},
          body, trim, 0.14f, 0.07f);
      b.SetColor(Lit(trim));
      Bar(b, {-0.16f, 0.06f, 0.2f}, {-0.16f, 0.06f, 0.5f}, 0.07f, 0.06f);
      Bar(b, {0.16f, 0.06f, 0.2f}, {0.16f, 0.06f, 0.5f}, 0.07f, 0.06f);
      b.SetColor(Lit(core));
      b.Box({0.3f, 0.05f, 0.07f}, MeshBuilder::Pose({0.0f, 0.09f, 0.0f}));
      b.Box({0.07f, 0.05f, 0.3f}, MeshBuilder::Pose({0.0f, 0.09f, 0.0f}));
      break;
    }
  }
  mesh = b.Build();
  return mesh;
}

// The diver: a long-winged hawk in red, its nose along its path, unlike any formation ship.
MeshHandle DiverMesh() {
  static MeshHandle mesh;
  if (mesh) return mesh;
  MeshBuilder b;
  const glm::vec3 body(0.2f, 0.05f, 0.08f), trim(1.0f, 0.2f, 0.1f), core(1.0f, 0.85f, 0.8f);
  OutlinedPlate(b,
                {{0.0f, 0.55f},
                 {0.14f, 0.1f},
                 {0.62f, -0.2f},
                 {0.16f, -0.12f},
                 {0.0f, -0.42f},
                 {-0.16f, -0.12f},
                 {-0.62f, -0.2f},
                 {-0.14f, 0.1f}},
                body, trim);
  b.SetColor(Lit(core));
  b.Box({0.08f, 0.07f, 0.3f}, MeshBuilder::Pose({0.0f, 0.07f, 0.12f}));
  mesh = b.Build();
  return mesh;
}

// The formation's shots, drawn large: a shot is scaled down with the formation as it is fired,
// and its fire must be seen from the first seconds. A bright needle (or, for the mortar's
// `model` 7, a glowing ball) with a pale core, one and a half units long before that scale.
MeshHandle EnemyBoltMesh(int model) {
  static MeshHandle cache[2];
  const bool ball = model == 7;
  MeshHandle& mesh = cache[ball ? 1 : 0];
  if (mesh) return mesh;
  MeshBuilder b;
  const glm::vec3 core(1.0f, 0.85f, 0.95f);
  if (ball) {
    b.SetColor(Lit(m::color::kRed));
    b.Sphere(0.3f, 1, MeshBuilder::Pose({0, 0, 0}, {0, 0, 0}, {1, 1, 1.5f}));
    b.SetColor(Lit(core));
    b.Sphere(0.15f, 1);
  } else {
    b.SetColor(Lit(m::color::kMagenta));
    b.Box({0.3f, 0.28f, 1.2f});
    b.SetColor(Lit(core));
    b.Box({0.14f, 0.32f, 1.5f});
  }
  mesh = b.Build();
  return mesh;
}

// The bonus saucer: a dark disc with a magenta rim and a glowing dome, about one unit across.
MeshHandle SaucerMesh() {
  static MeshHandle mesh;
  if (mesh) return mesh;
  MeshBuilder b;
  b.SetColor(Dark({0.22f, 0.09f, 0.17f}));
  b.Cylinder(0.5f, 0.1f, 14, MeshBuilder::Pose({0, 0, 0}), 0.32f);
  b.Cylinder(0.32f, 0.08f, 14, MeshBuilder::Pose({0, -0.08f, 0}), 0.5f);
  b.SetColor(Lit(m::color::kMagenta));
  b.Torus(0.5f, 0.03f, 18, 4, MeshBuilder::Pose({0, -0.03f, 0}));
  b.SetColor(Lit({1.0f, 0.55f, 0.9f}));
  b.Sphere(0.17f, 1, MeshBuilder::Pose({0, 0.1f, 0}));
  for (int i = 0; i < 6; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 6.0f;
    b.SetColor(Lit(m::color::kRed));
    b.Box({0.06f, 0.04f, 0.06f}, MeshBuilder::Pose({std::cos(a) * 0.4f, 0.03f, std::sin(a) * 0.4f}));
  }
  mesh = b.Build();
  return mesh;
}

// Templates

using parts::Child;
using parts::Lifetime;
using parts::Model;
using parts::Trigger;

EnemyEntity* EnemyShip(GameObject* go, EnemyEntity::SubClass sub, float health, float score) {
  EnemyEntity* en = parts::EnemyBase(go, sub, health);
  en->_scoreValue = score;
  return en;
}

GameObject* BuildGun(const t::EnemyGunTuning& g, const Library& lib) {
  Engine& e = Engine::Get();
  const std::string name = g.name;
  GameObject* shot = e.CreateTemplate(name + " Shot");
  shot->SetLayer(kIgnoreRaycastLayer);
  ShootObject* so = shot->AddComponent<ShootObject>();
  so->_hitEffect = lib.effects.hitEnemyShot;
  so->_hitAudio = lib.sounds.hit;
  so->_shootSpeed = g.shotSpeed;
  so->_shootMinDamage = g.minDamage;
  so->_shootMaxDamage = g.maxDamage;
  so->_aoeRadius = 0;
  auto* c = shot->AddComponent<SphereCollider>();
  c->isTrigger = true;
  c->radius = 0.12f;
  Model(shot, EnemyBoltMesh(g.shotModel), m::Trimmed(2.2f), 1.0f);
  Lifetime(shot, g.shotLife);

  GameObject* gun = e.CreateTemplate(name);
  Weapon* w = gun->AddComponent<Weapon>();
  w->_shootObj = so;
  w->_fireWeaponEffect = lib.effects.muzzleEnemy;
  w->_maximumAmmo = w->_currentAmmo = 1000;
  w->_ammoRegenValue = 1;
  w->_ammoRegenInterval = 1;
  w->_bulletsToShoot = g.bulletsToShoot;
  w->_delayFire = g.delayFire;
  w->_shootBuildUp = g.buildUp;
  w->_shootBuildUpDelay = g.buildUpDelay;
  w->_shootBuildUpObj = lib.effects.buildUpEnemy;
  w->_shootClip = g.buildUp ? lib.sounds.specialShot : lib.sounds.primaryShot;
  return gun;
}

GameObject* BuildFormationShip(const t::FormationShipTuning& st, const InvadersLibrary& inv, const Library& lib) {
  Engine& e = Engine::Get();
  GameObject* go = e.CreateTemplate(st.name);
  go->GetTransform().SetLocalEulerAngles({0, 180, 0});  // facing the player
  EnemyEntity* en = EnemyShip(go, EnemyEntity::SubClass::Enemy, st.health, st.scoreValue);
  if (st.gun >= 0) en->_weaponObj = inv.guns[static_cast<std::size_t>(st.gun)];
  en->_deadEffectObj = lib.effects.explosion;
  en->_damagedShipObj = lib.effects.damagedShip;
  // The whole ship is scaled to the formation's size: model, hit box and barrels alike.
  en->_rescaledObjects = {go};
  // Seen from above, so only slightly tilted up towards the camera.
  Model(go, FormationMesh(st.model), m::Trimmed(1.0f), 1.0f, {0, 0.02f, 0}, {-8, 0, 0});
  Trigger(go, {st.boxWidth, 0.6f, 0.9f});
  for (int b = 0; b < st.barrels; ++b) {
    const float x = st.barrels > 1 ? (b == 0 ? -0.28f : 0.28f) : 0.0f;
    // Just ahead of the hit box: a ship's own-formation test starts outside its own box.
    en->_barrelObjs.emplace_back(Child(go, "Barrel", {x, 0, 0.52f}));
  }
  en->_barrelObj = en->_barrelObjs.front();
  ParticleSettings exhaust = ExhaustSettings({st.exhaust, 0.7f}, {0.8f, 0.05f, 0.3f, 0.0f}, 24);
  exhaust.startSize = 0.16f;
  Child(go, "Exhaust", {0, 0, -0.5f}, {0, 180, 0})->AddComponent<ParticleSystem>(exhaust);
  return go;
}

GameObject* BuildDiver(const InvadersLibrary& inv, const Library& lib) {
  const t::DiverTuning& dt = t::kDiver;
  GameObject* go = Engine::Get().CreateTemplate(dt.name);
  EnemyEntity* en = EnemyShip(go, EnemyEntity::SubClass::Enemy, dt.health, dt.scoreValue);
  en->_weaponObj = inv.guns[static_cast<std::size_t>(dt.gun)];
  en->_deadEffectObj = lib.effects.explosion;
  en->_damagedShipObj = lib.effects.damagedShip;
  en->_rescaledObjects = {go};
  InvadersDiver* diver = go->AddComponent<InvadersDiver>();
  diver->_speed = dt.speed;
  diver->_bottomZ = dt.bottomZ;
  Model(go, DiverMesh(), m::Trimmed(1.0f), 1.0f);
  Trigger(go, dt.box);
  en->_barrelObjs.emplace_back(Child(go, "Barrel", {0, 0, 0.52f}));
  en->_barrelObj = en->_barrelObjs.front();
  return go;
}

GameObject* BuildBlockade(const t::BlockadeTuning& bt, const Library& lib) {
  GameObject* go = Engine::Get().CreateTemplate(bt.name);
  EnemyEntity* en = EnemyShip(go, EnemyEntity::SubClass::Environment, bt.health, 0);
  en->_deadEffectObj = lib.effects.debris;
  en->_damagedShipObj = lib.effects.damagedShip;
  Model(go, BlockadeMesh(bt.variant), m::Trimmed(0.8f), bt.modelScale);
  Trigger(go, bt.box * bt.modelScale, glm::vec3(0, 0.1f, 0) * bt.modelScale);
  return go;
}

GameObject* BuildBonus(const Library& lib) {
  const t::BonusTuning& bt = t::kBonus;
  GameObject* go = Engine::Get().CreateTemplate(bt.name);
  EnemyEntity* en = EnemyShip(go, EnemyEntity::SubClass::Enemy, bt.health, bt.scoreValue);
  en->_deadEffectObj = lib.effects.explosion;
  BonusInvadersEnemy* bonus = go->AddComponent<BonusInvadersEnemy>();
  bonus->_movementSpeed = bt.movementSpeed;
  bonus->_spawnCollideEffect = lib.effects.portalEntered;
  GameObject* model = Model(go, SaucerMesh(), m::Trimmed(2.0f), bt.modelScale, glm::vec3(0.0f), {-20, 0, 0});
  model->AddComponent<Spin>()->degreesPerSecond = {0, 120, 0};
  Trigger(go, bt.box);
  return go;
}

GameObject* BuildBonusPortal(const Library& lib) {
  const t::BonusTuning& bt = t::kBonus;
  GameObject* go = Engine::Get().CreateTemplate(bt.portalName);
  Portal* portal = go->AddComponent<Portal>();
  portal->_portalClip = lib.sounds.portal;
  portal->_portalEnteredEffect = lib.effects.portalEntered;
  Trigger(go, {0.5f, 0.6f, 0.4f}, {0, 0.05f, 0});
  // A saucer shot down on its way never takes its portal along: the portal closes by itself after
  // the longest crossing.
  const float crossing = (2.0f * t::kField.movementConstraints + 0.75f) / bt.movementSpeed;
  // With the present numbers the crossing is (2 * 1.5 + 0.75) / 0.3 = 12.5 seconds, and the margin
  // of 5 makes 17.5. The speed is a divisor and must stay above zero.
  Lifetime(go, crossing + bt.portalLifeMargin);
  GameObject* ring = Model(go, m::PortalRing(0), m::Trimmed(1.6f), 1.0f, {0, 0.05f, 0}, {-60, 90, 0});
  ring->AddComponent<Spin>()->degreesPerSecond = {0, 0, 80};
  ParticleSettings swirl;
  // No burst, just a steady stream: 40 a second living 0.7 seconds on average keeps about 28
  // particles going. The negative speeds draw them from the ring of radius 0.26 towards its
  // middle, the fastest covering up to 0.3 * 0.9 = 0.27.
  swirl.burstCount = 0;
  swirl.emissionRate = 40;
  swirl.shape = ParticleShape::Ring;
  swirl.shapeRadius = 0.26f;
  swirl.speedMin = -0.3f;
  swirl.speedMax = -0.15f;
  swirl.orbitSpeed = 5.0f;
  swirl.lifetimeMin = 0.5f;
  swirl.lifetimeMax = 0.9f;
  swirl.startSize = 0.07f;
  swirl.endSize = 0.015f;
  swirl.startColor = {1.0f, 0.35f, 0.85f, 0.9f};
  swirl.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  swirl.space = ParticleSpace::Local;
  Child(go, "Core", {0, 0.05f, 0}, {30, 0, 90})->AddComponent<ParticleSystem>(swirl);
  return go;
}

void BuildInvadersLibrary() {
  if (gLibrary.Value()) return;
  const Library& lib = Templates();
  auto inv = std::make_shared<InvadersLibrary>();
  for (const t::EnemyGunTuning& g : t::kGuns) inv->guns.emplace_back(BuildGun(g, lib));
  for (const t::FormationShipTuning& s : t::kShips) inv->formation.emplace_back(BuildFormationShip(s, *inv, lib));
  for (const t::BlockadeTuning& b : t::kBlockades) inv->blockades.emplace_back(BuildBlockade(b, lib));
  inv->bonus.emplace_back(BuildBonus(lib));
  inv->portals.emplace_back(BuildBonusPortal(lib));
  inv->divers.emplace_back(BuildDiver(*inv, lib));
  gLibrary = std::move(inv);
}

// The scene

// The formation's values for the level (see tuning::invaders::kCurve).
void ApplyLevelCurve(EnemyInvadersControl& formation, const InvadersLibrary& inv, int level) {
  const t::LevelCurveTuning& c = t::kCurve;
  const float l = static_cast<float>(level);
  formation._movementSpeed = c.speed.At(level);
  formation._moveForwardDistance = c.forwardStep.At(level);
  formation._movementSpeedIncreaseIncrement = c.speedPerKill;
  formation._enemyShootInterval = c.shootInterval.At(level);
  formation._shootChance = level <= 1 ? c.firstShootChance : c.laterShootChance;
  // The controller multiplies health by the base times a quarter of the level.
  formation._defaultDifficultyModifier = c.health.At(level) / (0.25f * l);
  // A hit multiplies its damage by a tenth of the level.
  const float damage = c.shotDamage.At(level) / (0.1f * l);
  for (std::size_t i = 0; i < inv.guns.size() && i < t::kGuns.size(); ++i) {
    const Weapon* w = inv.guns[i]->GetComponent<Weapon>();
    if (ShootObject* shot = w ? w->_shootObj.Get() : nullptr) {
      shot->_shootMinDamage = t::kGuns[i].minDamage * damage;
      shot->_shootMaxDamage = t::kGuns[i].maxDamage * damage;
    }
  }
}

// The divers of the level: from kDiver.fromLevel on, more often at every level.
void ApplyDivers(EnemyInvadersControl& formation, const InvadersLibrary& inv, int level) {
  const t::DiverTuning& dt = t::kDiver;
  if (level < dt.fromLevel) return;
  formation._diverObjects = inv.divers;
  formation._diverIntervalMin = std::max(4.0f, dt.intervalMin.At(level));
  formation._diverIntervalMax = std::max(formation._diverIntervalMin, dt.intervalMax.At(level));
  for (const Ref<GameObject>& d : inv.divers)
    if (EnemyEntity* e = d->GetComponent<EnemyEntity>())
      e->_defaultHealth = e->_currentHealth = dt.health * t::kCurve.health.At(level);
}

// The ship kinds of the level's formation: the first two, and one more at each step of kindsFrom.
std::vector<Ref<GameObject>> FormationKinds(const InvadersLibrary& inv, int level) {
  std::size_t kinds = 2;
  for (int from : t::kCurve.kindsFrom) kinds += level >= from ? 1 : 0;
  kinds = std::min(kinds, inv.formation.size());
  return {inv.formation.begin(), inv.formation.begin() + static_cast<std::ptrdiff_t>(kinds)};
}

void PopulateInvaders() {
  Engine& e = Engine::Get();
  const Library& lib = Templates();
  const InvadersLibrary& inv = InvadersTemplates();
  GameControl* gc = EnsureSessionObjects(lib, GameControl::GameType::Invaders);
  gc->_gameInvadersMovementConstraints = t::kField.movementConstraints;
  gc->_gameInvadersPlayerScale = t::kField.playerScale;
  gc->_gameInvadersEnemyScale = t::kField.enemyScale;

  AddRunServices(lib);
  if (ControlManager* controls = ControlManager::instance) {
    controls->_touchSideSpeed = t::kTouch.sideSpeed;
    controls->_flickDistance = t::kTouch.flickDistance;
    controls->_holdToSteer = t::kTouch.holdToSteer;
    controls->_flickToSteer = t::kTouch.flickToSteer;
  }

  // The launcher makes the run's ship at the player's line when the scene goes live, before the
  // spawner and the formation, which find it when they are created.
  AddShipLoader(lib);

  // The rig is placed for the screen; the lens on it shakes on hits.
  GameObject* rig = e.CreateObject("Main Camera");
  GameObject* lens = e.CreateObject("Lens", &rig->GetTransform());
  lens->AddComponent<Camera>()->fieldOfView = t::kCamera.fieldOfView;
  lens->AddComponent<CameraShake>();
  InvadersFraming* framing = rig->AddComponent<InvadersFraming>();
  const t::FormationSizeTuning size = t::FormationSizeAt(std::max(1, gc->gameLevel));
  const float farRow = t::kLayout.nearestRow + static_cast<float>(size.rows - 1) * t::kLayout.rowSpacing;
  framing->pitchMax = t::kCamera.pitchMax;
  framing->pitchMin = t::kCamera.pitchMin;
  framing->halfWidth = t::kField.movementConstraints + t::kCamera.sideMargin;
  framing->nearZ = t::kCamera.nearEdge;
  framing->farZ = farRow + t::kCamera.farMargin;
  framing->portrait = t::kCamera.portrait;
  framing->landscape = t::kCamera.landscape;
  framing->Frame();

  // The field is narrow and far below the lens: its width leans the sound as the lanes do.
  AudioListener::SetStage(0, framing->halfWidth, content::tuning::kStereoLaneLean);
  e.CreateObject("Music")->AddComponent<MusicPlayer>()->theme = MusicTheme::Invaders;

  // One of the environments as the sky, changing with the level.
  const int level = std::max(1, gc->gameLevel);
  if (!lib.environments.empty())
    e.Instantiate(lib.environments[static_cast<std::size_t>(level - 1) % lib.environments.size()].Get(), nullptr);

  EnemyInvadersControl* formation = e.CreateObject("EnemyInvadersControl")->AddComponent<EnemyInvadersControl>();
  ApplyLevelCurve(*formation, inv, level);
  ApplyDivers(*formation, inv, level);

  Spawner* spawner = AddSpawner();
  spawner->BlockadeObjects = inv.blockades;
  spawner->EnemyShipObjects = FormationKinds(inv, level);
  spawner->BonusEnemyShipObjects = inv.bonus;
  spawner->PortalObjects = inv.portals;
  spawner->CollectableObjects = lib.collectables;
  spawner->bonusEnemyShipTimeMin = t::kSpawner.bonusTimeMin;
  spawner->bonusEnemyShipTimeMax = t::kSpawner.bonusTimeMax;
  spawner->_enemyInvaderSpawnChance = t::kSpawner.enemySpawnChance;
  spawner->_invaderColumns = size.columns;
  spawner->_invaderColumnSpacing = t::kLayout.columnSpacing;
  spawner->_invaderRowSpacing = t::kLayout.rowSpacing;
  spawner->_minEnemyInvaderDistance = t::kLayout.nearestRow;
  spawner->_maxEnemyInvaderDistance = farRow;

  BuildRunUI(RunUIKind::Invaders);
}

}  // namespace

InvadersLibrary& InvadersTemplates() {
  BuildInvadersLibrary();
  return *gLibrary.Value();
}

// The shared templates are asked for first because the Invaders ones take effects and sounds from
// them. With a library already stored the build step is left out.
void DescribeGameInvaders(SceneSetup& setup) {
  PrepareTemplates(setup);
  if (!gLibrary.Value()) setup.Prepare([] { BuildInvadersLibrary(); });
  setup.Populate([] { PopulateInvaders(); });
}

namespace {

// Where the field's corners fall from a camera `d` back along the line of sight at `pitch`: the
// largest share of the horizontal and of the vertical half-view they take (1: at the edge).
struct Fill {
  float across = 0, upDown = 0;
  float low = 1e9f, high = -1e9f;  // the lowest and highest corner, same units
};

Fill FillAt(float pitchDeg, float d, float tanH, float tanV, const glm::vec3& target, const glm::vec3 (&corners)[4]) {
  const float p = glm::radians(pitchDeg);
  const glm::vec3 back(0.0f, std::sin(p), -std::cos(p));  // from the target towards the camera
  const glm::vec3 forward = -back, right(1, 0, 0), up = glm::cross(forward, right);
  const glm::vec3 eye = target + back * d;
  Fill f;
  for (const glm::vec3& c : corners) {
    const glm::vec3 v = c - eye;
    const float z = glm::dot(v, forward);
    if (z <= 0.05f) return {1e9f, 1e9f};
    const float y = glm::dot(v, up) / (tanV * z);
    f.across = std::max(f.across, std::abs(glm::dot(v, right)) / (tanH * z));
    f.upDown = std::max(f.upDown, std::abs(y));
    f.low = std::min(f.low, y);
    f.high = std::max(f.high, y);
  }
  return f;
}

}  // namespace

void InvadersFraming::Frame() {
  Camera* cam = GetGameObject()->GetComponentInChildren<Camera>(true);
  const glm::vec2 screen = Input::ScreenSize();
  if (!cam || screen.x <= 0 || screen.y <= 0 || screen == framedFor_) return;
  framedFor_ = screen;
  const float aspect = screen.x / screen.y;
  const glm::vec4 rect = aspect > 1 ? landscape : portrait;
  cam->lensShift = glm::vec2(0.5f * (rect.x + rect.z) - 0.5f, 0.5f * (rect.y + rect.w) - 0.5f);
  // The free part's half-view: the lens shift centres the view on it.
  const float tanV = std::tan(glm::radians(cam->fieldOfView * 0.5f)) * (rect.w - rect.y);
  const float tanH = std::tan(glm::radians(cam->fieldOfView * 0.5f)) * aspect * (rect.z - rect.x);
  const glm::vec3 target(0.0f, 0.0f, 0.5f * (nearZ + farZ));
  const glm::vec3 corners[4] = {
      {-halfWidth, 0, nearZ}, {halfWidth, 0, nearZ}, {-halfWidth, 0, farZ}, {halfWidth, 0, farZ}};
  auto nearest = [&](float pitch) {
    float lo = 0.5f, hi = 80.0f;
    for (int i = 0; i < 28; ++i) {
      const float mid = 0.5f * (lo + hi);
      const Fill f = FillAt(pitch, mid, tanH, tanV, target, corners);
      (f.across <= 1 && f.upDown <= 1 ? hi : lo) = mid;
    }
    return hi;
  };
  // From steep to shallow, the first pitch at which the width decides the distance.
  float pitch = pitchMin, d = nearest(pitchMin);
  for (float p = pitchMax; p >= pitchMin; p -= 1.0f) {
    const float dp = nearest(p);
    const Fill f = FillAt(p, dp, tanH, tanV, target, corners);
    if (f.across >= f.upDown) {
      pitch = p;
      d = dp;
      break;
    }
  }
  pitch_ = pitch;
  // The field sits lower than the middle seen at a slant: centred on the free part, the room
  // left over is shared above and below.
  const Fill f = FillAt(pitch, d, tanH, tanV, target, corners);
  cam->lensShift.y -= 0.25f * (f.low + f.high) * (rect.w - rect.y);
  const float pr = glm::radians(pitch);
  Transform& tr = GetTransform();
  tr.SetPosition(target + glm::vec3(0.0f, std::sin(pr), -std::cos(pr)) * d);
  tr.LookAt(target);
}

void FieldAnchor::Place() {
  const Camera* cam = Camera::Main();
  RectTransform* rect = GetComponent<RectTransform>();
  const Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>();
  const glm::vec2 screen = Input::ScreenSize();
  if (!cam || !rect || !canvas || screen.x <= 0 || screen.y <= 0) return;
  const glm::vec3 at = cam->WorldToViewportPoint(point, screen.x / screen.y);
  if (at.z <= 0) return;
  rect->SetAnchors({0, 0}, {0, 0});
  rect->SetAnchoredPosition(glm::vec2(at) * canvas->Size());
}

}  // namespace starvane::content
