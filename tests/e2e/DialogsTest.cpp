// The menu scene's dialogs through the real scenes and real taps: the tutorial prompt of a first
// start and the lanes tutorial, the promo-code dialog against the save file, the settings
// dialog's mute as the pause screen of a run shows it, and the rating request.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "e2e/LaneRun.h"
#include "e2e/MenuSession.h"
#include "flow/GameControl.h"
#include "flow/GraphicsManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Application.h"
#include "platform/services/Links.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "progress/RatingData.h"
#include "progress/RatingManager.h"
#include "progress/ResourceData.h"
#include "progress/TutorialData.h"
#include "progress/TutorialManager.h"
#include "tools/Autoplay.h"
#include "ui/UI.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// Paths from a canvas down through object names. The tests append the rest, such as "/Card/Close",
// so renaming an object in the scene breaks them.
const std::string kPrompt = "DialogCanvas/TutorialPrompt";
const std::string kSettings = "DialogCanvas/Settings";
const std::string kPromo = "DialogCanvas/Promo";
const std::string kRate = "DialogCanvas/Rate";

// One start of the program on a data directory that outlives it.
class Session : public MenuSession {
 public:
  // The opener is replaced so that no test reaches a real browser; tests that care about addresses
  // set their own after this. EXPECT is used because the ASSERT macros return, which a constructor
  // does not allow.
  explicit Session(const std::string& dataDir) : MenuSession(5, dataDir) {
    Application::SetUrlOpener([](const std::string&) { return true; });
    EXPECT_TRUE(RunUntil([&] { return Scene() == "Hangar"; }, 10));
    Frames(2);
  }

  // Gives -1 when the save data object is absent.
  static int Balance() {
    ResourceData* r = ResourceData::control;
    return r ? static_cast<int>(r->GetResourceValue()) : -1;
  }
  // Through the intro's enter button, past the fade.
  void EnterHangar() {
    // In a helper ASSERT leaves only the helper. The test that called it goes on and fails at its
    // next check of the screen.
    ASSERT_TRUE(Tap("MenuCanvas/Intro/Enter"));
    Seconds(1.1);
  }
  // Works only from the hangar, with no prompt covering the Home button; tests therefore answer
  // the tutorial prompt first.
  void OpenSettings() {
    ASSERT_TRUE(Tap("MenuCanvas/Hangar/Overlay/Home"));
    ASSERT_TRUE(Shown(kSettings));
  }
  // Types into the promo field through the pointer and the keyboard, then submits.
  void SubmitCode(const std::string& code) {
    // The tap gives the field the keyboard. Typing adds to what the field already holds, so a
    // second code needs the field emptied, which closing the dialog does.
    ASSERT_TRUE(Tap(kPromo + "/Card/Field"));
    ScriptedInput::Type(code);
    // Lets the game take up the typed characters before the submit button reads them.
    Frames(2);
    ASSERT_TRUE(Tap(kPromo + "/Card/Submit"));
  }
  std::string FieldText() { return Label(kPromo + "/Card/Field"); }
};

// Also false when no manager exists, so a true result proves both.
bool Completed(TutorialManager::TutorialKey key) {
  const TutorialManager* tm = TutorialManager::instance;
  return tm && tm->GetTutorialCompletedStatus(key);
}

