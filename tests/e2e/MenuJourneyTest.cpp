// From the program's start to a run and back, through the real scenes with real taps: the intro,
// the hangar, unlocking a ship with dark matter, fitting a weapon, choosing the ship, Highway level
// 1 won by the bot, the victory screen, the menu again without the intro, Invaders refused without
// a weapon and accepted with one, and the level selection listing the won level with its score.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "e2e/LaneRun.h"
#include "e2e/MenuSession.h"
#include "flow/CameraMenu.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "progress/ActivatedObjects.h"
#include "progress/HighwayLevelData.h"
#include "progress/LoadoutData.h"
#include "progress/ResourceData.h"
#include "progress/Unlockable.h"
#include "ships/FriendlyEntity.h"
#include "ships/Weapon.h"
#include "tools/Autoplay.h"
#include "ui/UI.h"
#include "ui/UIGameSelectionLevels.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipUnlockButton.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

class MenuJourney : public MenuSession {
 public:
  MenuJourney() : MenuSession(3) { Frames(2); }

  static std::vector<std::string> Screens() { return UI::VisibleScreens(); }
  static bool Has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  static FriendlyEntity* Selected() { return GameControl::_instance.Value()->_selectedShip.Get(); }
  // The live tiles of the item list, in order.
  static std::vector<UIShipUnlockButton*> Tiles() {
    std::vector<UIShipUnlockButton*> all, live;
    if (GameObject* go = UIQuery::Find("MenuCanvas/Hangar/ItemList/List/Content")) go->GetComponentsInChildren(all);
    for (UIShipUnlockButton* b : all)
      if (!b->GetGameObject()->IsDestroying()) live.push_back(b);
    return live;
  }
  // Taps the tile through the pointer, after scrolling it into the list's view if it must.
  bool TapTile(UIShipUnlockButton* tile) {
    const UIRect& r = tile->GetComponent<RectTransform>()->ScreenRect();
    ScriptedInput::Tap(r.Center());
    Frames(3);
    return Shown("MenuCanvas/Hangar/ItemDetail");
  }
};

const std::string kDetail = "MenuCanvas/Hangar/ShipDetail";

