#include "content/InvadersScene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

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
#include "progress/ScoreManager.h"
#include "ships/BonusInvadersEnemy.h"
#include "ships/EnemyEntity.h"
#include "ships/FriendlyEntity.h"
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

Resettable<std::shared_ptr<InvadersLibrary>> gLibrary{nullptr};

// Meshes

glm::vec4 Dark(const glm::vec3& c) { return {c, 0.0f}; }
glm::vec4 Lit(const glm::vec3& c) { return {c, 1.0f}; }

// Cover in warm grey with orange trim: an arch of plates (0) or a wall of leaning shards (1),
// about 0.8 units across before the playfield scale.
MeshHandle BlockadeMesh(int variant) {
  static MeshHandle cache[2];
  MeshHandle& mesh = cache[variant & 1];
  if (mesh) return mesh;
  MeshBuilder b;
  const glm::vec3 rock(0.5f, 0.45f, 0.4f), rockDark(0.34f, 0.3f, 0.27f), trim(1.0f, 0.34f, 0.06f);
  if (variant == 0) {
    b.SetColor(Dark(rock));
    b.Box({0.8f, 0.2f, 0.26f}, MeshBuilder::Pose({0, 0.28f, 0}));
    b.Box({0.22f, 0.36f, 0.26f}, MeshBuilder::Pose({-0.29f, 0.0f, 0}));
    b.Box({0.22f, 0.36f, 0.26f}, MeshBuilder::Pose({0.29f, 0.0f, 0}));
    b.SetColor(Dark(rockDark));
    b.Box({0.3f, 0.12f, 0.2f}, MeshBuilder::Pose({0, 0.12f, 0.02f}));
    b.SetColor(Lit(trim));
    Bar(b, {-0.4f, 0.39f, -0.135f}, {0.4f, 0.39f, -0.135f}, 0.03f, 0.03f);
    Bar(b, {-0.4f, -0.18f, -0.135f}, {-0.4f, 0.38f, -0.135f}, 0.03f, 0.03f);
    Bar(b, {0.4f, -0.18f, -0.135f}, {0.4f, 0.38f, -0.135f}, 0.03f, 0.03f);
  } else {
    for (int i = 0; i < 4; ++i) {
      const float x = -0.3f + 0.2f * static_cast<float>(i);
      const float lean = (i % 2 == 0 ? 9.0f : -7.0f);
      b.SetColor(Dark(i % 2 == 0 ? rock : rockDark));
      b.Box({0.17f, 0.46f + 0.06f * static_cast<float>(i % 2), 0.2f}, MeshBuilder::Pose({x, 0.05f, 0}, {0, 0, lean}));
      b.SetColor(Lit(trim));
      b.Box({0.18f, 0.03f, 0.21f}, MeshBuilder::Pose({x, 0.3f, 0}, {0, 0, lean}));
    }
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
  Model(shot, m::Shot(g.shotModel), m::Trimmed(2.4f), 3.0f);  // the formation scale makes shots small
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
  en->_weaponObj = inv.guns[static_cast<std::size_t>(st.gun)];
  en->_deadEffectObj = lib.effects.explosion;
  en->_damagedShipObj = lib.effects.damagedShip;
  // The whole ship is scaled to the formation's size: model, hit box and barrels alike.
  en->_rescaledObjects = {go};
  // Seen from above and behind the player, so only slightly tilted up towards the camera.
  Model(go, m::EnemyShip(st.model), m::Trimmed(1.9f), 1.0f, {0, 0.02f, 0}, {-12, 0, 0});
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

GameObject* BuildBlockade(const t::BlockadeTuning& bt, const Library& lib) {
  GameObject* go = Engine::Get().CreateTemplate(bt.name);
  EnemyEntity* en = EnemyShip(go, EnemyEntity::SubClass::Environment, bt.health, 0);
  en->_deadEffectObj = lib.effects.debris;
  en->_damagedShipObj = lib.effects.damagedShip;
  Model(go, BlockadeMesh(bt.variant), m::Trimmed(1.0f), bt.modelScale);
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
  Lifetime(go, crossing + bt.portalLifeMargin);
  GameObject* ring = Model(go, m::PortalRing(0), m::Trimmed(1.6f), 1.0f, {0, 0.05f, 0}, {-60, 90, 0});
  ring->AddComponent<Spin>()->degreesPerSecond = {0, 0, 80};
  ParticleSettings swirl;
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
  gLibrary = std::move(inv);
}

// The scene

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
  framing->pitch = t::kCamera.pitch;
  framing->lookZ = t::kCamera.lookZ;
  framing->halfDepth = t::kCamera.halfDepth;
  framing->halfWidth = t::kField.movementConstraints + t::kCamera.sideMargin;
  framing->Frame();

  AudioListener::SetStage(0, 1, 0);  // the camera stands still: where it sees a sound is enough
  e.CreateObject("Music")->AddComponent<MusicPlayer>()->theme = MusicTheme::Invaders;

  // One of the environments as the sky, changing with the level.
  const int level = std::max(1, gc->gameLevel);
  if (!lib.environments.empty())
    e.Instantiate(lib.environments[static_cast<std::size_t>(level - 1) % lib.environments.size()].Get(), nullptr);

  EnemyInvadersControl* formation = e.CreateObject("EnemyInvadersControl")->AddComponent<EnemyInvadersControl>();
  formation->_movementSpeed = t::kFormation.movementSpeed;
  formation->_moveForwardDistance = t::kFormation.moveForwardDistance;
  formation->_movementSpeedIncreaseIncrement = t::kFormation.movementSpeedIncreaseIncrement;
  formation->_shootChance = t::kFormation.shootChance;

  Spawner* spawner = AddSpawner();
  spawner->BlockadeObjects = inv.blockades;
  spawner->EnemyShipObjects = inv.formation;
  spawner->BonusEnemyShipObjects = inv.bonus;
  spawner->PortalObjects = inv.portals;
  spawner->CollectableObjects = lib.collectables;
  spawner->bonusEnemyShipTimeMin = t::kSpawner.bonusTimeMin;
  spawner->bonusEnemyShipTimeMax = t::kSpawner.bonusTimeMax;
  spawner->_enemyInvaderSpawnChance = t::kSpawner.enemySpawnChance;

  BuildRunUI(RunUIKind::Invaders);
}

}  // namespace