// Two sessions share one directory. The inner block ends the first program before the second
// starts, so what the second knows can only come from the saved files.
TEST(DialogsTest, AFirstStartOffersTheTutorialWhichIsPlayedLeftAndRemembered) {
  ScratchDir dir("dialogs");
  {
    Session s(dir.Path());
    s.EnterHangar();
    EXPECT_TRUE(Session::Shown(kPrompt));
    EXPECT_TRUE(Session::Shown("DialogCanvas/TutorialBlackout"));
    // Until the tutorial scene replaces the menu, the prompt shows the load with its buttons dead.
    const Ref<Button> play = UIQuery::Find(kPrompt + "/Card/Play")->GetComponent<Button>();
    ASSERT_TRUE(UIQuery::Click(kPrompt + "/Card/Play"));
    bool deadWhileLoading = false, loadingShown = false;
    // Stepped one frame at a time to catch the short state between the press and the new scene.
    // The limit on the clock ends the loop if the scene never changes.
    while (s.Scene() == "Hangar" && s.engine().Time() < 30) {
      s.Frames(1);
      // The button is asked for anew each frame because it can disappear together with the menu
      // scene during the load.
      if (const Button* b = play.Get(); b && !b->Interactable()) {
        deadWhileLoading = true;
        loadingShown = loadingShown || Session::Shown(kPrompt + "/Card/Loading");
      }
    }
    EXPECT_TRUE(deadWhileLoading) << "a second press cannot start a second load";
    EXPECT_TRUE(loadingShown);
    // The tutorial counts as answered as soon as it is started; the test has not yet finished or
    // left it.
    EXPECT_TRUE(TutorialData::control.Value()->GetTutorialCompleted("Tutorial"));
    ASSERT_TRUE(s.RunUntil([&] { return s.Scene() == "Tutorial-Lanes"; }, 10));
    s.Seconds(1);
    ASSERT_TRUE(s.Tap("TutorialCanvas/ExitTutorial"));
    ASSERT_TRUE(s.RunUntil([&] { return s.Scene() == "Hangar"; }, 10));
    s.Frames(3);
    EXPECT_TRUE(Session::Shown("MenuCanvas/Hangar")) << "back from the tutorial the intro is skipped";
    EXPECT_FALSE(Session::Shown(kPrompt));
    // The swipe panel follows once the tutorial has been answered; its OK completes it.
    ASSERT_TRUE(Session::Shown("DialogCanvas/TutorialSwipe"));
    ASSERT_TRUE(s.Tap("DialogCanvas/TutorialSwipe/Card/OK"));
    EXPECT_FALSE(Session::Shown("DialogCanvas/TutorialSwipe"));
    EXPECT_FALSE(Session::Shown("DialogCanvas/TutorialBlackout"));
  }
  Session again(dir.Path());
  again.EnterHangar();
  EXPECT_TRUE(Completed(TutorialManager::TutorialKey::Tutorial));
  EXPECT_FALSE(Session::Shown(kPrompt)) << "the next start remembers the tutorial";
  EXPECT_FALSE(Session::Shown("DialogCanvas/TutorialSwipe"));
  EXPECT_FALSE(Session::Shown("DialogCanvas/TutorialBlackout"));
}

TEST(DialogsTest, TheSettingsTutorialButtonShowsThePromptOverTheDialogWithoutTheLayer) {
  ScratchDir dir("dialogs");
  Session s(dir.Path());
  s.EnterHangar();
  // Closing is an answer too: the prompt and its dark layer both go.
  ASSERT_TRUE(s.Tap(kPrompt + "/Card/Close"));
  EXPECT_FALSE(Session::Shown(kPrompt));
  EXPECT_FALSE(Session::Shown("DialogCanvas/TutorialBlackout"));
  s.OpenSettings();
  EXPECT_FALSE(Session::Shown("MenuCanvas/Hangar/ShipDetail"));
  ASSERT_TRUE(s.Tap(kSettings + "/Card/Tutorial"));
  EXPECT_TRUE(Session::Shown(kPrompt));
  EXPECT_TRUE(Session::Shown(kSettings)) << "the dialog stays beneath the prompt";
  EXPECT_FALSE(Session::Shown("DialogCanvas/TutorialBlackout"));
  // ... hidden by it: every part of the dialog lies under the prompt, whose card is solid.
  const GameObject* prompt = UIQuery::Find(kPrompt);
  for (const char* part :
       {"/Card", "/Card/Title", "/Card/GraphicsRow", "/Card/Promo", "/Card/Tutorial", "/Card/Close"}) {
    const GameObject* under = UIQuery::Find(kSettings + part);
    ASSERT_NE(under, nullptr) << part;
    const UIRect& r = under->GetComponent<RectTransform>()->ScreenRect();
    // Tries the centre and two opposite corners, drawn in by 4 so that the point lies clearly
    // within the part and not on its edge.
    for (const glm::vec2 at : {r.Center(), r.min + glm::vec2(4), r.max - glm::vec2(4)}) {
      const GameObject* hit = UIQuery::RaycastAt(at);
      ASSERT_NE(hit, nullptr) << part;
      // What is hit first has to be the prompt or something inside it; a hit on the settings
      // dialog would mean that a tap passes through.
      EXPECT_TRUE(hit == prompt || hit->GetTransform().IsChildOf(&prompt->GetTransform())) << part;
    }
  }
  EXPECT_EQ(UIQuery::Find(kPrompt + "/Card")->GetComponent<Image>()->Color().a, 1.0f);
  // The prompt is closed first, as it covers the dialog's own close button.
  ASSERT_TRUE(s.Tap(kPrompt + "/Card/Close"));
  ASSERT_TRUE(s.Tap(kSettings + "/Card/Close"));
  EXPECT_FALSE(Session::Shown(kSettings));
  EXPECT_TRUE(Session::Shown("MenuCanvas/Hangar/ShipDetail"));
}

