// Tutorial keys, promotional codes (once per installation, also across a crash) and rating
// requests (the reward paid once), on real save files.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/Application.h"
#include "platform/services/Links.h"
#include "progress/BalanceJournal.h"
#include "progress/ProgressTestUtil.h"
#include "progress/PromotionalData.h"
#include "progress/PromotionalManager.h"
#include "progress/RatingData.h"
#include "progress/RatingManager.h"
#include "progress/ResourceData.h"
#include "progress/TutorialData.h"
#include "progress/TutorialManager.h"

using namespace starvane;

namespace {

// Each test drives the real components on save files in its own temporary directory. Calling Start
// again in the middle of a test plays a restart: the objects are rebuilt and only what reached the
// files survives. The raw pointers are set anew by Start, so a pointer copied before a restart
// must not be used after it.
class MenuServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override {
    engine.reset();
    // The opener is static and a test's lambda may refer to that test's local variables, so it
    // must not stay set after the test.
    Application::SetUrlOpener(nullptr);
  }

  // A program start on the same data directory.
  void Start() {
    // Destroys the old engine first. Without this line make_unique would build the new engine
    // while the old one still lived, and both would work on the same directory and the same static
    // control pointers.
    engine.reset();
    EngineConfig config;
    config.dataDir = dir.Path();
    engine = std::make_unique<Engine>(config);
    Engine& e = *engine;
    e.CreateObject("ResourceData")->AddComponent<ResourceData>();
    e.CreateObject("PromotionalData")->AddComponent<PromotionalData>();
    e.CreateObject("TutorialData")->AddComponent<TutorialData>();
    e.CreateObject("RatingData")->AddComponent<RatingData>();
    tutorials = e.CreateObject("TutorialManager")->AddComponent<TutorialManager>();
    promo = e.CreateObject("PromotionalManager")->AddComponent<PromotionalManager>();
    // The codes belong to the component object, not to the save file, so every start has to set
    // them again. The tests count on the rewards 100 and 40.
    promo->_availableCodes = {CodeReward{"STARFALL", 100}, CodeReward{"NOVA-7", 40}};
    rating = e.CreateObject("RatingManager")->AddComponent<RatingManager>();
    rating->_androidAppStoreURL = "https://store.example/starvane";
    PromotionalManager::_CodeUsed.Join(onMessage);
    // One frame runs before a test goes on. The interrupted-claim test expects the claim to be
    // settled by the time Start returns.
    e.RunFrame(1.0 / 60);
  }

  int Balance() { return ResourceData::control.Value()->GetResourceValue(); }
  void SetBalance(int v) { ResourceData::control.Value()->SetResourceValue(v); }
  // Clearing first makes the returned text the answer to this code and not to an earlier one. It
  // relies on the message arriving before EnterPromoCode returns.
  std::string Enter(const std::string& text) {
    messages.clear();
    promo->EnterPromoCode(text);
    return messages.empty() ? "" : messages.back();
  }

  // Declared before the engine, so it is destroyed after it: members go in reverse order, and the
  // directory must outlast whatever uses its files.
  test::TempDir dir{"menu-services"};
  std::unique_ptr<Engine> engine;
  TutorialManager* tutorials = nullptr;
  PromotionalManager* promo = nullptr;
  RatingManager* rating = nullptr;
  std::vector<std::string> messages;
  // Kept as a member rather than a temporary, so the function handed to Join lives as long as the
  // fixture and writes into its messages.
  std::function<void(const std::string&)> onMessage = [this](const std::string& m) { messages.push_back(m); };
};

using Key = TutorialManager::TutorialKey;

TEST_F(MenuServicesTest, TutorialKeysAreStoredByNameOnceAndCompareExactly) {
  for (Key k : {Key::Swipe, Key::Shield, Key::PrimaryWeapon, Key::SecondaryWeapon, Key::Tutorial})
    EXPECT_FALSE(tutorials->GetTutorialCompletedStatus(k));
  tutorials->CompleteTutorial(Key::Tutorial);
  tutorials->CompleteTutorial(Key::Tutorial);
  TutorialData::control.Value()->CompleteTutorial("shield");  // another letter case is another key
  Start();
  EXPECT_TRUE(tutorials->GetTutorialCompletedStatus(Key::Tutorial));
  EXPECT_FALSE(tutorials->GetTutorialCompletedStatus(Key::Shield));
  const auto stored = test::DecodeFile<SaveList<Tutorial>>(dir.File("sv-tutorial.dat"));
  // Three completions were made, but the repeated Tutorial key adds no second record. What remains
  // is "Tutorial" and "shield".
  ASSERT_EQ(stored.items.size(), 2u);
  EXPECT_EQ(stored.items[0]->key, "Tutorial");

  std::vector<Key> shown;
  auto onShow = [&](Key k) { shown.push_back(k); };
  TutorialManager::_TutorialModeActivated.Join(onShow);
  tutorials->ActivateTutorial(Key::Swipe);
  EXPECT_EQ(shown, std::vector<Key>{Key::Swipe});
  // Activating a tutorial only announces it; it counts as completed after CompleteTutorial alone.
  EXPECT_FALSE(tutorials->GetTutorialCompletedStatus(Key::Swipe));
}

