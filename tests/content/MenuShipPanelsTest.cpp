// The hangar's ship panels on the miniature hangar: the ship detail and its select button, the
// slot buttons, the item list and detail with their unlock and activate buttons, the unlock view
// that a tap on the hangar toggles, the loadout view, and the keys that work the menus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/MenuScreens.h"
#include "content/Sounds.h"
#include "flow/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/UISystem.h"
#include "progress/HangarFixture.h"
#include "progress/TutorialData.h"
#include "progress/TutorialManager.h"
#include "ui/UIGameSelection.h"
#include "ui/UIGameSelectionLevels.h"
#include "ui/UIMenuNavigation.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipLoadoutSelection.h"
#include "ui/UIShipUnlock.h"
#include "ui/UIShipUnlockButton.h"
#include "ui/UIShipUnlockDetail.h"

using namespace starvane;

namespace {

// Puts the menu screens over the fixture's miniature hangar and works them with scripted input.
// Tap and OpenItem address a widget directly, whereas TapScene and TapOn send a screen position,
// so that whatever lies there catches the tap. The second kind is what tests that a panel holds
// back taps meant for the hangar.
class MenuHangarTest : public test::HangarFixture {
 protected:
  // Leaves every test inside the hangar, past the intro. The hook with the systems and the scene
  // is filled in before Start(), because the scene must be registered before it can be loaded.
  void SetUp() override {
    beforeLoad = [this] {
      engine->AddSystem(std::make_unique<UISystem>());
      engine->AddSystem(CreateHeadlessAudioSystem());
      engine->RegisterScene("Hangar", 0, [this](SceneSetup& s) {
        s.Populate([this] {
          GameObject* audio = engine->CreateObject("AudioManager");
          audio->AddComponent<AudioManager>();
          audio->AddComponent<AudioSource>();
          content::MenuScreenParts parts;
          parts.click = content::Sounds().buttonClick;
          parts.refusal = content::Sounds().buttonRefuse;
          content::BuildMenuScreens(parts);
          PopulateHangar();
          // Created only when none is registered yet, so populating the scene again keeps the
          // existing object instead of adding a second.
          if (!TutorialData::control.Value()) engine->CreateObject("TutorialData")->AddComponent<TutorialData>();
          engine->CreateObject("TutorialManager")->AddComponent<TutorialManager>();
        });
      });
    };
    Start();
    // Joined before the tap on Enter: entering the hangar offers the first tutorial, and a later
    // listener would miss it.
    TutorialManager::_TutorialModeActivated.Join(tutorials);
    Tap("MenuCanvas/Intro/Enter");
    // 66 frames for the change from the intro to the hangar to finish before a test looks at the
    // panels.
    Seconds(1.1);
  }

  // Counts 60 frames to the second and rounds to the nearest frame: 1.1 s gives 66.5, cut to 66.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // A failed ASSERT leaves only this helper, not the test that called it: the test is marked as
  // failed but runs on. The frames afterwards let the screens react before the next check.
  void Tap(const std::string& path) {
    ASSERT_TRUE(UIQuery::Click(path)) << path;
    Frames(3);
  }
  // A tap on the hangar itself, away from every panel.
  void TapScene() {
    // The point must also stay clear of the unlock view, because the same tap is used to close it.
    ScriptedInput::Tap({400, 1250});
    Frames(3);
  }
  // A tap on whatever lies at the centre of the element, widget or not.
  void TapOn(const std::string& path) {
    // Uses the centre of the element's screen rectangle, so the panel in front at that point gets
    // the tap, not necessarily the element named.
    const GameObject* go = UIQuery::Find(path);
    ASSERT_NE(go, nullptr) << path;
    ScriptedInput::Tap(go->GetComponent<RectTransform>()->ScreenRect().Center());
    Frames(3);
  }
  // The helper has the same name as the key enum, hence the qualified parameter type. In a call
  // such as Key(Key::Escape) the name before :: is looked up as a type only, so both meanings work
  // side by side.
  void Key(starvane::Key k) {
    ScriptedInput::TapKey(k);
    Frames(3);
  }
  // Hidden covers three cases: no such element, the element inactive, or one of its parents
  // inactive. A false result therefore does not prove that the element exists.
  static bool Shown(const std::string& path) {
    const GameObject* go = UIQuery::Find(path);
    return go && go->IsActiveInHierarchy();
  }
  static std::string Label(const std::string& path) { return UIQuery::LabelText(path).value_or("<none>"); }
  // The live item tiles under a container, in order.
  static std::vector<UIShipUnlockButton*> Tiles(const std::string& path) {
    // Objects marked for destruction can still hang under the container, so they are left out;
    // otherwise a rebuilt list would count old tiles too. A path that finds nothing gives an empty
    // list.
    std::vector<UIShipUnlockButton*> all, live;
    if (GameObject* go = UIQuery::Find(path)) go->GetComponentsInChildren(all);
    for (UIShipUnlockButton* b : all)
      if (!b->GetGameObject()->IsDestroying()) live.push_back(b);
    return live;
  }
  void OpenList(const char* slot) {
    Tap(std::string("MenuCanvas/Hangar/Slots/") + slot);
    Frames(1);
  }
  // Opens the slot's list and presses the first tile whose _objName equals the name. Without a
  // match the test fails, but, as with Tap, only this helper returns.
  void OpenItem(const char* slot, const std::string& name) {
    OpenList(slot);
    for (UIShipUnlockButton* b : Tiles("MenuCanvas/Hangar/ItemList/List/Content"))
      if (b->_objName == name) {
        ASSERT_TRUE(b->GetComponent<Button>()->Press());
        Frames(1);
        return;
      }
    FAIL() << "no tile " << name;
  }