InvadersLibrary& InvadersTemplates() {
  BuildInvadersLibrary();
  return *gLibrary.Value();
}

void DescribeGameInvaders(SceneSetup& setup) {
  PrepareTemplates(setup);
  if (!gLibrary.Value()) setup.Prepare([] { BuildInvadersLibrary(); });
  setup.Populate([] { PopulateInvaders(); });
}

void InvadersFraming::Frame() {
  const Camera* cam = GetGameObject()->GetComponentInChildren<Camera>(true);
  const glm::vec2 screen = Input::ScreenSize();
  if (!cam || screen.x <= 0 || screen.y <= 0) return;
  const float aspect = screen.x / screen.y;
  const float tanV = std::tan(glm::radians(cam->fieldOfView * 0.5f));
  const float tanH = tanV * aspect;
  const float p = glm::radians(pitch);
  const glm::vec3 target(0.0f, 0.0f, lookZ);
  const glm::vec3 back(0.0f, std::sin(p), -std::cos(p));  // from the target towards the camera
  const glm::vec3 forward = -back, right(1, 0, 0), up = glm::cross(forward, right);
  const glm::vec3 corners[4] = {{-halfWidth, 0, lookZ - halfDepth},
                                {halfWidth, 0, lookZ - halfDepth},
                                {-halfWidth, 0, lookZ + halfDepth},
                                {halfWidth, 0, lookZ + halfDepth}};
  auto fits = [&](float d) {
    const glm::vec3 eye = target + back * d;
    for (const glm::vec3& c : corners) {
      const glm::vec3 v = c - eye;
      const float z = glm::dot(v, forward);
      if (z <= 0.05f) return false;
      if (std::abs(glm::dot(v, right)) > tanH * z || std::abs(glm::dot(v, up)) > tanV * z) return false;
    }
    return true;
  };
  // The nearest distance at which the field fits, by halving.
  float lo = 0.5f, hi = 60.0f;
  for (int i = 0; i < 24; ++i) {
    const float mid = 0.5f * (lo + hi);
    (fits(mid) ? hi : lo) = mid;
  }
  Transform& tr = GetTransform();
  tr.SetPosition(target + back * hi);
  tr.LookAt(target);
}

}  // namespace starvane::content
