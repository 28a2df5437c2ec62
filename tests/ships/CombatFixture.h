#pragma once
// Small headless worlds for the ship, weapon, shot and control tests: an engine with input, audio,
// UI and physics, a session controller, and templates of ships, weapons, shots, beams, shields and
// hazards built here rather than taken from the game's content.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "flow/PerkManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UISystem.h"
#include "progress/ScoreManager.h"
#include "ships/EnemyEntity.h"
#include "ships/Entity.h"
#include "ships/FriendlyEntity.h"
#include "ships/ShootObject.h"
#include "ships/SpawnedObject.h"
#include "ships/Weapon.h"

namespace starvane::testing {

/// Every ship, weapon and shot event, as short lines ("damaged A", "shield A", "destroyed A").
class EventLog {
 public:
  EventLog() {
    Entity::onDamagedE.Join(damaged_);
    Entity::onShieldActivationE.Join(shield_);
    Entity::onDestroyedE.Join(destroyed_);
    Entity::onSpeedDestroyedE.Join(speed_);
    EnemyEntity::onShipDestroyedE.Join(enemyDestroyed_);
    Weapon::_AmmoChanged.Join(ammo_);
    Weapon::_SpecialAmmoChanged.Join(special_);
    GameControl::onGameStateE.Join(state_);
  }
  ~EventLog() {
    Entity::onDamagedE.Leave(damaged_);
    Entity::onShieldActivationE.Leave(shield_);
    Entity::onDestroyedE.Leave(destroyed_);
    Entity::onSpeedDestroyedE.Leave(speed_);
    EnemyEntity::onShipDestroyedE.Leave(enemyDestroyed_);
    Weapon::_AmmoChanged.Leave(ammo_);
    Weapon::_SpecialAmmoChanged.Leave(special_);
    GameControl::onGameStateE.Leave(state_);
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  /// The lines so far, cleared.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  /// How many lines equal `line`.
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }

  std::vector<std::string> lines;
  std::vector<float> ammo;     ///< primary fractions announced
  std::vector<float> special;  ///< secondary fractions announced

 private:
  static std::string NameOf(Entity* e) { return e ? std::string(e->GetGameObject()->Name()) : "?"; }
  std::function<void(Entity*)> damaged_ = [this](Entity* e) { lines.push_back("damaged " + NameOf(e)); };
  std::function<void(Entity*)> shield_ = [this](Entity* e) { lines.push_back("shield " + NameOf(e)); };
  std::function<void(Entity*)> destroyed_ = [this](Entity* e) { lines.push_back("destroyed " + NameOf(e)); };
  std::function<void()> speed_ = [this] { lines.push_back("speed"); };
  std::function<void()> enemyDestroyed_ = [this] { lines.push_back("enemy ship destroyed"); };
  std::function<void(float)> ammo_ = [this](float v) { ammo.push_back(v); };
  std::function<void(float)> special_ = [this](float v) { special.push_back(v); };
  std::function<void()> state_ = [this] { lines.push_back("state"); };
};

/// A headless engine with the systems combat needs, a session controller in `type` and `state`,
/// a score manager, a perk manager and an audio manager whose sound objects are counted.
class CombatWorld {
 public:
  explicit CombatWorld(GameControl::GameType type = GameControl::GameType::Highway,
                       GameState state = GameState::Playing)
      : engine(EngineConfig{.seed = 7}) {
    if (!engine.GetSystem<Input>())
      input = engine.AddSystem(std::make_unique<Input>());
    else
      input = engine.GetSystem<Input>();
    if (!engine.GetSystem<AudioSystem>())
      audio = engine.AddSystem(CreateHeadlessAudioSystem());
    else
      audio = engine.GetSystem<AudioSystem>();
    if (!engine.GetSystem<UISystem>()) engine.AddSystem(std::make_unique<UISystem>());
    if (!engine.GetSystem<PhysicsWorld>()) engine.AddSystem(std::make_unique<PhysicsWorld>());

    control = engine.CreateObject("GameControl")->AddComponent<GameControl>();
    control->_gameType = type;
    // Far away, so that the distance award never wins a run in these tests.
    control->gameLevel = 100000;
    control->SetDistance();
    GameStateManager::GameState = state;
    score = engine.CreateObject("Score")->AddComponent<ScoreManager>();
    perks = engine.CreateObject("Perks")->AddComponent<PerkManager>();

    GameObject* soundTpl = engine.CreateTemplate("Sound");
    soundTpl->AddComponent<AudioSource>();
    GameObject* am = engine.CreateObject("Audio");
    am->SetActive(false);
    audioManager = am->AddComponent<AudioManager>();
    audioManager->_audioObj = soundTpl;
    am->AddComponent<AudioSource>();
    am->SetActive(true);
  }

  /// Runs `n` frames of `dt` seconds.
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
  /// Runs frames until `seconds` of game time have passed.
  void Seconds(double seconds, double dt = 0.02) {
    const double end = engine.Time() + seconds - 1e-9;
    while (engine.Time() < end) engine.RunFrame(dt);
  }
  /// Sound objects made by the audio manager (one per played effect) still alive.
  std::size_t SoundCopies() const { return audioManager->GetTransform().ChildCount(); }
  /// Number of clips played through audio sources so far.
  std::uint64_t PlayRequests() const { return audio->PlayRequestCount(); }