TEST_F(MenuServicesTest, ACodeGrantsItsRewardOnceAndEveryOtherTextIsUnknown) {
  SetBalance(10);
  EXPECT_EQ(Enter("STARFALL"), "STARFALL successfully used");
  // 10 + 100 = 110. The refused entries below must leave this balance alone, and NOVA-7 later
  // raises it by 40 to 150.
  EXPECT_EQ(Balance(), 110);
  EXPECT_EQ(Enter("STARFALL"), "STARFALL has already been claimed");
  Start();  // and after a restart
  EXPECT_EQ(Enter("STARFALL"), "STARFALL has already been claimed");
  EXPECT_EQ(Balance(), 110);
  // Near misses: another letter case, a trailing blank and a mere beginning of NOVA-7 must not
  // match a code.
  for (const char* text : {"starfall", "STARFALL ", "", "NOVA"})
    EXPECT_EQ(Enter(text), std::string(text) + " does not exist");
  // Text no code can be is neither compared nor echoed whole.
  EXPECT_EQ(Enter("STAR\nFALL"), "STAR?FALL does not exist");
  // The 500 letters are cut to kMaxCodeLength in the answer, so the message stays short whatever
  // is typed.
  EXPECT_EQ(Enter(std::string(500, 'A')), std::string(PromotionalManager::kMaxCodeLength, 'A') + " does not exist");
  EXPECT_EQ(Balance(), 110);
  EXPECT_EQ(Enter("NOVA-7"), "NOVA-7 successfully used");
  EXPECT_EQ(Balance(), 150);
  const auto stored = test::DecodeFile<Codes>(dir.File("sv-promo.dat"));
  ASSERT_TRUE(stored._codes);
  EXPECT_EQ(stored._codes->items.size(), 2u);
}

// Each case rebuilds by hand the files that a claim leaves behind when the program dies at one
// point, then starts again. The balance is saved before the used code, so there is no case with
// the code recorded and the credit absent.
TEST_F(MenuServicesTest, AClaimInterruptedBetweenItsTwoSavesIsCompletedOnceAtTheNextStart) {
  struct Case {
    const char* name;
    bool credited;
    bool recorded;
  };
  for (const Case c :
       {Case{"before both", false, false}, Case{"after the credit", true, false}, Case{"after both", true, true}}) {
    SCOPED_TRACE(c.name);
    // The case before left STARFALL claimed. An emptied directory and a new start make every case
    // begin as a fresh installation.
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    Start();
    SetBalance(20);
    // The note holds the code, the balance before the claim and the reward with a negative sign.
    // From 20 and -100 follows the balance the claim must end at: 20 + 100 = 120.
    ASSERT_TRUE(BalanceJournal::Begin(PromotionalData::kClaimNote, {"STARFALL", 20, -100}, "test"));
    if (c.credited) SetBalance(120);
    if (c.recorded) {
      PromotionalData::control.Value()->_usedCodes.Add(CodeReward{"STARFALL", 100});
      PromotionalData::control.Value()->Save();
    }
    Start();
    // The result is 120 in all three cases. If the balance is still 20 the credit is made now; if
    // it is already 120 it must not be made again, which would show as 220.
    EXPECT_EQ(Balance(), 120);
    // The note goes away once the claim is settled, so a later start finds nothing to complete.
    EXPECT_FALSE(std::filesystem::exists(dir.File(PromotionalData::kClaimNote)));
    EXPECT_EQ(Enter("STARFALL"), "STARFALL has already been claimed");
    EXPECT_EQ(Balance(), 120);
  }
}

