// Loadouts: the stored record per ship, fitting items to the hangar ship, which items count as
// fitted, and the launch check.
#include "progress/HangarFixture.h"

using namespace starvane;

namespace {

// Every test begins after the fixture's Start, with Alpha as the selected ship; a camera move to
// the right selects Beta.
class ActivatedObjectsTest : public test::HangarFixture {
 protected:
  ActivatedObjects* Active() { return ActivatedObjects::instance; }
  LoadoutData* Loadouts() { return LoadoutData::control; }
  // Reads the saved file rather than the LoadoutData component, so a check on the result proves
  // that a change reached the disk. Null slots in the list are skipped.
  std::vector<ShipLoadout> Stored() {
    std::vector<ShipLoadout> out;
    for (const auto& r : test::DecodeFile<SaveList<ShipLoadout>>(dir.File("sv-loadout.dat")).items)
      if (r) out.push_back(*r);
    return out;
  }
  // The item models on a mount (destroyed ones read as gone after the frame).
  std::vector<std::string> Mounted(const Ref<GameObject>& mount) {
    // One key comes back per item found below the mount, so an old item left beside its
    // replacement would show up as an extra entry.
    std::vector<Unlockable*> found;
    mount->GetComponentsInChildren<Unlockable>(found);
    std::vector<std::string> out;
    for (Unlockable* u : found) out.push_back(u->_unlockKey);
    return out;
  }
};

TEST_F(ActivatedObjectsTest, AShipNeverFittedHasNoRecordAndNothingIsFitted) {
  EXPECT_FALSE(Loadouts()->GetShipExistsStatus(Selected()));
  for (const std::string& key : {Loadouts()->GetPrimaryUnlockKey("Alpha"), Loadouts()->GetSecondaryUnlockKey("Alpha"),
                                 Loadouts()->GetDefenceUnlockKey("Alpha")})
    EXPECT_EQ(key, "");
  EXPECT_FALSE(Active()->_primaryWeapon || Active()->_secondaryWeapon || Active()->_defence);
  EXPECT_TRUE(Mounted(Selected()->_primaryWeaponTransforms[0]).empty());
  EXPECT_TRUE(Stored().empty());
}

TEST_F(ActivatedObjectsTest, ASecondPrimaryReplacesTheFirstOnTheShipAndInTheRecord) {
  // The lance is fitted first to show that two later changes of the primary leave the secondary's
  // key in the record.
  Active()->ActivateObject(lanceItem);
  Active()->ActivateObject(gun1Item);
  Active()->ActivateObject(gun2Item);
  for (const Ref<GameObject>& mount : Selected()->_primaryWeaponTransforms)
    EXPECT_EQ(Mounted(mount), (std::vector<std::string>{"gun2"})) << "replaced in the same frame";
  // The ship fires the weapon template linked to the item, not the item model, so the stock gun
  // set by the fixture must have given way to gun2.
  EXPECT_EQ(Selected()->_weaponObj.Get(), gun2.Get());
  EXPECT_EQ(Active()->_primaryWeapon.Get(), U(gun2Item));
  // Three activations leave one row for Alpha: primary, secondary, then a defence that stays
  // nullopt because no shield was activated.
  EXPECT_EQ(Stored(), (std::vector<ShipLoadout>{{"Alpha", "gun2", "lance", std::nullopt}}));
  Frames(1);
  EXPECT_EQ(Mounted(Selected()->_primaryWeaponTransforms[0]), (std::vector<std::string>{"gun2"}));
}

TEST_F(ActivatedObjectsTest, TheStoredLoadoutIsFittedWhenTheShipIsSelectedAgainAndAfterARestart) {
  Active()->ActivateObject(gun2Item);
  Active()->ActivateObject(shieldItem);
  // No frame runs between the moves and the checks, so selecting a ship has to refit it within the
  // call itself.
  camera->MoveCamera(Direction::Right);
  EXPECT_FALSE(Active()->_primaryWeapon) << "Beta has no record";
  camera->MoveCamera(Direction::Left);
  EXPECT_EQ(Active()->_primaryWeapon.Get(), U(gun2Item));
  EXPECT_EQ(Active()->_defence.Get(), U(shieldItem));
  // Start rebuilds the templates, so gun2Item and shieldItem now point to new objects. Only the
  // save file carries the loadout across.
  Start();
  EXPECT_EQ(Active()->_primaryWeapon.Get(), U(gun2Item));
  EXPECT_EQ(Active()->_defence.Get(), U(shieldItem));
  EXPECT_EQ(Mounted(Selected()->_primaryWeaponTransforms[1]), (std::vector<std::string>{"gun2"}));
  EXPECT_TRUE(Selected()->GetShieldStatus());
}

TEST_F(ActivatedObjectsTest, AStoredKeyWhoseItemDoesNotFitTheShipFitsNothing) {
  camera->MoveCamera(Direction::Right);
  // The record is written by hand to pair Beta with gun2, whose compatible ships are Alpha alone.
  // Beta is already selected, hence the explicit reload below.
  Loadouts()->_shipLoadoutObjects.Add(ShipLoadout{"Beta", "gun2", std::nullopt, std::nullopt});
  Loadouts()->Save();
  Active()->LoadActivationObjects();
  EXPECT_FALSE(Active()->_primaryWeapon);
  EXPECT_TRUE(Mounted(Selected()->_primaryWeaponTransforms[0]).empty());
}

TEST_F(ActivatedObjectsTest, SecondariesCountAsFittedByKeyPrimariesAndShieldsOnlyAsTheVeryItem) {
  // Starting at -1 tells an announced 0 apart from no announcement.
  float emptyPrimary = -1, emptySecondary = -1;
  std::function<void(float)> onPrimary = [&](float v) { emptyPrimary = v; };
  std::function<void(float)> onSecondary = [&](float v) { emptySecondary = v; };
  // The handlers write to locals of this test while the channels are static, so both must leave
  // before the test returns.
  FriendlyEntity::_AmmoEmpty.Join(onPrimary);
  FriendlyEntity::_SpecialAmmoEmpty.Join(onSecondary);
  EXPECT_FALSE(Active()->GetActivationStatus(lanceItem)) << "no secondary active";
  EXPECT_EQ(emptySecondary, 0.0f) << "the empty mount is announced";
  EXPECT_FALSE(Active()->GetActivationStatus(gun1Item));
  EXPECT_EQ(emptyPrimary, 0.0f);
  // The twin is mounted, yet lanceItem also counts as fitted below, since both carry the key
  // "lance".
  Active()->ActivateObject(lanceTwin);
  Active()->ActivateObject(gun1Item);
  Active()->ActivateObject(darkItem);
  EXPECT_TRUE(Active()->GetActivationStatus(lanceItem));
  EXPECT_TRUE(Active()->GetActivationStatus(lanceTwin));
  EXPECT_TRUE(Active()->GetActivationStatus(gun1Item));
  EXPECT_FALSE(Active()->GetActivationStatus(gun2Item));
  EXPECT_TRUE(Active()->GetActivationStatus(darkItem));
  EXPECT_FALSE(Active()->GetActivationStatus(shieldItem));
  // Deactivating removes the model but leaves the active field and the record alone.
  Active()->DeactivateObject(gun1Item);
  EXPECT_FALSE(Selected()->GetPrimaryWeaponStatus());
  EXPECT_EQ(Active()->_primaryWeapon.Get(), U(gun1Item));
  EXPECT_EQ(Loadouts()->GetPrimaryUnlockKey("Alpha"), "gun1");
  FriendlyEntity::_AmmoEmpty.Leave(onPrimary);
  FriendlyEntity::_SpecialAmmoEmpty.Leave(onSecondary);
}

TEST_F(ActivatedObjectsTest, TheLaunchCheckTakesTheMountedItemsAndKeepsAKindWithNothingMounted) {
  Active()->ActivateObject(gun2Item);
  Active()->ActivateObject(lanceItem);
  // The fields are made to disagree with the mounts: no primary, the wrong lance, and a shield
  // that was never mounted. The check must correct the first two from what is mounted.
  Active()->_primaryWeapon = nullptr;
  Active()->_secondaryWeapon = U(lanceTwin);
  Active()->_defence = U(darkItem);
  Active()->PreGameStartCheck();
  EXPECT_EQ(Active()->_primaryWeapon.Get(), U(gun2Item));
  EXPECT_EQ(Active()->_secondaryWeapon.Get(), U(lanceItem)) << "the first item of the mounted key";
  EXPECT_EQ(Active()->_defence.Get(), U(darkItem)) << "no shield mounted: kept";
}

}  // namespace
