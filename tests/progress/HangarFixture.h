/*
 * Builds an engine with a hangar and a game scene in code, so tests can drive the real components
 * frame by frame. Start makes the engine, BuildTemplates fills its template library, and loading
 * the hangar runs PopulateHangar, which hands those templates to the holders, managers and camera.
 * Launch then carries the fitted ship into the game scene. The engine and its objects are replaced
 * by each Start, while the save directory stays, so whatever survives a second Start has come from
 * the files.
 */
#pragma once
// A hangar and a game scene in miniature: two ships with primary, secondary and shield mounts, a
// catalogue of items in the template library, the holders, the unlock and loadout components, the
// hangar camera with lock markers, and a game scene with a ship loader.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/CameraMenu.h"
#include "flow/GameControl.h"
#include "flow/LockVisuals.h"
#include "flow/ShipLoader.h"
#include "input/ControlManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "progress/ActivatedObjects.h"
#include "progress/LoadoutData.h"
#include "progress/ObjectData.h"
#include "progress/ProgressTestUtil.h"
#include "progress/ResourceData.h"
#include "progress/UnlockManager.h"
#include "progress/Unlockable.h"
#include "ships/FriendlyEntity.h"
#include "ships/Shield.h"
#include "ships/Weapon.h"

namespace starvane::test {

// GoogleTest makes a new fixture object for each test, so saves never pass from one test to the
// next. SetUp has already called Start when the test body runs; a body that sets beforeLoad must
// call Start again for it to take effect.
class HangarFixture : public ::testing::Test {
 protected:
  using Type = Unlockable::UnlockType;

  void SetUp() override { Start(); }
  void TearDown() override { engine.reset(); }

  // A program start on the same data directory.
  void Start() {
    // The old engine goes first because a plain assignment would build the new one while the old
    // one still existed, and components of both would share the static instance and control
    // holders.
    engine.reset();
    EngineConfig config;
    config.dataDir = dir.Path();
    engine = std::make_unique<Engine>(config);
    engine->AddSystem(std::make_unique<Input>());
    BuildTemplates();
    // The callback reads alpha, beta and items when the scene is populated, so BuildTemplates has
    // to run before the scene loads.
    engine->RegisterScene("Hangar", 0, [this](SceneSetup& s) { s.Populate([this] { PopulateHangar(); }); });
    engine->RegisterScene("Game-Lanes", 1, [this](SceneSetup& s) {
      s.Populate([this] { loader = engine->CreateObject("ShipLoader")->AddComponent<ShipLoader>(); });
    });
    // At this point templates and scenes exist but no hangar component does, which makes it the
    // place to alter a template or put down a save file.
    if (beforeLoad) beforeLoad();
    engine->LoadScene("Hangar");
    Frames(2);
  }

  // Engine time moves only through these calls, in steps of 1/60 second, so Frames(30) is half a
  // second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(1.0 / 60);
  }

  // Makes a catalogue item on a new template, or on an existing object when one is passed as the
  // last argument. A weapon passed in must already carry a Weapon component. The order of calls
  // becomes the order of the unlock manager's list.
  GameObject* Item(const char* name, const char* key, Type type, int cost, std::vector<FriendlyEntity*> ships,
                   GameObject* weapon = nullptr, GameObject* on = nullptr) {
    GameObject* go = on ? on : engine->CreateTemplate(name);
    Unlockable* u = go->AddComponent<Unlockable>();
    u->_displayName = name;
    u->_unlockKey = key;
    u->_unlockType = type;
    u->_cost = cost;
    u->_lockedVisuals = marker;
    for (FriendlyEntity* s : ships) u->_compatibleShips.emplace_back(s);
    if (weapon) u->_linkedWeaponObj = weapon->GetComponent<Weapon>();
    items.emplace_back(go);
    return go;
  }

  GameObject* WeaponTemplate(const char* name, Weapon::WeaponType type) {
    GameObject* go = engine->CreateTemplate(name);
    go->AddComponent<Weapon>()->_weaponType = type;
    return go;
  }