  static constexpr const char* kDetail = "MenuCanvas/Hangar/ShipDetail";
  // Keeps every offered key in order, repeats included, so comparing the whole vector also shows a
  // tutorial offered twice.
  struct Tutorials {
    std::vector<TutorialManager::TutorialKey> keys;
    void operator()(TutorialManager::TutorialKey k) { keys.push_back(k); }
  } tutorials;
};

// The select button has two states: a label while the ship is not chosen, and a play button nested
// in it afterwards. Play leads to the game selection, and Return has to restore everything that
// Play switched off.
TEST_F(MenuHangarTest, AnAvailableShipIsChosenWithTheSelectButtonAndThenOffersLaunch) {
  ASSERT_TRUE(Shown(kDetail));
  EXPECT_EQ(Label(std::string(kDetail) + "/Name"), "Alpha");
  EXPECT_EQ(Label(std::string(kDetail) + "/Select"), "Select");
  EXPECT_TRUE(Shown("MenuCanvas/Hangar/Slots")) << "an available ship shows its slot buttons";
  EXPECT_FALSE(Shown(std::string(kDetail) + "/Select/Play"));
  Tap(std::string(kDetail) + "/Select");
  EXPECT_EQ(GameControl::_instance.Value()->_chosenGameShip, "Alpha");
  EXPECT_TRUE(Shown(std::string(kDetail) + "/Select/Play"));
  EXPECT_FALSE(Shown(std::string(kDetail) + "/Select/Label")) << "the play button takes the label's place";
  Tap(std::string(kDetail) + "/Select/Play");
  EXPECT_TRUE(Shown("MenuCanvas/GameSelection"));
  EXPECT_FALSE(Shown(kDetail));
  EXPECT_FALSE(Shown("MenuCanvas/Hangar/Slots"));
  EXPECT_FALSE(ControlManager::instance.Value()->enabled) << "swipes leave the camera alone meanwhile";
  Tap("MenuCanvas/GameSelection/Column/Return");
  EXPECT_TRUE(ControlManager::instance.Value()->enabled);
  EXPECT_TRUE(Shown(kDetail));
  // Play has been pressed once by now, so this catches a button that stays blocked after its first
  // use.
  EXPECT_TRUE(UIQuery::Find(std::string(kDetail) + "/Select/Play")->GetComponent<Button>()->IsUsable())
      << "the play button works again after coming back";
}

// Tries both sides of the price of 100: a balance of 99 is refused and stays whole, while exactly
// 100 is enough.
TEST_F(MenuHangarTest, ALockedShipOffersItsPriceRefusesTooLittleSayingWhyAndUnlocksWithEnough) {
  Tap("MenuCanvas/Hangar/Overlay/RightArrow/Button");
  // Gives the move to the next ship 30 frames to finish before the selection is read.
  Seconds(0.5);
  ASSERT_EQ(Selected(), positions[1]->GetComponent<FriendlyEntity>());
  EXPECT_EQ(Label(std::string(kDetail) + "/Name"), "Beta");
  EXPECT_EQ(Label(std::string(kDetail) + "/Select"), "Unlock: 100");
  EXPECT_FALSE(Shown("MenuCanvas/Hangar/Slots")) << "no slot buttons for a locked ship";
  EXPECT_FALSE(Shown("MenuCanvas/Hangar/Overlay/RightArrow")) << "the last ship: no right arrow";
  EXPECT_TRUE(Shown("MenuCanvas/Hangar/Overlay/LeftArrow"));

  SetBalance(99);
  Tap(std::string(kDetail) + "/Select");
  EXPECT_EQ(Balance(), 99);
  EXPECT_EQ(Label(std::string(kDetail) + "/Select"), "Unlock: 100");
  EXPECT_TRUE(Shown(std::string(kDetail) + "/Refusal"));
  // The message names the shortfall, not the price: 100 - 99 = 1.
  EXPECT_EQ(Label(std::string(kDetail) + "/Refusal"), "Not enough dark matter: 1 more needed");

  SetBalance(100);
  Tap(std::string(kDetail) + "/Select");
  // The exact price is accepted and taken in full, 100 - 100 = 0, and the panel turns to the
  // unlocked state without being reopened.
  EXPECT_EQ(Balance(), 0);
  EXPECT_EQ(Label(std::string(kDetail) + "/Select"), "Select");
  EXPECT_EQ(Label("MenuCanvas/Hangar/Overlay/TopBar/Balance"), "0");
  EXPECT_TRUE(Shown("MenuCanvas/Hangar/Slots"));
}

// The tiles are checked by position, so the order of the fixture's items matters here.
TEST_F(MenuHangarTest, TheItemListShowsTheShipsItemsOfTheSlotWithLocksAndPrices) {
  OpenList("Primary");
  EXPECT_FALSE(Shown(kDetail));
  ASSERT_TRUE(Shown("MenuCanvas/Hangar/ItemList"));
  EXPECT_TRUE(Shown("MenuCanvas/Hangar/Slots")) << "the slot buttons stay beside the list";
  EXPECT_EQ(Label("MenuCanvas/Hangar/ItemList/Title"), "PRIMARY WEAPONS");
  auto tiles = Tiles("MenuCanvas/Hangar/ItemList/List/Content");
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]->_objName, "Gun1 Model");
  EXPECT_TRUE(tiles[0]->_unlocked) << "always unlocked";
  EXPECT_EQ(tiles[1]->_objName, "Gun2 Model");
  EXPECT_FALSE(tiles[1]->_unlocked);
  EXPECT_TRUE(tiles[1]->_lock->IsActiveSelf());
  EXPECT_EQ(tiles[1]->_costText->Value(), "30");

  Tap("MenuCanvas/Hangar/ItemList/Return");
  OpenList("Secondary");
  EXPECT_EQ(Tiles("MenuCanvas/Hangar/ItemList/List/Content").size(), 2u) << "two items share the key lance";
  Tap("MenuCanvas/Hangar/ItemList/Return");
  EXPECT_TRUE(Shown(kDetail));
  EXPECT_FALSE(Shown("MenuCanvas/Hangar/ItemList"));
}