TEST(DialogsTest, TheGraphicsButtonStepsThroughTheLevelsInCapitalsAndEscapeClosesTheDialog) {
  ScratchDir dir("settings");
  Session s(dir.Path());
  s.EnterHangar();
  ScriptedInput::TapKey(Key::Escape);
  s.Frames(3);
  EXPECT_FALSE(Session::Shown(kPrompt)) << "Escape answers the prompt with its close button";
  s.OpenSettings();
  const GraphicsManager* gm = GraphicsManager::instance;
  ASSERT_NE(gm, nullptr);
  ASSERT_GE(gm->_qualitySettings.size(), 2u);
  // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
  auto upper = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string graphics = kSettings + "/Card/GraphicsRow/Graphics";
  EXPECT_EQ(Session::Label(graphics), upper(gm->GetQualitySettings()));
  // Round all the levels: every press names the next, and the last wraps to the first.
  const std::string first = Session::Label(graphics);
  for (std::size_t i = 0; i < gm->_qualitySettings.size(); ++i) {
    ASSERT_TRUE(s.Tap(graphics));
    // The value is read after the press, and the remainder brings one equal to the number of
    // levels back to index 0: with three levels, 3 names the first.
    const std::size_t next = (static_cast<std::size_t>(gm->value)) % gm->_qualitySettings.size();
    EXPECT_EQ(Session::Label(graphics), upper(gm->_qualitySettings[next].qualityString));
  }
  // As many presses as there are levels make one full round.
  EXPECT_EQ(Session::Label(graphics), first);

  // A slow window steps itself down to the lowest level: the next press goes up from there.
  QualitySettings::SetQualityLevel(0);
  // The level was changed behind the open dialog, so it is closed and opened again to make it show
  // the present one.
  ASSERT_TRUE(s.Tap(kSettings + "/Card/Close"));
  s.OpenSettings();
  EXPECT_EQ(Session::Label(graphics), upper(gm->_qualitySettings[0].qualityString));
  ASSERT_TRUE(s.Tap(graphics));
  EXPECT_EQ(Session::Label(graphics), upper(gm->_qualitySettings[1].qualityString));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  ScriptedInput::TapKey(Key::Escape);
  s.Frames(3);
  EXPECT_FALSE(Session::Shown(kSettings));
  EXPECT_TRUE(Session::Shown("MenuCanvas/Hangar/ShipDetail"));
}

// The test framework builds a new fixture for every test, so each starts on an empty directory
// with no code claimed. The directory belongs to the fixture and so outlives the session declared
// inside the test.
class PromoDialogTest : public ::testing::Test {
 protected:
  // Past the tutorial prompt into the promo-code dialog.
  void Open(Session& s) {
    s.EnterHangar();
    // The prompt covers the Home button, so it has to go before the settings can be opened.
    if (Session::Shown(kPrompt)) {
      ASSERT_TRUE(s.Tap(kPrompt + "/Card/Close"));
    }
    s.OpenSettings();
    ASSERT_TRUE(s.Tap(kSettings + "/Card/Promo"));
    ASSERT_TRUE(Session::Shown(kPromo));
    // Unlike the tutorial prompt, which opens over the settings, the promo dialog takes their
    // place.
    EXPECT_FALSE(Session::Shown(kSettings));
    EXPECT_FALSE(Session::Shown(kPromo + "/Card/Result")) << "no result before the first attempt";
  }
  ScratchDir dir{"promo"};
};