  // Reads stockGun and stockLance, so both must be made before any ship.
  FriendlyEntity* Ship(const char* name) {
    GameObject* go = engine->CreateTemplate(name);
    FriendlyEntity* f = go->AddComponent<FriendlyEntity>();
    f->_entityName = name;
    f->_entityStats = {EntityStat{}};
    // Gives each ship two primary mounts, at x = -0.1 and x = 0.1, which tests address as indexes
    // 0 and 1. The same objects serve as barrels and as mounts.
    for (float x : {-0.1f, 0.1f}) {
      GameObject* barrel = engine->CreateTemplate("Barrel", &go->GetTransform());
      barrel->GetTransform().SetLocalPosition({x, 0, 0.2f});
      f->_barrelObjs.emplace_back(barrel);
      f->_primaryWeaponTransforms.emplace_back(barrel);
    }
    GameObject* special = engine->CreateTemplate("SpecialBarrel", &go->GetTransform());
    f->_specialBarrelObjs.emplace_back(special);
    f->_secondaryWeaponTransforms.emplace_back(special);
    f->_shieldTransform = engine->CreateTemplate("ShieldMount", &go->GetTransform());
    // The template's own loadout, kept where the active loadout has no item.
    f->_weaponObj = stockGun;
    f->_specialWeaponObj = stockLance;
    return f;
  }

  // The item and the shield sit on one object, unlike guns, whose item links to a separate weapon
  // template. Both ships are listed as compatible, so they must exist by now.
  GameObject* ShieldItem(const char* name, const char* key, Shield::ShieldType type, float value) {
    GameObject* go = Item(name, key, Type::Shield, 10, {alpha, beta});
    Shield* s = go->AddComponent<Shield>();
    s->_shieldType = type;
    s->_defaultShield = value;
    s->_shieldRegenRate = 2;
    s->_shieldRegenInterval = 3;
    return go;
  }

  // The order matters: Item copies the marker, Ship copies the stock weapons, and the items list
  // the ships they fit. The old entries are dropped first because they refer to the previous
  // engine's objects.
  void BuildTemplates() {
    items.clear();
    marker = engine->CreateTemplate("Lock");
    marker->AddComponent<LockVisuals>();
    stockGun = WeaponTemplate("Stock Gun", Weapon::WeaponType::Standard);
    stockLance = WeaponTemplate("Stock Lance", Weapon::WeaponType::Special);
    alpha = Ship("Alpha");
    beta = Ship("Beta");
    gun1 = WeaponTemplate("Gun1", Weapon::WeaponType::Standard);
    gun2 = WeaponTemplate("Gun2", Weapon::WeaponType::Standard);
    lance = WeaponTemplate("Lance", Weapon::WeaponType::Special);
    // A ship's own item sits on the ship, as GetSelectedShip hands it to the unlock.
    alphaItem = Item("Alpha", "alpha", Type::Ship, 0, {}, nullptr, alpha->GetGameObject());
    // Alpha and gun1 are the two items flagged as always unlocked.
    alphaItem->GetComponent<Unlockable>()->_alwaysUnlocked = true;
    betaItem = Item("Beta", "beta", Type::Ship, 100, {}, nullptr, beta->GetGameObject());
    gun1Item = Item("Gun1 Model", "gun1", Type::Primary, 20, {alpha, beta}, gun1.Get());
    gun1Item->GetComponent<Unlockable>()->_alwaysUnlocked = true;
    // The one item that fits Alpha but not Beta; the test for an unfitting stored key depends on
    // it.
    gun2Item = Item("Gun2 Model", "gun2", Type::Primary, 30, {alpha}, gun2.Get());
    lanceItem = Item("Lance Model", "lance", Type::Secondary, 40, {alpha, beta}, lance.Get());
    // Shares key and weapon with lanceItem but is another object, which lets tests tell a match by
    // key from a match by item. It comes second, so a search by key meets lanceItem first.
    lanceTwin = Item("Lance Twin", "lance", Type::Secondary, 40, {alpha, beta}, lance.Get());
    shieldItem = ShieldItem("Regen Shield", "regen", Shield::ShieldType::Regenerative, 25);
    darkItem = ShieldItem("Dark Shield", "dark", Shield::ShieldType::Dark, 45);
  }

