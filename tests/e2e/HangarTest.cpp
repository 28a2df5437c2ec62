// The real hangar scene end to end: what a first start writes, the showcase ships and their lock
// markers, the catalogue, an unlock with exactly enough dark matter, a loadout change that survives
// a restart of the program, and a run launched from the hangar whose ship carries that loadout.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/Scenes.h"
#include "e2e/LaneRun.h"
#include "flow/CameraMenu.h"
#include "flow/LockVisuals.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/UISystem.h"
#include "progress/ActivatedObjects.h"
#include "progress/LoadoutData.h"
#include "progress/ObjectData.h"
#include "progress/ProgressTestUtil.h"
#include "progress/ResourceData.h"
#include "progress/UnlockManager.h"
#include "progress/Unlockable.h"
#include "ships/Weapon.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

using Type = Unlockable::UnlockType;

// One program start on a data directory kept across starts.
class Program {
 public:
  // Tests share one directory between two Programs and let the first go out of scope before
  // building the second, so the later start has the files of the earlier one to work from. The
  // seed is the same for each start.
  explicit Program(const std::string& dir, const char* scene = "Hangar", const std::string& ship = {}) {
    EngineConfig c;
    c.seed = 7;
    c.dataDir = dir;
    engine = std::make_unique<Engine>(c);
    engine->AddSystem(std::make_unique<Input>());
    engine->AddSystem(std::make_unique<UISystem>());
    engine->AddSystem(CreateHeadlessAudioSystem());
    engine->AddSystem(std::make_unique<PhysicsWorld>());
    content::RegisterScenes(*engine);
    // The request is filed before the scene loads, so a game scene opened directly can find the
    // ship it was asked for. Hangar starts leave the name empty.
    content::RunRequest r;
    r.ship = ship;
    content::RequestRun(r);
    engine->LoadScene(scene);
    // Two frames have run before the constructor returns, so a test never looks at a scene that
    // was only just loaded.
    Frames(2);
  }
  // Steps are a fixed 1/60 s, so waits are counted in game time and not in real time: 600 frames
  // are ten seconds of play.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(1.0 / 60);
  }
  // The engine ends with its Program. Raw pointers taken from a scene must not be used after that
  // scope closes.
  std::unique_ptr<Engine> engine;
};

// These helpers read global instances and take no Program, so call them only while one is alive.
CameraMenu* Camera() { return CameraMenu::instance; }
UnlockManager* Unlocks() { return UnlockManager::instance; }
FriendlyEntity* Selected() { return GameControl::_instance.Value()->_selectedShip.Get(); }

// The catalogue item of a kind and display name.
GameObject* ItemNamed(Type type, const std::string& name) {
  // Both kind and name must match, and the first match wins. With no match the result is null, so
  // check it before use.
  for (const Ref<Unlockable>& u : Unlocks()->_unlockables)
    if (u->_unlockType == type && u->_displayName == name) return u->GetGameObject();
  return nullptr;
}

// Moves only to the right, so a ship left of the current one is not reached. The check for the
// last position ends the loop when the name is not in the row, and the assertion then reports it.
// The function returns void because ASSERT macros need that.
void MoveTo(const std::string& ship) {
  while (Selected()->_entityName != ship && !Camera()->CameraIsRight()) Camera()->MoveCamera(Direction::Right);
  ASSERT_EQ(Selected()->_entityName, ship);
}