TEST_F(PromoDialogTest, AValidCodeGrantsItsDarkMatterOnceAndASecondEntryIsRefused) {
  Session s(dir.Path());
  Open(s);
  // Rewards are checked against this balance, so the amount a new player starts with can change
  // freely.
  const int before = Session::Balance();
  s.SubmitCode("NEBULA-100");
  EXPECT_EQ(Session::Label(kPromo + "/Card/Result/Message"), "NEBULA-100 successfully used");
  EXPECT_EQ(Session::Balance(), before + 100);
  // The saved amount and the figure on screen are separate, so both are checked.
  EXPECT_EQ(Session::Label("MenuCanvas/Hangar/Overlay/TopBar/Balance"), std::to_string(before + 100));
  // The field keeps the text: submitting again is the second entry.
  ASSERT_TRUE(s.Tap(kPromo + "/Card/Submit"));
  EXPECT_EQ(Session::Label(kPromo + "/Card/Result/Message"), "NEBULA-100 has already been claimed");
  EXPECT_EQ(Session::Balance(), before + 100);

  // Closing empties the field and goes back to the settings; reopening shows no result.
  ASSERT_TRUE(s.Tap(kPromo + "/Card/Close"));
  EXPECT_TRUE(Session::Shown(kSettings));
  ASSERT_TRUE(s.Tap(kSettings + "/Card/Promo"));
  EXPECT_EQ(s.FieldText(), "");
  EXPECT_FALSE(Session::Shown(kPromo + "/Card/Result"));
  // The same letters in lower case are an unknown code, not a claimed one.
  s.SubmitCode("nebula-100");
  EXPECT_EQ(Session::Label(kPromo + "/Card/Result/Message"), "nebula-100 does not exist") << "case counts";
}

// An empty field gets its own message rather than the one for an unknown code.
TEST_F(PromoDialogTest, SubmittingAnEmptyFieldAsksForACode) {
  Session s(dir.Path());
  Open(s);
  const int before = Session::Balance();
  ASSERT_TRUE(s.Tap(kPromo + "/Card/Submit"));
  EXPECT_EQ(Session::Label(kPromo + "/Card/Result/Message"), "Type a code first");
  EXPECT_EQ(Session::Balance(), before);
}

TEST_F(PromoDialogTest, TheFieldTakesOnlyWhatACodeCanHold) {
  Session s(dir.Path());
  Open(s);
  ASSERT_TRUE(s.Tap(kPromo + "/Card/Field"));
  ScriptedInput::Type("PILOT 5;00\"");
  s.Frames(2);
  // The blank, the semicolon and the quote are dropped, and the other eight characters stay in
  // order.
  EXPECT_EQ(s.FieldText(), "PILOT500") << "spaces, quotes and punctuation are not typed";
  // With eight characters in the field, only 16 of these 40 fit under the limit of 24.
  ScriptedInput::Type(std::string(40, 'X'));
  s.Frames(4);
  EXPECT_EQ(s.FieldText().size(), 24u) << "bounded to the longest code";
}

TEST_F(PromoDialogTest, ACodeAlreadyInTheSaveFileGrantsNothingAndAFreshOneGrantsOnce) {
  const std::string json = dir.Path() + "/promo.json";
  {
    std::ofstream f(json);
    f << R"({"library": "Starvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", "root": "Codes",
  "value": {"_codes": {"capacity": 4, "size": 1, "version": 1, "items": [{"_code": "PILOT_500", "_reward": 500}]}}})";
  }
  // The program's own tool turns the JSON into a save file. This has to be done before the session
  // starts, so that the game finds the code already claimed.
  const std::string cmd =
      std::string(STARVANE_BINARY) + " saves write " + json + " " + dir.Path() + "/sv-promo.dat >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  Session s(dir.Path());
  Open(s);
  const int before = Session::Balance();
  s.SubmitCode("PILOT_500");
  // The save lists this code as claimed, so it is refused even though this session has never
  // entered it.
  EXPECT_EQ(Session::Label(kPromo + "/Card/Result/Message"), "PILOT_500 has already been claimed");
  EXPECT_EQ(Session::Balance(), before);

  ASSERT_TRUE(s.Tap(kPromo + "/Card/Close"));
  ASSERT_TRUE(s.Tap(kSettings + "/Card/Promo"));
  // A new code after a refused one still pays, and its second entry leaves the balance where it
  // was.
  s.SubmitCode("STARVANE-LAUNCH");
  EXPECT_EQ(Session::Label(kPromo + "/Card/Result/Message"), "STARVANE-LAUNCH successfully used");
  EXPECT_EQ(Session::Balance(), before + 250);
  ASSERT_TRUE(s.Tap(kPromo + "/Card/Submit"));
  EXPECT_EQ(Session::Balance(), before + 250);
}