TEST(MenuJourneyTest, FromTheIntroToAWonHighwayRunAndBackToTheLevelSelection) {
  MenuJourney j;
  ASSERT_TRUE(j.RunUntil([&] { return j.Scene() == "Hangar"; }, 10)) << "the program opens on the menu scene";
  j.Frames(2);
  EXPECT_TRUE(MenuJourney::Has(MenuJourney::Screens(), "UIIntroMenu"));
  EXPECT_FALSE(MenuJourney::Shown("MenuCanvas/Hangar"));

  // Into the hangar through the fade.
  ASSERT_TRUE(j.Tap("MenuCanvas/Intro/Enter"));
  j.Seconds(1.2);
  // A first start offers the tutorial over the hangar.
  ASSERT_TRUE(j.Tap("DialogCanvas/TutorialPrompt/Card/Close"));
  ASSERT_TRUE(MenuJourney::Shown(kDetail));
  EXPECT_FALSE(MenuJourney::Shown("MenuCanvas/Intro"));
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Menu);

  // To the first locked ship; unlock it with enough dark matter.
  ResourceData::control.Value()->SetResourceValue(100000);
  for (int i = 0; i < 8 && MenuJourney::Label(kDetail + "/Select").rfind("Unlock: ", 0) != 0; ++i) {
    ASSERT_TRUE(j.Tap("MenuCanvas/Hangar/Overlay/RightArrow/Button")) << "there is a locked ship to the right";
    j.Seconds(0.6);
  }
  const std::string price = MenuJourney::Label(kDetail + "/Select");
  ASSERT_EQ(price.rfind("Unlock: ", 0), 0u) << price;
  const int cost = std::stoi(price.substr(8));
  const std::string shipName = MenuJourney::Selected()->_entityName;
  EXPECT_EQ(MenuJourney::Label(kDetail + "/Name"), shipName);
  ASSERT_TRUE(j.Tap(kDetail + "/Select"));
  EXPECT_EQ(ResourceData::control.Value()->GetResourceValue(), 100000 - cost);
  EXPECT_EQ(MenuJourney::Label(kDetail + "/Select"), "Select");
  EXPECT_EQ(MenuJourney::Label("MenuCanvas/Hangar/Overlay/TopBar/Balance"), std::to_string(100000 - cost));

  // Fit a primary weapon that is not on the ship yet: unlock it if it must be, then activate it.
  ASSERT_TRUE(j.Tap("MenuCanvas/Hangar/Slots/Primary"));
  std::vector<UIShipUnlockButton*> tiles = MenuJourney::Tiles();
  ASSERT_FALSE(tiles.empty());
  UIShipUnlockButton* pick = nullptr;
  for (UIShipUnlockButton* t : tiles)
    if (!t->_selectedObj->IsActiveSelf()) pick = pick ? pick : t;
  ASSERT_NE(pick, nullptr) << "a weapon the ship does not carry";
  const Ref<GameObject> weapon = pick->_unlockableObj;
  ASSERT_TRUE(j.TapTile(pick));
  if (MenuJourney::Label("MenuCanvas/Hangar/ItemDetail/Unlock").rfind("Unlock: ", 0) == 0) {
    ASSERT_TRUE(j.Tap("MenuCanvas/Hangar/ItemDetail/Unlock"));
  }
  ASSERT_EQ(MenuJourney::Label("MenuCanvas/Hangar/ItemDetail/Unlock"), "Activate");
  ASSERT_TRUE(j.Tap("MenuCanvas/Hangar/ItemDetail/Unlock"));
  EXPECT_TRUE(MenuJourney::Shown("MenuCanvas/Hangar/ItemDetail/Fitted"));
  EXPECT_EQ(ActivatedObjects::instance.Value()->_primaryWeapon.Get(), weapon->GetComponent<Unlockable>());
  // The first primary weapon fitted in the menu brings its first-time panel; OK puts it away.
  ASSERT_TRUE(MenuJourney::Shown("DialogCanvas/TutorialPrimary"));
  ASSERT_TRUE(j.Tap("DialogCanvas/TutorialPrimary/Card/OK"));
  EXPECT_FALSE(MenuJourney::Shown("DialogCanvas/TutorialBlackout"));

  // Back to the ship, choose it, and launch into the game selection.
  ASSERT_TRUE(j.Tap("MenuCanvas/Hangar/ItemDetail/Return"));
  ASSERT_TRUE(j.Tap("MenuCanvas/Hangar/ItemList/Return"));
  ASSERT_TRUE(j.Tap(kDetail + "/Select"));
  EXPECT_EQ(GameControl::_instance.Value()->_chosenGameShip, shipName);
  ASSERT_TRUE(j.Tap(kDetail + "/Select/Play"));
  ASSERT_TRUE(MenuJourney::Shown("MenuCanvas/GameSelection"));

  // Highway, level 1: the only level on a fresh start.
  ASSERT_TRUE(j.Tap("MenuCanvas/GameSelection/Column/Highway"));
  ASSERT_TRUE(MenuJourney::Shown("MenuCanvas/LevelSelection"));
  j.Frames(1);
  EXPECT_EQ(MenuJourney::Label("MenuCanvas/LevelSelection/Column/List/Content/Level1/Level"), "1");
  ASSERT_TRUE(j.Tap("MenuCanvas/LevelSelection/Column/List/Content/Level1"));
  ASSERT_TRUE(j.RunUntil([&] { return j.Scene() == "Game-Lanes"; }, 10)) << "the level's scene loads";

  // The run: the chosen ship with the fitted weapon, flown by the bot to a win.
  ASSERT_TRUE(j.RunUntil([] { return GameControl::_instance.Value()->_inGameShip.Get() != nullptr; }, 5));
  j.Frames(2);  // the copy mounts its weapons in its first frame
  const FriendlyEntity* flown = GameControl::_instance.Value()->_inGameShip.Get();
  EXPECT_EQ(flown->_entityName, shipName);
  std::vector<Weapon*> guns;
  flown->_barrelObjs.at(0)->GetComponentsInChildren<Weapon>(guns);
  ASSERT_EQ(guns.size(), 1u);
  EXPECT_EQ(guns[0]->GetGameObject()->Name(),
            weapon->GetComponent<Unlockable>()->_linkedWeaponObj->GetGameObject()->Name())
      << "the run's ship carries the weapon fitted in the hangar";
  ASSERT_TRUE(j.RunUntil([] { return GameStateManager::GameState.Value() == GameState::Won; }, 600))
      << "the bot wins level 1";
  ASSERT_TRUE(j.RunUntil([] { return MenuJourney::Has(MenuJourney::Screens(), "UIWonGUI"); }, 5));

  // Victory, then the menu: straight into the hangar, no intro.
  ASSERT_TRUE(j.Tap("RunCanvas/WonScreen/Panel/Buttons/Menu"));
  ASSERT_TRUE(j.RunUntil([&] { return j.Scene() == "Hangar"; }, 5));
  j.Frames(2);
  EXPECT_FALSE(MenuJourney::Shown("MenuCanvas/Intro"));
  EXPECT_TRUE(MenuJourney::Shown("MenuCanvas/Hangar"));
  j.Seconds(0.5);

  // Invaders: refused for a ship without weapons, accepted with the fitted one.
  ActivatedObjects* active = ActivatedObjects::instance;
  // The camera starts at the first ship again: choose it and launch.
  if (!MenuJourney::Shown(kDetail + "/Select/Play")) {
    ASSERT_TRUE(j.Tap(kDetail + "/Select"));
  }
  ASSERT_TRUE(MenuJourney::Shown(kDetail + "/Select/Play"));
  ASSERT_TRUE(j.Tap(kDetail + "/Select/Play"));
  const Ref<Unlockable> primary = active->_primaryWeapon, secondary = active->_secondaryWeapon;
  active->_primaryWeapon = Ref<Unlockable>();
  active->_secondaryWeapon = Ref<Unlockable>();
  ASSERT_TRUE(j.Tap("MenuCanvas/GameSelection/Column/Invaders"));
  EXPECT_FALSE(MenuJourney::Shown("MenuCanvas/LevelSelection"));
  EXPECT_TRUE(MenuJourney::Shown("MenuCanvas/GameSelection/Column/WeaponRequired"));
  active->_primaryWeapon = primary;
  active->_secondaryWeapon = secondary;
  ASSERT_TRUE(j.Tap("MenuCanvas/GameSelection/Column/Invaders"));
  ASSERT_TRUE(MenuJourney::Shown("MenuCanvas/LevelSelection"));
  EXPECT_EQ(MenuJourney::Label("MenuCanvas/LevelSelection/Column/Title"), "Invaders");

  // The Highway list has the won level with its score, and the next one.
  ASSERT_TRUE(j.Tap("MenuCanvas/LevelSelection/Column/Return"));
  ASSERT_TRUE(j.Tap("MenuCanvas/GameSelection/Column/Highway"));
  j.Frames(1);
  std::vector<UIGameSelectionLevelsButton*> buttons;
  UIQuery::Find("MenuCanvas/LevelSelection/Column/List/Content")->GetComponentsInChildren(buttons);
  std::erase_if(buttons, [](const auto* b) { return b->GetGameObject()->IsDestroying(); });
  ASSERT_EQ(buttons.size(), 2u);
  const auto& record = HighwayLevelData::control.Value()->levelInfo.items.at(0);
  ASSERT_TRUE(record);
  EXPECT_EQ(buttons[0]->levelText->Value(), "1");
  EXPECT_GT(record->score, 0.0f);
  EXPECT_EQ(buttons[0]->score, record->score);
  EXPECT_EQ(buttons[1]->levelText->Value(), "2");
  EXPECT_EQ(buttons[1]->scoreText->Value(), "0");
}

}  // namespace