TEST(HangarTest, FirstStartShowsFiveShipsMarksTheLockedOnesAndWritesTheStarterItemsOnce) {
  ScratchDir dir("hangar");
  std::vector<std::string> firstKeys;
  {
    Program p(dir.Path());
    EXPECT_EQ(p.engine->ActiveScene().Name(), "Hangar");
    EXPECT_EQ(p.engine->ActiveScene().BuildIndex(), 0);
    const auto& positions = Camera()->_cameraShipPositions;
    ASSERT_GE(positions.size(), 5u);
    int bonus = 0, locked = 0;
    // Starts far below any real position so that the first ship passes. The comparison is strict,
    // so two ships at the same x fail as well.
    float lastX = -1e9f;
    for (const Ref<GameObject>& pos : positions) {
      const Unlockable* u = pos->GetComponent<Unlockable>();
      ASSERT_NE(pos->GetComponent<FriendlyEntity>(), nullptr);
      ASSERT_NE(u, nullptr);
      EXPECT_GT(pos->GetTransform().Position().x, lastX) << "left to right";
      lastX = pos->GetTransform().Position().x;
      if (u->_unlockType == Type::BonusShip) ++bonus;
      // The intro hides the row of ships until the player enters the hangar.
      const bool marked = pos->GetComponentInChildren<LockVisuals>(true) != nullptr;
      // Checked both ways: a locked ship without a marker fails, and so does an unlocked ship with
      // one.
      EXPECT_EQ(marked, !ObjectData::control.Value()->GetUnlockedObject(u->_unlockKey)) << u->_displayName;
      locked += marked;
    }
    EXPECT_GE(bonus, 1);
    EXPECT_GE(locked, 2);
    EXPECT_EQ(Selected(), positions.front()->GetComponent<FriendlyEntity>()) << "the camera starts at the first ship";
    // The file is read while the program is still running, so the starter items must be written
    // during the start and not at shutdown.
    for (const auto& o : test::DecodeFile<SaveList<UnlockableObject>>(dir.Path() + "/sv-unlocked.dat").items)
      firstKeys.push_back(*o->_name);
    // The loadout holder's default: the starter ship with its starter items, in the stored classes.
    const auto loadouts = test::DecodeFile<SaveList<ShipLoadout>>(dir.Path() + "/sv-loadout.dat");
    ASSERT_EQ(loadouts.items.size(), 1u);
    EXPECT_EQ(*loadouts.items[0],
              (ShipLoadout{"Vanguard", "primary.pulse-cannon", "secondary.arc-beam", "shield.standard-bubble"}));
  }
  // Every always-unlocked item and every bonus ship, once each.
  std::set<std::string> expected;
  {
    Program p(dir.Path());
    // The expected keys come from the catalogue's own flags, so a new starter item needs no change
    // here.
    for (const Ref<Unlockable>& u : Unlocks()->_unlockables)
      if (u->_alwaysUnlocked || u->_unlockType == Type::BonusShip) expected.insert(u->_unlockKey);
    std::vector<std::string> again;
    for (const auto& o : test::DecodeFile<SaveList<UnlockableObject>>(dir.Path() + "/sv-unlocked.dat").items)
      again.push_back(*o->_name);
    // Compares lists and not sets, so a changed order or a repeated key fails too.
    EXPECT_EQ(again, firstKeys) << "a second start adds nothing";
  }
  EXPECT_EQ(std::set<std::string>(firstKeys.begin(), firstKeys.end()), expected);
  // The set comparison alone would hide a key stored twice: A, A, B gives a set of two, but the
  // list has three entries.
  EXPECT_EQ(firstKeys.size(), expected.size());
}

TEST(HangarTest, TheCatalogueListsEveryWeaponAndShieldWithWhatTheScreensShow) {
  ScratchDir dir("hangar");
  Program p(dir.Path());
  // Indexed by the numeric value of the kind, so a kind with a value of 5 or more needs a longer
  // array.
  int counts[5] = {};
  std::set<std::pair<int, std::string>> keys;
  bool starterShip = false;
  for (const Ref<Unlockable>& ref : Unlocks()->_unlockables) {
    const Unlockable& u = *ref;
    SCOPED_TRACE(u._unlockKey);
    ++counts[static_cast<int>(u._unlockType)];
    // The kind is part of the entry, so the same key may appear under two kinds but not twice
    // under one.
    EXPECT_TRUE(keys.insert({static_cast<int>(u._unlockType), u._unlockKey}).second) << "one item per key and kind";
    EXPECT_FALSE(u._displayName.empty());
    EXPECT_FALSE(u._icon.empty());
    EXPECT_FALSE(u._description.empty());
    EXPECT_FALSE(u._stats1.empty() || u._stats2.empty() || u._stats3.empty());
    EXPECT_TRUE(u._lockedVisuals);
    // Holds in both directions: a free item with a price fails, and so does an item that must be
    // bought but costs 0.
    EXPECT_EQ(u._cost > 0, !u._alwaysUnlocked && u._unlockType != Type::BonusShip);
    if (u._unlockType == Type::Ship && u._alwaysUnlocked) starterShip = true;
    if (u._unlockType == Type::Primary || u._unlockType == Type::Secondary) {
      ASSERT_TRUE(u._linkedWeaponObj);
      EXPECT_EQ(u._linkedWeaponObj->_weaponType,
                u._unlockType == Type::Primary ? Weapon::WeaponType::Standard : Weapon::WeaponType::Special);
    }
    // Relies on the order of the enum: kinds before Ship must name the ships they fit, while Ship
    // and the kinds after it must name none.
    EXPECT_EQ(u._compatibleShips.empty(), u._unlockType >= Type::Ship);
  }
  // Exact counts, so adding an item to one of these three kinds means changing its number here.
  EXPECT_EQ(counts[0], 5);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[2], 5);
  EXPECT_TRUE(starterShip);
}