TEST_F(MenuServicesTest, TheRatingRequestComesOnTheThirdEntryAndTheRewardIsPaidOnce) {
  int requests = 0;
  auto onRequest = [&] { ++requests; };
  // The lambda counts into a local variable, so the count covers this test's announcements only.
  RatingManager::_RequestAndroidReview.Join(onRequest);
  std::vector<std::string> opened;
  // Takes the place of the real opener, so no browser starts and the addresses can be compared.
  Application::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  rating->RequestRating();
  rating->RequestRating();
  EXPECT_EQ(requests, 0);
  rating->RequestRating();
  EXPECT_EQ(requests, 1);
  // "Maybe" begins the count afresh: the next two entries stay silent and the third asks again,
  // which makes the second request.
  rating->SetRatingRequestMaybeStatus();
  rating->RequestRating();
  rating->RequestRating();
  EXPECT_EQ(requests, 1);
  rating->RequestRating();
  EXPECT_EQ(requests, 2);

  SetBalance(10);
  rating->AndroidSubmitRating();
  // The reward is 50: 10 + 50 = 60.
  EXPECT_EQ(Balance(), 60);
  rating->AndroidSubmitRating();  // reopened from the settings: the page again, no second reward
  EXPECT_EQ(Balance(), 60);
  EXPECT_EQ(opened, (std::vector<std::string>{rating->_androidAppStoreURL, rating->_androidAppStoreURL}));
  // Comparing the whole file shows that, once the rating is done, an entry is not even counted:
  // nothing stored changes.
  const auto before = test::ReadFileBytes(dir.File("sv-rating.dat"));
  rating->RequestRating();
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(test::ReadFileBytes(dir.File("sv-rating.dat")), before);

  // No: finished without a reward, and a later yes pays nothing either.
  std::filesystem::remove(dir.File("sv-rating.dat"));
  // The new start reads no rating file and so begins unrated. The balance file is still there,
  // hence the balance is set again below.
  Start();
  rating->DisableRatingRequestStatus();
  SetBalance(10);
  rating->AndroidSubmitRating();
  EXPECT_EQ(Balance(), 10);
}

TEST(ApplicationTest, OnlyPagesShippedAsExistingFilesOpenByFileAddress) {
  test::TempDir dir{"links"};
  const std::string page = dir.File("privacy.html");
  test::WriteFileBytes(page, {'<', 'p', '>'});
  EXPECT_TRUE(Application::IsOpenableUrl("file://" + page));
  EXPECT_FALSE(Application::IsOpenableUrl("file://" + dir.File("missing.html")));
  // Existing is not enough: the address must name a regular file.
  EXPECT_FALSE(Application::IsOpenableUrl("file://" + dir.Path()));  // a directory
  EXPECT_FALSE(Application::IsOpenableUrl("file://" + dir.Path() + "/../x/privacy.html"));
  EXPECT_FALSE(Application::IsOpenableUrl("file:relative.html"));
  test::WriteFileBytes(dir.File("notes.txt"), {'x'});
  // This file exists too, but it is not an HTML page.
  EXPECT_FALSE(Application::IsOpenableUrl("file://" + dir.File("notes.txt")));
  EXPECT_TRUE(Application::IsOpenableUrl("https://store.example/app"));
}

// The policy an installed game links to is the one installed with it, found from where the program
// is; a program run from its build tree finds the checkout's copy; with neither there is no link.
TEST(ApplicationTest, ThePrivacyPolicyIsThePageInstalledBesideTheProgramElseTheCheckoutsCopy) {
  test::TempDir dir{"prefix"};
  // Must be a relative path, because it is joined to the temporary directory below. An absolute
  // one would replace the directory in that join, and the test would write outside it.
  const std::string installed = links::InstalledPrivacyPolicy();
  ASSERT_FALSE(installed.empty());
  // The program file is never created; only its place counts. With the program in bin, the
  // installed page is looked for from the directory above bin.
  const std::string program = dir.File("bin/starvane");
  const std::string checkout = dir.File("src/docs/privacy.html");
  EXPECT_EQ(links::ShippedPage(program, installed, checkout), "");
  std::filesystem::create_directories(dir.File("src/docs"));
  test::WriteFileBytes(checkout, {'<', 'p', '>'});
  EXPECT_EQ(links::ShippedPage(program, installed, checkout), "file://" + checkout);
  const std::string page = dir.File(installed);
  std::filesystem::create_directories(std::filesystem::path(page).parent_path());
  test::WriteFileBytes(page, {'<', 'p', '>'});
  // Both pages exist now, and the installed one wins over the checkout's copy.
  EXPECT_EQ(links::ShippedPage(program, installed, checkout), "file://" + page);
  EXPECT_TRUE(Application::IsOpenableUrl(links::ShippedPage(program, installed, checkout)));
  EXPECT_EQ(links::ShippedPage("", installed, ""), "");
}

}  // namespace