  /// A shot template: a trigger sphere with a ShootObject.
  GameObject* ShotTemplate(const std::string& name, float speed = 10, float minDmg = 2, float maxDmg = 5,
                           float aoe = 0) {
    GameObject* t = engine.CreateTemplate(name);
    ShootObject* s = t->AddComponent<ShootObject>();
    s->_shootSpeed = speed;
    s->_shootMinDamage = minDmg;
    s->_shootMaxDamage = maxDmg;
    s->_aoeRadius = aoe;
    auto* c = t->AddComponent<SphereCollider>();
    c->isTrigger = true;
    c->radius = 0.05f;
    return t;
  }
  /// A beam template: a ShootObject that stays attached, with a long thin trigger box that starts
  /// just behind its origin (so the beam's own line rays start inside it).
  GameObject* BeamTemplate(const std::string& name, float minDmg = 1, float maxDmg = 1, float length = 4) {
    GameObject* t = engine.CreateTemplate(name);
    ShootObject* s = t->AddComponent<ShootObject>();
    s->_localisedSpawn = true;
    s->_shootMinDamage = minDmg;
    s->_shootMaxDamage = maxDmg;
    s->_aoeRadius = 0;
    auto* c = t->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = glm::vec3(0.1f, 0.1f, length);
    c->center = glm::vec3(0, 0, length * 0.5f - 0.05f);
    return t;
  }
  /// A weapon object template firing `shot`.
  GameObject* WeaponTemplate(const std::string& name, GameObject* shot, int bullets = 1, float delay = 0) {
    GameObject* t = engine.CreateTemplate(name);
    Weapon* w = t->AddComponent<Weapon>();
    w->_shootObj = shot ? shot->GetComponent<ShootObject>() : nullptr;
    w->_bulletsToShoot = bullets;
    w->_delayFire = delay;
    return t;
  }
  /// A ship template of type T with a trigger box, `barrels` primary barrels (spread along x, ahead
  /// of the ship), the given primary weapon template and one movement record.
  template <class T>
  GameObject* ShipTemplate(const std::string& name, int barrels = 1, GameObject* weapon = nullptr, float health = 10,
                           float shield = 10) {
    GameObject* t = engine.CreateTemplate(name);
    T* ship = t->AddComponent<T>();
    ship->_defaultHealth = ship->_currentHealth = health;
    ship->_defaultShield = ship->_currentShield = shield;
    ship->_entityStats.push_back(EntityStat{});
    ship->_weaponObj = weapon;
    for (int i = 0; i < barrels; ++i) {
      GameObject* b = engine.CreateTemplate("Barrel" + std::to_string(i), &t->GetTransform());
      b->GetTransform().SetLocalPosition(glm::vec3(0.1f * static_cast<float>(i - barrels / 2), 0, 0.3f));
      ship->_barrelObjs.push_back(b);
    }
    if (barrels > 0) ship->_barrelObj = ship->_barrelObjs.front();
    auto* c = t->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = glm::vec3(0.3f, 0.2f, 0.3f);
    return t;
  }
  /// An enemy ship template (an EnemyEntity on the enemy side).
  GameObject* EnemyTemplate(const std::string& name, EnemyEntity::SubClass sub = EnemyEntity::SubClass::Enemy,
                            float health = 10) {
    GameObject* t = ShipTemplate<EnemyEntity>(name, 1, nullptr, health, 0);
    auto* e = t->GetComponent<EnemyEntity>();
    e->_entityType = Entity::EntityType::Enemy;
    e->_subClass = sub;
    e->_shieldActivated = false;
    return t;
  }
  /// A hazard in the lanes: an environment enemy tagged as a spawned object of `type`.
  GameObject* HazardTemplate(const std::string& name, SpawnedObject::ObjectType type, float damage,
                             bool withEnemy = true) {
    GameObject* t = engine.CreateTemplate(name);
    if (withEnemy) {
      auto* e = t->AddComponent<EnemyEntity>();
      e->_entityType = Entity::EntityType::Enemy;
      e->_subClass = EnemyEntity::SubClass::Environment;
      e->_entityStats.push_back(EntityStat{});
    }
    auto* s = t->AddComponent<SpawnedObject>();
    s->_ObjectType = type;
    s->_damageCaused = damage;
    auto* c = t->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = glm::vec3(0.3f, 0.3f, 0.3f);
    return t;
  }
  /// A shield template: a bubble object (its own behaviour is not needed by the ship core).
  GameObject* ShieldTemplate(const std::string& name) {
    GameObject* t = engine.CreateTemplate(name);
    engine.CreateTemplate("Rim", &t->GetTransform());
    return t;
  }
  /// A copy of a template at `pos`, facing +z.
  GameObject* Place(GameObject* tpl, glm::vec3 pos = glm::vec3(0.0f)) {
    return engine.Instantiate(tpl, pos, glm::quat(1, 0, 0, 0));
  }
  /// The component T of a placed copy.
  template <class T>
  T* PlaceAs(GameObject* tpl, glm::vec3 pos = glm::vec3(0.0f)) {
    return Place(tpl, pos)->GetComponent<T>();
  }
  /// Live ShootObjects in the scene.
  std::vector<ShootObject*> Shots() const {
    std::vector<ShootObject*> out;
    engine.FindObjectsOfType<ShootObject>(out);
    return out;
  }

  Engine engine;
  Input* input = nullptr;
  AudioSystem* audio = nullptr;
  GameControl* control = nullptr;
  ScoreManager* score = nullptr;
  PerkManager* perks = nullptr;
  AudioManager* audioManager = nullptr;
};

}  // namespace starvane::testing