namespace {

// The first locked ship, refused, then bought with a promo code's dark matter: the refusal goes
// for good, the bought ship's slots and item list show the stock items it carries, the loadout
// file keeps them, the run flies them, and entering the hangar writes no loadout that did not
// change.
TEST(MenuJourneyTest, ABoughtShipShowsFliesAndStoresItsStockItemsAndNoRefusalOutlivesThePurchase) {
  MenuJourney j;
  int loadoutWrites = 0;
  auto counter = [&] { ++loadoutWrites; };
  LoadoutData::_LoadoutUpdated.Join(counter);
  ASSERT_TRUE(j.RunUntil([&] { return j.Scene() == "Hangar"; }, 10));
  j.Frames(2);
  ASSERT_TRUE(j.Tap("MenuCanvas/Intro/Enter"));
  j.Seconds(1.2);
  ASSERT_TRUE(j.Tap("DialogCanvas/TutorialPrompt/Card/Close"));
  EXPECT_EQ(loadoutWrites, 0) << "entering the hangar changes no loadout";

  // Too little dark matter for the first locked ship.
  ResourceData::control.Value()->SetResourceValue(0);
  for (int i = 0; i < 8 && MenuJourney::Label(kDetail + "/Select").rfind("Unlock: ", 0) != 0; ++i) {
    ASSERT_TRUE(j.Tap("MenuCanvas/Hangar/Overlay/RightArrow/Button"));
    j.Seconds(0.6);
  }
  FriendlyEntity* ship = MenuJourney::Selected();
  ASSERT_NE(ship, nullptr);
  const std::string shipName = ship->_entityName;
  const std::string refusal = kDetail + "/Refusal";
  const int cost = std::stoi(MenuJourney::Label(kDetail + "/Select").substr(8));
  ASSERT_TRUE(j.Tap(kDetail + "/Select"));
  ASSERT_TRUE(MenuJourney::Shown(refusal));
  EXPECT_EQ(MenuJourney::Label(refusal), "Not enough dark matter: " + std::to_string(cost) + " more needed");

  // The settings hide the panel while the line shows; then a promo code pays for the ship.
  ASSERT_TRUE(j.Tap("MenuCanvas/Hangar/Overlay/Home"));
  ASSERT_TRUE(j.Tap("DialogCanvas/Settings/Card/Promo"));
  ASSERT_TRUE(j.Tap("DialogCanvas/Promo/Card/Field"));
  ScriptedInput::Type("PILOT_500");
  j.Frames(2);
  ASSERT_TRUE(j.Tap("DialogCanvas/Promo/Card/Submit"));
  ASSERT_GE(ResourceData::control.Value()->GetResourceValue(), cost);
  ASSERT_TRUE(j.Tap("DialogCanvas/Promo/Card/Close"));
  ASSERT_TRUE(j.Tap("DialogCanvas/Settings/Card/Close"));
  ASSERT_TRUE(MenuJourney::Shown(kDetail));
  j.Seconds(3);
  auto refusalShown = [&] { return MenuJourney::Shown(refusal) && !MenuJourney::Label(refusal).empty(); };
  EXPECT_FALSE(refusalShown()) << "the refusal is gone after its panel came back";

  ASSERT_TRUE(j.Tap(kDetail + "/Select"));
  EXPECT_EQ(MenuJourney::Label(kDetail + "/Select"), "Select");
  EXPECT_FALSE(refusalShown()) << "nothing refused next to Select";

  // The slots show the ship's stock items, the same as it carries.
  const ActivatedObjects* active = ActivatedObjects::instance;
  const UILoadoutEntryButtons* slots = UILoadoutEntryButtons::instance;
  ASSERT_TRUE(active->_primaryWeapon && active->_secondaryWeapon && active->_defence);
  EXPECT_EQ(active->_primaryWeapon.Get(), ship->GetPrimaryWeaponUnlockable());
  EXPECT_EQ(active->_secondaryWeapon.Get(), ship->GetSecondaryWeaponUnlockable());
  EXPECT_EQ(active->_defence.Get(), ship->GetShieldUnlockable());
  EXPECT_EQ(slots->_primaryImage->Sprite(), active->_primaryWeapon->_icon);
  EXPECT_EQ(slots->_secondaryImage->Sprite(), active->_secondaryWeapon->_icon);
  EXPECT_EQ(slots->_defenceImage->Sprite(), active->_defence->_icon);
  const std::string primaryKey = active->_primaryWeapon->_unlockKey;
  const std::string secondaryKey = active->_secondaryWeapon->_unlockKey;
  const std::string defenceKey = active->_defence->_unlockKey;
  ASSERT_TRUE(j.Tap("MenuCanvas/Hangar/Slots/Primary"));
  int marked = 0;
  for (UIShipUnlockButton* t : MenuJourney::Tiles()) {
    const bool fitted = t->_selectedObj->IsActiveSelf();
    marked += fitted;
    EXPECT_EQ(fitted, t->Item() == active->_primaryWeapon.Get()) << t->_objName;
  }
  EXPECT_EQ(marked, 1) << "the item list marks the fitted primary";
  ASSERT_TRUE(j.Tap("MenuCanvas/Hangar/ItemList/Return"));

  // Stored: one record with the three keys, written once.
  const LoadoutData* loadouts = LoadoutData::control;
  int records = 0;
  for (const auto& r : loadouts->_shipLoadoutObjects.items)
    if (r && r->_shipName == ship->_entityName) {
      ++records;
      EXPECT_EQ(r->_primary.value_or(""), primaryKey);
      EXPECT_EQ(r->_secondary.value_or(""), secondaryKey);
      EXPECT_EQ(r->_defence.value_or(""), defenceKey);
    }
  EXPECT_EQ(records, 1);
  EXPECT_EQ(loadoutWrites, 1) << "one purchase, one write of the loadouts";

  // Chosen and launched: the run flies the slots' items; the panel never shows the refusal.
  ASSERT_TRUE(j.Tap(kDetail + "/Select"));
  ASSERT_TRUE(j.Tap(kDetail + "/Select/Play"));
  EXPECT_FALSE(refusalShown());
  ASSERT_TRUE(j.Tap("MenuCanvas/GameSelection/Column/Highway"));
  j.Frames(1);
  ASSERT_TRUE(j.Tap("MenuCanvas/LevelSelection/Column/List/Content/Level1"));
  ASSERT_TRUE(j.RunUntil([] { return GameControl::_instance.Value()->_inGameShip.Get() != nullptr; }, 10));
  j.Frames(2);
  const FriendlyEntity* flown = GameControl::_instance.Value()->_inGameShip.Get();
  EXPECT_EQ(flown->_entityName, shipName) << "the hangar's ship is gone with its scene: compared by name";
  auto mountedKey = [](const GameObject* mount) {
    const Unlockable* u = mount ? mount->GetComponentInChildren<Unlockable>() : nullptr;
    return u ? u->_unlockKey : std::string("<none>");
  };
  EXPECT_EQ(mountedKey(flown->_barrelObjs.at(0).Get()), primaryKey);
  EXPECT_EQ(mountedKey(flown->_specialBarrelObjs.at(0).Get()), secondaryKey);
  const Unlockable* shield = flown->_shieldObj ? flown->_shieldObj->GetComponent<Unlockable>() : nullptr;
  EXPECT_EQ(shield ? shield->_unlockKey : "<none>", defenceKey);
  LoadoutData::_LoadoutUpdated.Leave(counter);
}

}  // namespace