TEST(HangarTest, EveryItemHasItsOwnIconInTheSpriteLibrary) {
  ScratchDir dir("hangar");
  Program p(dir.Path());
  std::set<std::size_t> distinct;  // picture hashes
  for (const Ref<Unlockable>& u : Unlocks()->_unlockables) {
    SCOPED_TRACE(u->_unlockKey);
    const Sprite* icon = SpriteLibrary::Find(u->_icon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, icon->height);
    EXPECT_GE(icon->width, 64);
    int opaque = 0, clear = 0;
    // Reads the fourth byte of each four-byte pixel as its opacity. Values from 1 to 200 count as
    // neither opaque nor clear, so soft edges do not matter. A 64 by 64 icon has an area of 4096
    // and needs more than 204 opaque and more than 409 clear pixels.
    for (std::size_t i = 3; i < icon->pixels.size(); i += 4) {
      opaque += icon->pixels[i] > 200;
      clear += icon->pixels[i] == 0;
    }
    const int area = icon->width * icon->height;
    EXPECT_GT(opaque, area / 20) << "a glyph, not an empty square";
    EXPECT_GT(clear, area / 10) << "a glyph, not a filled square";
    // Hashes the raw pixel bytes, so two items with different icon names but the same picture
    // still collapse into one entry and make the set smaller than the catalogue.
    distinct.insert(std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(icon->pixels.data()), icon->pixels.size())));
  }
  EXPECT_EQ(distinct.size(), Unlocks()->_unlockables.size()) << "no two items share a picture";
}

TEST(HangarTest, ExactlyEnoughDarkMatterUnlocksAShipAndRemovesItsMarker) {
  ScratchDir dir("hangar");
  Program p(dir.Path());
  MoveTo("Wraith");
  GameObject* ship = GameControl::_instance.Value()->GetSelectedShip();
  ASSERT_NE(ship, nullptr);
  const int price = ship->GetComponent<Unlockable>()->_cost;
  // One below the price must be refused. The balance is then set again, so the second attempt
  // starts from the exact price whatever the first one did.
  ResourceData::control.Value()->SetResourceValue(price - 1);
  EXPECT_FALSE(Unlocks()->UnlockObject(ship));
  ResourceData::control.Value()->SetResourceValue(price);
  EXPECT_TRUE(Unlocks()->UnlockObject(ship));
  EXPECT_EQ(ResourceData::control.Value()->GetResourceValue(), 0);
  EXPECT_TRUE(Unlocks()->GetSelectedShipUnlockStatus());
  // The scene gets one frame to act on the unlock before the marker is looked for.
  p.Frames(1);
  EXPECT_EQ(Selected()->GetGameObject()->GetComponentInChildren<LockVisuals>(), nullptr);
}