TEST_F(MenuHangarTest, FirstTimeTutorialsAreOfferedOnEnteringAndOnTheFirstWeaponUntilCompleted) {
  using Key = TutorialManager::TutorialKey;
  // Within this test Key means the tutorial key; the alias hides both the key enum and the Key()
  // helper.
  EXPECT_EQ(tutorials.keys, std::vector<Key>{Key::Tutorial}) << "entering the hangar the first time";
  // Emptied so that the later comparisons see only what the weapon brings.
  tutorials.keys.clear();
  SetBalance(100);
  OpenItem("Primary", "Gun2 Model");
  // The first tap buys the item for 30 of the 100 and the second activates it. Both together may
  // record just one offer.
  Tap("MenuCanvas/Hangar/ItemDetail/Unlock");
  Tap("MenuCanvas/Hangar/ItemDetail/Unlock");
  EXPECT_EQ(tutorials.keys, std::vector<Key>{Key::PrimaryWeapon});
  TutorialManager::instance.Value()->CompleteTutorial(Key::PrimaryWeapon);
  Tap("MenuCanvas/Hangar/ItemDetail/Return");
  OpenItem("Primary", "Gun1 Model");
  // Gun1 is unlocked from the start, so a single tap is enough to activate it. The list must still
  // hold only the offer made for Gun2.
  Tap("MenuCanvas/Hangar/ItemDetail/Unlock");
  EXPECT_EQ(tutorials.keys, std::vector<Key>{Key::PrimaryWeapon}) << "once completed, not again";
}