TEST(DialogsTest, MutingInTheSettingsShowsUnmuteOnThePauseScreenOfARun) {
  ScratchDir dir("mute");
  Session s(dir.Path());
  s.EnterHangar();
  ASSERT_TRUE(s.Tap(kPrompt + "/Card/Close"));
  s.OpenSettings();
  EXPECT_EQ(Session::Label(kSettings + "/Card/SoundRow/Sound"), "MUTE");
  ASSERT_TRUE(s.Tap(kSettings + "/Card/SoundRow/Sound"));
  EXPECT_EQ(Session::Label(kSettings + "/Card/SoundRow/Sound"), "UNMUTE");
  // Muting is stored as a volume of 0 in the preferences, which is how the setting reaches the
  // run's scene.
  EXPECT_EQ(Preferences::GetInt("SpaceVolume"), 0);

  GameControl::PlayGame(GameControl::GameType::Highway);
  ASSERT_TRUE(s.RunUntil([&] { return s.Scene() == "Game-Lanes"; }, 10));
  s.Seconds(1);
  // Tells the engine that the application was paused, which brings up the pause screen without a
  // tap.
  s.engine().NotifyApplicationPause(true);
  s.Frames(2);
  ASSERT_TRUE(Session::Shown("RunCanvas/PauseScreen"));
  EXPECT_EQ(Session::Label("RunCanvas/PauseScreen/Panel/Mute"), "UNMUTE");
}

TEST(DialogsTest, TheRatingRequestComesAfterTheSetNumberOfHangarVisits) {
  ScratchDir dir("rating");
  Session s(dir.Path());
  const std::string store = "https://store.example.org/starvane";
  // A made-up address: it is only recorded, never opened.
  std::vector<std::string> opened;
  // Set after the session is built, because its constructor installs an opener of its own. This
  // one refers to a local list, so it has to be removed before the test ends.
  Application::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  const int interval = RatingManager::instance.Value()->_ratingRequestInterval;
  // With an interval of 1 there would be no visit on which the request has to stay away.
  ASSERT_GT(interval, 1);
  for (int visit = 1; visit <= interval; ++visit) {
    // The session's start has already loaded the hangar, so only later visits load it again.
    if (visit > 1) {
      s.engine().LoadScene("Hangar");
      s.Frames(2);
    }
    // Set again after each load and before entering, because without a store page no rating is
    // asked for.
    RatingManager::instance.Value()->_androidAppStoreURL = store;
    s.EnterHangar();
    EXPECT_EQ(Session::Shown(kRate), visit == interval) << "visit " << visit;
  }
  EXPECT_FALSE(Session::Shown("MenuCanvas/Hangar/ShipDetail")) << "the rating dialog replaces the ship detail";
  // One dialog at a time: the tutorial prompt of this first start waits for the rating's answer.
  EXPECT_FALSE(Session::Shown(kPrompt));
  s.Seconds(1);
  EXPECT_FALSE(Session::Shown(kPrompt));
  // Maybe later: the count starts again, and the prompt has its turn.
  ASSERT_TRUE(s.Tap(kRate + "/Card/Maybe"));
  EXPECT_FALSE(Session::Shown(kRate));
  // The prompt that waited comes up as soon as the rating is answered, with no new visit needed.
  ASSERT_TRUE(Session::Shown(kPrompt));
  EXPECT_TRUE(Session::Shown("DialogCanvas/TutorialBlackout"));
  ASSERT_TRUE(s.Tap(kPrompt + "/Card/Close"));
  EXPECT_FALSE(Session::Shown("DialogCanvas/TutorialBlackout"));
  EXPECT_TRUE(Session::Shown("MenuCanvas/Hangar/ShipDetail"));
  // The first visit of the new round, which is why the loop below starts at 2.
  s.engine().LoadScene("Hangar");
  s.Frames(2);
  s.EnterHangar();
  EXPECT_FALSE(Session::Shown(kRate));

  // After another round of visits, yes pays the reward and opens the store page.
  for (int visit = 2; visit <= interval; ++visit) {
    s.engine().LoadScene("Hangar");
    s.Frames(2);
    RatingManager::instance.Value()->_androidAppStoreURL = store;
    s.EnterHangar();
  }
  ASSERT_TRUE(Session::Shown(kRate));
  EXPECT_FALSE(Session::Shown(kPrompt)) << "answered once, the tutorial is not offered again";
  const int before = Session::Balance();
  ASSERT_TRUE(s.Tap(kRate + "/Card/Yes"));
  // The reward is read from the manager, so the test holds when the amount is changed.
  EXPECT_EQ(Session::Balance(), before + RatingManager::instance.Value()->_ratingReward);
  EXPECT_EQ(Session::Label("MenuCanvas/Hangar/Overlay/TopBar/Balance"), std::to_string(Session::Balance()));
  // Comparing the whole list also proves that the page was opened just once.
  EXPECT_EQ(opened, std::vector<std::string>{store});
  EXPECT_TRUE(Session::Shown("MenuCanvas/Hangar/ShipDetail"));
  Application::SetUrlOpener(nullptr);
}