TEST(HangarTest, ALoadoutChangeSurvivesARestartAndTheRunLaunchedFromTheHangarFliesIt) {
  ScratchDir dir("hangar");
  {
    Program p(dir.Path());
    ResourceData::control.Value()->SetResourceValue(5000);
    GameObject* scatter = ItemNamed(Type::Primary, "Scatter Blaster");
    GameObject* regen = ItemNamed(Type::Shield, "Regen Halo");
    ASSERT_TRUE(scatter && regen);
    ASSERT_TRUE(Unlocks()->UnlockObject(scatter));
    ASSERT_TRUE(Unlocks()->UnlockObject(regen));
    // Activation takes only the item and no ship. Nothing has moved the camera, so the first ship
    // is still selected here.
    ActivatedObjects::instance.Value()->ActivateObject(scatter);
    ActivatedObjects::instance.Value()->ActivateObject(regen);
  }
  // The first program is gone by now, so the loadout checked below has to come from the stored
  // files.
  Program p(dir.Path());
  EXPECT_EQ(Selected()->_entityName, "Vanguard");
  ActivatedObjects* active = ActivatedObjects::instance;
  ASSERT_TRUE(active->_primaryWeapon && active->_defence);
  EXPECT_EQ(active->_primaryWeapon->_displayName, "Scatter Blaster");
  EXPECT_EQ(active->_defence->_displayName, "Regen Halo");
  EXPECT_EQ(active->_secondaryWeapon->_displayName, "Arc Beam") << "the starter secondary is kept";

  // Launch as the ship detail and level selection do.
  GameControl* gc = GameControl::_instance;
  gc->SetChosenGameShip();
  active->PreGameStartCheck();
  // SetDistance takes no arguments, so the level is set before it is called.
  gc->gameLevel = 1;
  gc->SetDistance();
  gc->_gameType = GameControl::GameType::Highway;
  GameControl::PlayGame(GameControl::GameType::Highway);
  // Stops as soon as the scene changes and gives up after 600 frames. The assertion that follows
  // tells an arrival from a timeout.
  for (int i = 0; i < 600 && p.engine->ActiveScene().Name() != "Game-Lanes"; ++i) p.Frames(1);
  ASSERT_EQ(p.engine->ActiveScene().Name(), "Game-Lanes");
  p.Frames(2);
  FriendlyEntity* ship = gc->_inGameShip.Get();
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->_entityName, "Vanguard");
  std::vector<Weapon*> weapons;
  ship->_barrelObjs[0]->GetComponentsInChildren<Weapon>(weapons);
  // Exactly one weapon means that the chosen one replaced the starter weapon and was not fitted
  // beside it.
  ASSERT_EQ(weapons.size(), 1u);
  EXPECT_EQ(weapons[0]->GetGameObject()->Name(), "Scatter Blaster");
  EXPECT_EQ(weapons[0]->_bulletsToShoot, 3);
  EXPECT_EQ(ship->_shieldObj->Name(), "Regen Halo");
  EXPECT_GT(ship->_shieldRegenRate, 0.0f);
}

TEST(HangarTest, AGameSceneEnteredDirectlyFliesTheAskedForShipWithItsStoredLoadout) {
  ScratchDir dir("hangar");
  {
    Program p(dir.Path());
    ResourceData::control.Value()->SetResourceValue(20000);
    // The ship must be selected first, because both the unlock and the activation below work on
    // the current selection.
    MoveTo("Bulwark");
    ASSERT_TRUE(Unlocks()->UnlockObject(GameControl::_instance.Value()->GetSelectedShip()));
    GameObject* mortar = ItemNamed(Type::Primary, "Nova Mortar");
    ASSERT_TRUE(Unlocks()->UnlockObject(mortar));
    ActivatedObjects::instance.Value()->ActivateObject(mortar);
  }
  // Skips the hangar: the ship's name travels in the run request, and its weapon has to come from
  // the loadout stored by the first program.
  Program p(dir.Path(), "Game-Lanes", "Bulwark");
  FriendlyEntity* ship = GameControl::_instance.Value()->_inGameShip.Get();
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->_entityName, "Bulwark");
  std::vector<Weapon*> weapons;
  ship->_barrelObjs[0]->GetComponentsInChildren<Weapon>(weapons);
  ASSERT_EQ(weapons.size(), 1u);
  EXPECT_EQ(weapons[0]->GetGameObject()->Name(), "Nova Mortar");
}

}  // namespace