TEST_F(MenuHangarTest, AnItemIsUnlockedThenActivatedAndItsSlotShowsIt) {
  // Set before the list opens, so that the detail and later the slot button can be checked against
  // the same sprite name.
  U(gun2Item)->_icon = "gun2-icon";
  OpenItem("Primary", "Gun2 Model");
  const std::string d = "MenuCanvas/Hangar/ItemDetail";
  ASSERT_TRUE(Shown(d));
  EXPECT_EQ(Label(d + "/Name"), "Gun2 Model");
  EXPECT_EQ(Label(d + "/Type"), "Attributes: Primary");
  EXPECT_EQ(Label(d + "/Unlock"), "Unlock: 30");
  EXPECT_EQ(UIQuery::Find(d + "/Icon")->GetComponent<Image>()->Sprite(), "gun2-icon");

  SetBalance(10);
  Tap(d + "/Unlock");
  EXPECT_EQ(Label(d + "/Unlock"), "Unlock: 30");
  // Price 30 less balance 10 leaves 20 to find.
  EXPECT_EQ(Label(d + "/Refusal"), "Not enough dark matter: 20 more needed");
  SetBalance(50);
  Tap(d + "/Unlock");
  // 50 - 30 = 20 remain. Buying does not fit the item: the same button now offers that as a second
  // step.
  EXPECT_EQ(Balance(), 20);
  EXPECT_EQ(Label(d + "/Unlock"), "Activate");
  Tap(d + "/Unlock");
  EXPECT_FALSE(Shown(d + "/Unlock")) << "a fitted item offers nothing more";
  EXPECT_TRUE(Shown(d + "/Fitted"));
  EXPECT_EQ(ActivatedObjects::instance.Value()->_primaryWeapon.Get(), U(gun2Item));
  EXPECT_EQ(UIQuery::Find("MenuCanvas/Hangar/Slots/Primary/Icon")->GetComponent<Image>()->Sprite(), "gun2-icon");

  Tap(d + "/Return");
  ASSERT_TRUE(Shown("MenuCanvas/Hangar/ItemList")) << "the detail's return goes back to the list";
  auto tiles = Tiles("MenuCanvas/Hangar/ItemList/List/Content");
  ASSERT_EQ(tiles.size(), 2u);
  // The list keeps its order after the purchase, so index 1 is still Gun2, now with the marker in
  // place of the lock.
  EXPECT_TRUE(tiles[1]->_selectedObj->IsActiveSelf()) << "the fitted marker";
  EXPECT_FALSE(tiles[1]->_lock->IsActiveSelf());
}

TEST_F(MenuHangarTest, ATapOnTheHangarTogglesTheUnlockViewButATapOnAPanelDoesNot) {
  TapScene();
  const std::string v = "MenuCanvas/Hangar/UnlockView";
  ASSERT_TRUE(Shown(v));
  EXPECT_FALSE(Shown(kDetail));
  // The view shows the items of all three slots at once, one row each, where the item list shows a
  // single slot.
  EXPECT_EQ(Tiles(v + "/PrimaryRow").size(), 2u);
  EXPECT_EQ(Tiles(v + "/SecondaryRow").size(), 2u);
  EXPECT_EQ(Tiles(v + "/ShieldRow").size(), 2u);
  TapOn(v + "/Title");  // a label on the panel: the panel catches the tap
  EXPECT_TRUE(Shown(v));
  TapScene();
  EXPECT_FALSE(Shown(v));
  EXPECT_TRUE(Shown(kDetail));

  TapScene();
  ASSERT_TRUE(Shown(v));
  Tap(v + "/Return");
  EXPECT_TRUE(Shown(kDetail));
  TapScene();
  // Return and the hangar tap both close the view, so the toggle has to notice either. If it
  // missed Return, this tap would count as closing and the view would stay hidden.
  EXPECT_TRUE(Shown(v)) << "after the return button the next tap opens the view again";
}

