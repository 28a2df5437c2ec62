// Unlocks: the first start's always-unlocked items, prices, shared keys, the event count, the
// compatible-item lookup, and an unlock that survives a crash between its two saves.
#include <filesystem>

#include "progress/HangarFixture.h"
#include "progress/UnlockJournal.h"

using namespace starvane;

namespace {

class UnlockManagerTest : public test::HangarFixture {};

TEST_F(UnlockManagerTest, FirstStartWritesTheAlwaysUnlockedItemsOnceAndASecondStartWritesNothing) {
  EXPECT_EQ(UnlockedKeys(), (std::vector<std::string>{"alpha", "gun1"}));
  EXPECT_TRUE(U(alphaItem)->_unlocked);
  EXPECT_FALSE(U(betaItem)->_unlocked);
  // The time is kept as well as the bytes, because rewriting the same content would leave the
  // bytes equal and only move the time.
  const auto written = std::filesystem::last_write_time(dir.File("sv-unlocked.dat"));
  const std::vector<std::uint8_t> bytes = test::ReadFileBytes(dir.File("sv-unlocked.dat"));
  Start();
  EXPECT_EQ(test::ReadFileBytes(dir.File("sv-unlocked.dat")), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(dir.File("sv-unlocked.dat")), written) << "no key was new";
  EXPECT_TRUE(U(alphaItem)->_unlocked);
}

TEST_F(UnlockManagerTest, APriceIsPaidWithExactlyEnoughAndRefusedWithOneLess) {
  UnlockManager* um = UnlockManager::instance;
  SetBalance(99);
  EXPECT_FALSE(um->UnlockObject(betaItem));
  EXPECT_EQ(Balance(), 99);
  EXPECT_FALSE(U(betaItem)->_unlocked);
  SetBalance(100);
  EXPECT_TRUE(um->UnlockObject(betaItem));
  EXPECT_EQ(Balance(), 0);
  EXPECT_TRUE(U(betaItem)->_unlocked);
  EXPECT_EQ(UnlockedKeys(), (std::vector<std::string>{"alpha", "gun1", "beta"}));
  // Unlocking it again charges nothing.
  SetBalance(500);
  // The balance covers the price of 100, so the refusal can only come from the item being unlocked
  // already.
  EXPECT_FALSE(um->UnlockObject(betaItem));
  EXPECT_EQ(Balance(), 500);
  EXPECT_FALSE(std::filesystem::exists(dir.File(UnlockJournal::kFilename)));
}

TEST_F(UnlockManagerTest, ItemsSharingAKeyUnlockTogetherAndEveryUnlockedItemIsAnnounced) {
  UnlockManager* um = UnlockManager::instance;
  SetBalance(1000);
  int announced = 0;
  // Kept in a named variable so that Join and Leave are given the same handler. It captures a
  // local by reference, so it has to be removed before the test returns.
  std::function<void()> count = [&] { ++announced; };
  UnlockManager::_ItemUnlocked.Join(count);
  ASSERT_TRUE(um->UnlockObject(gun2Item));  // alpha, gun1 and gun2 are now unlocked
  // Unlocking gun2 raised the event too, so the count restarts here. The event comes once for each
  // unlocked item, earlier ones included, and not just for the items newly bought.
  announced = 0;
  ASSERT_TRUE(um->UnlockObject(lanceItem));
  EXPECT_TRUE(U(lanceTwin)->_unlocked);
  EXPECT_EQ(announced, 5) << "alpha, gun1, gun2 and both lance items";
  EXPECT_EQ(Balance(), 1000 - 30 - 40) << "one charge for the shared key";
  // The key form unlocks every item of the key: already unlocked, so nothing more is charged.
  um->UnlockObject(std::string("lance"));
  EXPECT_EQ(Balance(), 930);
  UnlockManager::_ItemUnlocked.Leave(count);
}

TEST_F(UnlockManagerTest, TheItemForAKeyIsTheOneThatListsTheSelectedShip) {
  UnlockManager* um = UnlockManager::instance;
  ASSERT_EQ(Selected()->_entityName, "Alpha");
  EXPECT_EQ(um->GetUnlockableObj("gun2"), gun2Item);
  EXPECT_EQ(um->GetUnlockableObj("lance"), lanceItem) << "the first of the shared key";
  EXPECT_EQ(um->GetUnlockableObj(""), nullptr);
  EXPECT_EQ(um->GetUnlockableObj("nothing"), nullptr);
  // The lookup depends on the ship the camera has selected, so moving the camera changes the
  // answer for the same key.
  camera->MoveCamera(Direction::Right);
  ASSERT_EQ(Selected()->_entityName, "Beta");
  EXPECT_EQ(um->GetUnlockableObj("gun2"), nullptr) << "gun2 fits Alpha only";
  EXPECT_FALSE(um->GetSelectedShipUnlockStatus());
  camera->MoveCamera(Direction::Left);
  EXPECT_TRUE(um->GetSelectedShipUnlockStatus());
}

TEST_F(UnlockManagerTest, TheSelectedShipTemplateIsTheFlyableOneOfTheSameName) {
  GameControl* gc = GameControl::_instance;
  EXPECT_EQ(gc->GetSelectedShip(), alpha->GetGameObject());
  SetBalance(100);
  // The lambda runs while the argument is evaluated: it moves the camera to Beta first and then
  // returns the selected ship's flyable template. The unlock is thus made through that ship object
  // rather than through betaItem, and the 100 set above pays for it.
  ASSERT_TRUE(UnlockManager::instance.Value()->UnlockObject([&] {
    camera->MoveCamera(Direction::Right);
    return gc->GetSelectedShip();
  }()));
  EXPECT_TRUE(UnlockManager::instance.Value()->GetSelectedShipUnlockStatus());
  gc->_unlockedShips = {alpha};
  EXPECT_EQ(gc->GetSelectedShip(), nullptr) << "Beta has no flyable template now";
}

// A program killed between the two saves of an unlock: the next start completes it, whichever of
// the two files had been written.
TEST_F(UnlockManagerTest, AnUnlockInterruptedBetweenItsTwoSavesIsCompletedAtTheNextStart) {
  struct Case {
    const char* name;
    bool keyWritten;
    bool charged;
  };
  // There is no case with the charge but not the key, because an unlock saves the key first.
  for (const Case c :
       {Case{"before both", false, false}, Case{"after the key", true, false}, Case{"after both", true, true}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    Start();
    SetBalance(150);
    // The entry holds the key, the balance before the unlock and the price, so the completed
    // balance is 150 - 100 = 50.
    ASSERT_TRUE(UnlockJournal::Begin({"beta", 150, 100}));
    // The two halves are written directly through their holders, since UnlockObject would carry
    // the unlock through to its end.
    if (c.keyWritten) ObjectData::control.Value()->AddToObject("beta");
    if (c.charged) SetBalance(50);
    Start();
    // In the last case the balance is 50 before the restart, and a second charge would take it to
    // -50. Completing an unlock must therefore give the same result however much of it was already
    // saved.
    EXPECT_EQ(Balance(), 50);
    EXPECT_EQ(UnlockedKeys(), (std::vector<std::string>{"alpha", "gun1", "beta"}));
    EXPECT_TRUE(U(betaItem)->_unlocked);
    EXPECT_FALSE(std::filesystem::exists(dir.File(UnlockJournal::kFilename)));
  }
}

}  // namespace