namespace {

// The view of every upgrade, opened with a tap on the hangar: each tile named, its price large
// enough to read, and the hint clear of the rows, upright and sideways.
TEST(MenuJourneyTest, TheUnlockViewNamesEveryTileWithAReadablePriceAndItsHintClearOfTheRows) {
  for (const glm::ivec2 screen : {glm::ivec2(720, 1280), glm::ivec2(1280, 720)}) {
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    MenuJourney j;
    Input::Current()->SetScreenSize(screen.x, screen.y);
    ASSERT_TRUE(j.RunUntil([&] { return j.Scene() == "Hangar"; }, 10));
    j.Frames(2);
    ASSERT_TRUE(j.Tap("MenuCanvas/Intro/Enter"));
    j.Seconds(1.2);
    ASSERT_TRUE(j.Tap("DialogCanvas/TutorialPrompt/Card/Close"));
    // The ship's pad, below the slot buttons and above the ship panel.
    ScriptedInput::Tap(glm::vec2(screen) * glm::vec2(screen.x < screen.y ? 0.5f : 0.66f, 0.45f));
    j.Frames(3);
    const std::string view = "MenuCanvas/Hangar/UnlockView";
    ASSERT_TRUE(MenuJourney::Shown(view));
    const float scale = UIQuery::Find("MenuCanvas")->GetComponent<Canvas>()->ScaleFactor();
    const UIRect hint = UIQuery::Find(view + "/Hint")->GetComponent<RectTransform>()->ScreenRect();
    int tiles = 0;
    for (const char* row : {"/PrimaryRow", "/SecondaryRow", "/ShieldRow"}) {
      std::vector<UIShipUnlockButton*> all;
      UIQuery::Find(view + row)->GetComponentsInChildren(all);
      for (const UIShipUnlockButton* t : all) {
        if (t->GetGameObject()->IsDestroying()) continue;
        ++tiles;
        const Unlockable* item = t->Item();
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(t->_nameText) << item->_unlockKey;
        EXPECT_EQ(t->_nameText->Value(), item->_displayName);
        EXPECT_GE(t->_costText->FontSize() * scale, 16.0f) << item->_unlockKey << " price in pixels";
        for (const GameObject* part : {t->GetGameObject(), t->_nameText->GetGameObject()}) {
          const UIRect r = part->GetComponent<RectTransform>()->ScreenRect();
          EXPECT_TRUE(r.max.y <= hint.min.y || r.min.y >= hint.max.y) << item->_unlockKey << " under the hint";
        }
      }
    }
    EXPECT_EQ(tiles, 11) << "every weapon and shield the first ship can carry";
  }
}

}  // namespace