  void PopulateHangar() {
    Engine& e = *engine;
    GameControl* gc = e.CreateObject("GameControl")->AddComponent<GameControl>();
    gc->_unlockedShips = {alpha, beta};
    gc->_gameType = GameControl::GameType::Menu;
    e.CreateObject("ResourceData")->AddComponent<ResourceData>();
    e.CreateObject("ObjectData")->AddComponent<ObjectData>();
    e.CreateObject("LoadoutData")->AddComponent<LoadoutData>();
    e.CreateObject("ControlManager")->AddComponent<ControlManager>();
    UnlockManager* um = e.CreateObject("UnlockManager")->AddComponent<UnlockManager>();
    for (const Ref<GameObject>& item : items) um->_unlockables.emplace_back(item->GetComponent<Unlockable>());
    e.CreateObject("ActivatedObjects")->AddComponent<ActivatedObjects>();
    positions.clear();
    GameObject* cam = e.CreateObject("Camera");
    // The camera object stays inactive until its ship positions and its own place are set, so the
    // component does not go to work on an empty list.
    cam->SetActive(false);
    camera = cam->AddComponent<CameraMenu>();
    // Alpha stands at x = 0 and Beta at x = 4, in the same order as _unlockedShips, so list and
    // positions agree on which ship an index means.
    for (int i = 0; i < 2; ++i) {
      FriendlyEntity* tpl = i == 0 ? alpha : beta;
      GameObject* shown =
          e.Instantiate(tpl->GetGameObject(), glm::vec3(4.0f * static_cast<float>(i), 0, 0), glm::quat(1, 0, 0, 0));
      positions.emplace_back(shown);
      camera->_cameraShipPositions.emplace_back(shown);
    }
    cam->GetTransform().SetPosition({0, 1, -3});
    cam->SetActive(true);
  }

  // From the hangar into the game scene as the launch screens do.
  void Launch() {
    // The check reads the items mounted in the hangar, so it has to come before the scene is
    // switched.
    GameControl::_instance.Value()->SetChosenGameShip();
    ActivatedObjects::instance.Value()->PreGameStartCheck();
    GameStateManager::GameState = GameState::Intro;
    engine->LoadScene("Game-Lanes");
    Frames(2);  // the switch, then the ship's first frame
  }

  int Balance() { return ResourceData::control.Value()->GetResourceValue(); }
  void SetBalance(int v) { ResourceData::control.Value()->SetResourceValue(v); }
  FriendlyEntity* Selected() { return GameControl::_instance.Value()->_selectedShip.Get(); }
  Unlockable* U(GameObject* go) { return go->GetComponent<Unlockable>(); }
  // Reads the saved file. A null entry or name becomes "<null>" instead of being skipped, so the
  // result keeps one element per stored entry.
  std::vector<std::string> UnlockedKeys() {
    std::vector<std::string> out;
    for (const auto& o : DecodeFile<SaveList<UnlockableObject>>(dir.File("sv-unlocked.dat")).items)
      out.push_back(o && o->_name ? *o->_name : "<null>");
    return out;
  }

  // Declared before the engine and therefore destroyed after it, so the directory outlives
  // whatever uses it.
  TempDir dir{"hangar"};
  std::unique_ptr<Engine> engine;
  std::function<void()> beforeLoad;
  Ref<GameObject> marker, stockGun, stockLance, gun1, gun2, lance;
  // These plain pointers refer to objects of the current engine. Each Start assigns them anew, so
  // a copy taken earlier must not be used afterwards.
  FriendlyEntity* alpha = nullptr;
  FriendlyEntity* beta = nullptr;
  GameObject *alphaItem = nullptr, *betaItem = nullptr, *gun1Item = nullptr, *gun2Item = nullptr;
  GameObject *lanceItem = nullptr, *lanceTwin = nullptr, *shieldItem = nullptr, *darkItem = nullptr;
  std::vector<Ref<GameObject>> items;
  std::vector<Ref<GameObject>> positions;
  Ref<CameraMenu> camera;
  Ref<ShipLoader> loader;
};

}  // namespace starvane::test