// The list is never opened by the test itself, yet the detail's Return must land in the list of
// the item's own slot.
TEST_F(MenuHangarTest, AnItemOfTheUnlockViewOpensItsDetailOverItsSlotsList) {
  TapScene();
  auto row = Tiles("MenuCanvas/Hangar/UnlockView/ShieldRow");
  ASSERT_EQ(row.size(), 2u);
  ASSERT_TRUE(row[1]->GetComponent<Button>()->Press());
  Frames(1);
  EXPECT_FALSE(Shown("MenuCanvas/Hangar/UnlockView"));
  ASSERT_TRUE(Shown("MenuCanvas/Hangar/ItemDetail"));
  EXPECT_EQ(Label("MenuCanvas/Hangar/ItemDetail/Name"), "Dark Shield");
  EXPECT_EQ(Label("MenuCanvas/Hangar/ItemDetail/Type"), "Attributes: Shield");
  Tap("MenuCanvas/Hangar/ItemDetail/Return");
  EXPECT_TRUE(Shown("MenuCanvas/Hangar/ItemList"));
  EXPECT_EQ(Label("MenuCanvas/Hangar/ItemList/Title"), "SHIELDS");
}

TEST_F(MenuHangarTest, MovingToAnotherShipClosesTheOpenListAndShowsTheNewShip) {
  OpenList("Primary");
  // The key works while the list is open, so the change of ship itself has to close the list.
  Key(Key::RightArrow);
  Seconds(0.5);
  EXPECT_FALSE(Shown("MenuCanvas/Hangar/ItemList"));
  EXPECT_TRUE(Shown(kDetail));
  EXPECT_EQ(Label(std::string(kDetail) + "/Name"), "Beta");
}

TEST_F(MenuHangarTest, KeysMoveTheFocusPressTheFocusedButtonAndGoBack) {
  OpenList("Primary");
  ASSERT_TRUE(Shown("MenuCanvas/Hangar/ItemList"));
  Key(Key::Escape);
  EXPECT_FALSE(Shown("MenuCanvas/Hangar/ItemList")) << "Escape goes back one screen";
  EXPECT_TRUE(Shown(kDetail));
  // Going back by key does not bring up the focus ring; moving the focus does, as checked below.
  EXPECT_FALSE(Shown("MenuCanvas/FocusRing"));

  // Down to the select button, Enter presses it.
  auto* nav = UIQuery::Find("MenuCanvas")->GetComponent<UIMenuNavigation>();
  // Focused() is null until something has the focus, so that is tested first. The limit of 12
  // presses ends the search if Select is never reached, and the asserts below then fail instead of
  // the loop running on.
  for (int i = 0; i < 12 && (!nav->Focused() || nav->Focused()->GetGameObject()->Name() != "Select"); ++i)
    Key(Key::DownArrow);
  ASSERT_NE(nav->Focused(), nullptr);
  ASSERT_EQ(nav->Focused()->GetGameObject()->Name(), "Select");
  EXPECT_TRUE(Shown("MenuCanvas/FocusRing")) << "the focus shows";
  Key(Key::Enter);
  EXPECT_EQ(GameControl::_instance.Value()->_chosenGameShip, "Alpha");

  // Both keys go down before another frame runs, so a focus move and a step back arrive together.
  // There is no screen behind the main panel, and it must stay open.
  ScriptedInput::PressKey(Key::DownArrow);
  ScriptedInput::PressKey(Key::PadB);
  ScriptedInput::ReleaseKey(Key::DownArrow, 1);
  ScriptedInput::ReleaseKey(Key::PadB, 1);
  Frames(3);
  EXPECT_TRUE(Shown(kDetail)) << "pad B on the hangar's main panel goes nowhere";
}

// Both weapon slots are emptied first, so the refusal comes from the missing weapons and not from
// the ship, which is already chosen.
TEST_F(MenuHangarTest, InvadersNeedsAWeaponOnTheShip) {
  Tap(std::string(kDetail) + "/Select");
  Tap(std::string(kDetail) + "/Select/Play");
  ActivatedObjects* active = ActivatedObjects::instance;
  active->_primaryWeapon = Ref<Unlockable>();
  active->_secondaryWeapon = Ref<Unlockable>();
  Tap("MenuCanvas/GameSelection/Column/Invaders");
  EXPECT_FALSE(Shown("MenuCanvas/LevelSelection"));
  // Only the secondary slot is filled again. The refused tap left the game selection open, so the
  // same button can be pressed once more.
  active->_secondaryWeapon = Ref<Unlockable>(U(lanceItem));
  Tap("MenuCanvas/GameSelection/Column/Invaders");
  EXPECT_TRUE(Shown("MenuCanvas/LevelSelection")) << "a secondary weapon is enough";
  EXPECT_EQ(Label("MenuCanvas/LevelSelection/Column/Title"), "Invaders");
}

}  // namespace