// Near the top of the int32 range a count or a balance stops there instead of wrapping to about
// minus two billion: the rating request's count, the rating reward and a promo code's reward.
TEST(DialogsTest, StoredCountsAndBalancesStopAtTheTopOfTheirRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  ScratchDir dir("counts");
  Session s(dir.Path());
  RatingManager::instance.Value()->_androidAppStoreURL = "https://store.example.org/starvane";
  RatingData* rating = RatingData::control;
  // The count is already full when the visit adds to it, and one more would overflow an int.
  rating->rateCount = kMax;
  ASSERT_TRUE(rating->Save());
  // Only 10 below the top, so a larger reward has to be cut to what still fits.
  ResourceData::control.Value()->SetResourceValue(kMax - 10);

  s.EnterHangar();
  // The visit was counted, yet the value stays at the maximum.
  EXPECT_EQ(rating->rateCount, kMax);
  ASSERT_TRUE(Session::Shown(kRate)) << "a full count still asks";
  ASSERT_TRUE(s.Tap(kRate + "/Card/Yes"));
  // The tutorial prompt follows the rating's answer and has to be closed before the settings can
  // be reached later.
  ASSERT_TRUE(s.Tap(kPrompt + "/Card/Close"));
  EXPECT_EQ(Session::Balance(), kMax);
  EXPECT_EQ(Session::Label("MenuCanvas/Hangar/Overlay/TopBar/Balance"), std::to_string(kMax));

  // Lowered again because the rating reward has filled it. Of the code's 100 only 10 fit.
  ResourceData::control.Value()->SetResourceValue(kMax - 10);
  s.OpenSettings();
  ASSERT_TRUE(s.Tap(kSettings + "/Card/Promo"));
  s.SubmitCode("NEBULA-100");
  // The code counts as used although only part of its reward could be added.
  EXPECT_EQ(Session::Label(kPromo + "/Card/Result/Message"), "NEBULA-100 successfully used");
  EXPECT_EQ(Session::Balance(), kMax);
}

// An address that cannot be opened is not silently lost: the screen says so.
TEST(DialogsTest, APrivacyLinkThatCannotBeOpenedSaysSoOnScreen) {
  ScratchDir dir("links");
  Session s(dir.Path());
  std::vector<std::string> tried;
  // Returning false stands for a system that cannot open the address; the list shows that it was
  // asked.
  Application::SetUrlOpener([&](const std::string& url) {
    tried.push_back(url);
    return false;
  });
  ASSERT_TRUE(Session::Shown("MenuCanvas/Intro/Privacy")) << "the policy is shipped with the game";
  EXPECT_FALSE(Session::Shown("DialogCanvas/LinkNotice"));
  ASSERT_TRUE(s.Tap("MenuCanvas/Intro/Privacy"));
  // Asked once and with the game's own policy address, so a failure does not lead to a second try.
  EXPECT_EQ(tried, std::vector<std::string>{links::PrivacyPolicy()});
  ASSERT_TRUE(Session::Shown("DialogCanvas/LinkNotice"));
  EXPECT_EQ(Session::Label("DialogCanvas/LinkNotice"), "Could not open the privacy policy");
  // Longer than the notice stays up, so it has to leave without being tapped.
  s.Seconds(4);
  EXPECT_FALSE(Session::Shown("DialogCanvas/LinkNotice")) << "the notice goes after a while";
  Application::SetUrlOpener(nullptr);
}

TEST(DialogsTest, WithoutAStorePageNoRatingIsAskedFor) {
  ScratchDir dir("rating");
  Session s(dir.Path());
  RatingManager* rating = RatingManager::instance;
  rating->_androidAppStoreURL.clear();
  // An interval of 1 makes the very first visit due, so the empty address is what keeps the
  // request away.
  rating->_ratingRequestInterval = 1;
  s.EnterHangar();
  EXPECT_FALSE(Session::Shown(kRate));
  // The settings dialog has its own rating button, which exists exactly when the build names a
  // store page; the test holds for both kinds of build.
  EXPECT_EQ(UIQuery::Find(kSettings + "/Card/Rate") != nullptr, !links::StorePage().empty());
}

}  // namespace
