// The death, victory and pause screens in a miniature game scene: result lines, banking, restart
// at the same or the next level, the video offer and its outcomes, and the mute button.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/services/Preferences.h"
#include "ui/RunScreensFixture.h"

using namespace starvane;
using namespace starvane::test;

namespace {

using EndScreensTest = RunScreensTest;

// Both fields are assigned directly, without ApplyScore and ApplyCoins, because the end screens
// read them when shown. Call this before Show, not after.
void SetRun(float score, int coins) {
  ScoreManager::_score = score;
  ScoreManager::_coins = coins;
}

TEST_F(EndScreensTest, ResultAndDarkMatterLinesFollowTheModeAndTheScreen) {
  struct Case {
    GameControl::GameType mode;
    float score;
    int coins;
    const char* dead;
    const char* won;
    const char* darkMatter;
  };
  // The victory line is score times coins: 431.6 x 12 = 5179.2. The bonus is coins x score / 250
  // with the fraction dropped: 12 x 431.6 / 250 = 20.7 gives 20, and 3 x 81.5 / 250 = 0.98 gives
  // 0. The death line rounds the score instead, so 431.6 reads 432, and the mode decides both the
  // "m" and the name of the bonus.
  const Case cases[] = {
      {GameControl::GameType::Highway, 431.6f, 12, "432m", "5179.2", "12 \n(Distance Bonus: 20)"},
      {GameControl::GameType::Invaders, 431.6f, 12, "432", "5179.2", "12 \n(Score Bonus: 20)"},
      {GameControl::GameType::Highway, 431.5f, 0, "432m", "0", "0 \n(Distance Bonus: 0)"},
      {GameControl::GameType::Highway, 81.5f, 3, "82m", "244.5", "3 \n(Distance Bonus: 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dead);
    Control()._gameType = c.mode;
    SetRun(c.score, c.coins);
    // The same two screens are shown again for each case, so Show has to rebuild its lines from
    // the current mode, score and coins every time.
    dead->Show();
    won->Show();
    EXPECT_EQ(TextOf(dead->_distanceScore), c.dead);
    EXPECT_EQ(TextOf(won->_distanceScore), c.won);
    EXPECT_EQ(TextOf(dead->_darkMatterCollected), c.darkMatter);
    EXPECT_EQ(TextOf(won->_darkMatterCollected), c.darkMatter);
  }
}

TEST_F(EndScreensTest, VictoryBanksTheRunOnceAndRestartsAtTheNextLevelWhileDeathKeepsTheLevel) {
  ResourceData& bank = *ResourceData::control.Value();
  // The balance is compared with its starting value, so the test does not depend on what the bank
  // holds at first.
  const int before = bank.GetResourceValue();
  SetRun(500, 10);  // bonus 10 x 500 / 250 = 20
  won->Show();
  won->Show();  // both win events of a scene would not pay twice
  // 10 collected plus the bonus of 20, paid once although Show ran twice.
  EXPECT_EQ(bank.GetResourceValue(), before + 30);

  Control().gameLevel = 4;
  // Setting gameLevel alone does not move the target, so SetDistance follows it. The targets in
  // these tests come to 125 per level: 500 at level 4 here, 625 once the restart has raised the
  // level to 5.
  Control().SetDistance();
  AudioListener::SetVolume(0.15f);
  won->OnButtonRestart();
  // These four checks run before any frame, so the level, the target, the coins and the volume
  // must change inside the button call and not wait for the scene to load.
  EXPECT_EQ(Control().gameLevel, 5);
  EXPECT_EQ(Control().GetDistance(), 625.0f);
  EXPECT_EQ(ScoreManager::_coins.Value(), 0);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f) << "full volume again after the death dip";
  // The frames let the scene load again. Populate then points dead and won at new objects, while
  // GameControl is kept, which is how level 5 outlives the reload.
  Frames(2);
  EXPECT_EQ(GameStateManager::GameState, GameState::Intro);
  EXPECT_FALSE(Shown(won->GetGameObject())) << "a fresh scene";

  dead->Show();
  dead->OnButtonRestart();
  EXPECT_EQ(Control().gameLevel, 5);
  EXPECT_EQ(Control().GetDistance(), 625.0f);
}

TEST_F(EndScreensTest, TheVideoOfferShowsOnlyWhenAnAdvertProviderListens) {
  // Nothing has joined onInitialiseAdvert yet, so the button, its caption and the outcome line all
  // have to stay hidden.
  dead->Show();
  EXPECT_FALSE(Shown(dead->_watchAdsButton.Get()));
  EXPECT_FALSE(Shown(dead->_watchVideoTextObj.Get()));
  EXPECT_FALSE(Shown(dead->_watchAdsOutcomeObj.Get()));

  int requests = 0, counted = 0;
  // The listeners are named objects because Leave is given the same function that Join received.
  std::function<void()> provider = [&] { ++requests; };
  std::function<void()> counter = [&] { ++counted; };
  UIDeadGUI::onInitialiseAdvert.Join(provider);
  UIWonGUI::onCountAdvert.Join(counter);
  dead->Show();
  EXPECT_TRUE(Shown(dead->_watchAdsButton.Get()));
  EXPECT_TRUE(Shown(dead->_watchVideoTextObj.Get()));
  // Press goes through the click listener that FillEnd wires to OnButtonWatchAd, so this covers
  // the path from button to provider as well as the event.
  dead->_watchAdsButton->GetComponent<Button>()->Press();
  EXPECT_EQ(requests, 1);
  won->Show();
  EXPECT_FALSE(Shown(won->_watchAdsButton.Get())) << "each screen has its own events";
  // The victory screen raises its count even though its own offer is hidden for want of a
  // provider.
  EXPECT_EQ(counted, 1);
  // The events are reached through the class, not through a screen, so they are not torn down with
  // the scene. The lambdas hold references to this test's locals and have to leave before it
  // returns.
  UIDeadGUI::onInitialiseAdvert.Leave(provider);
  UIWonGUI::onCountAdvert.Leave(counter);
}

TEST_F(EndScreensTest, AdvertOutcomesCreditWhatTheyShowOnce) {
  // An empty provider is enough to open the offer. The outcomes are then reported by calling the
  // screen's methods directly.
  std::function<void()> provider = [] {};
  UIDeadGUI::onInitialiseAdvert.Join(provider);
  UIWonGUI::onInitialiseAdvert.Join(provider);
  ResourceData& bank = *ResourceData::control.Value();
  SetRun(431.6f, 12);  // 12 collected, bonus 20

  const int start = bank.GetResourceValue();
  dead->Show();
  dead->SkippedAdvertisement();
  EXPECT_EQ(TextOf(dead->_watchAdsOutcomeText), "Skipped");
  EXPECT_TRUE(Shown(dead->_watchAdsButton.Get())) << "the offer stays open";
  dead->CompletedAdvertisement();
  EXPECT_EQ(TextOf(dead->_watchAdsOutcomeText), "Done: 32 additional rewarded");
  EXPECT_EQ(bank.GetResourceValue(), start + 32);
  EXPECT_FALSE(Shown(dead->_watchAdsButton.Get())) << "one reward per screen";
  EXPECT_EQ(dead->_watchAdsOutcomeObj->GetComponent<RectTransform>()->AnchoredPosition().y, -39.0f);

  // Show opens the offer on this screen and also banks the run, 12 + 20 = 32, before any advert
  // outcome arrives.
  won->Show();  // banks 32
  won->FailedAdvertisement();
  EXPECT_EQ(TextOf(won->_watchAdsOutcomeText), "Failed");
  won->CompletedAdvertisement();
  // This text gives the total, 32 for the run plus 32 for the video, where the death screen names
  // only the additional 32.
  EXPECT_EQ(TextOf(won->_watchAdsOutcomeText), "Done: 64 dm earned");
  // The three payments are the death screen's video, the victory itself and the victory screen's
  // video.
  EXPECT_EQ(bank.GetResourceValue(), start + 32 + 32 + 32);

  Control()._gameType = GameControl::GameType::Invaders;
  // Perks are switched off first so that _enabled can only be true through the call below. Show is
  // not called in between, so the mode is read when the advert completes.
  PerkManager::instance.Value()->DeactivatePerks();
  won->CompletedAdvertisement();
  EXPECT_EQ(TextOf(won->_watchAdsOutcomeText), "Done: Stats increased by 25%");
  EXPECT_TRUE(PerkManager::instance.Value()->_enabled);
  EXPECT_EQ(bank.GetResourceValue(), start + 96) << "a perk is the whole reward";
  UIDeadGUI::onInitialiseAdvert.Leave(provider);
  UIWonGUI::onInitialiseAdvert.Leave(provider);
}

TEST_F(EndScreensTest, TheMuteLabelFollowsSpaceVolumeAndNamesTheNextAction) {
  // No choice stored: the scene's look stays until the first press, which compares its label.
  pause->Show();
  EXPECT_EQ(TextOf(pause->_audioButtonText), "MUTE");
  // With nothing stored, the press goes by the label: "MUTE" means the sound is on, so it mutes.
  // The label and the tint then change to offer the opposite action.
  mute->Press();
  EXPECT_EQ(TextOf(pause->_audioButtonText), "UNMUTE");
  EXPECT_EQ(pause->_audioButtonImage->Color(), unmuteTint);
  // The fallback of -1 tells a stored 0, muted, from no stored choice at all.
  EXPECT_EQ(Preferences::GetInt("SpaceVolume", -1), 0);
  EXPECT_TRUE(AudioManager::instance.Value()->_muteStatus);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);

  pause->Hide();
  pause->_audioButtonText->SetText("MUTE");  // whatever the label says, the stored choice wins
  pause->Show();
  EXPECT_EQ(TextOf(pause->_audioButtonText), "UNMUTE");
  mute->Press();
  EXPECT_EQ(Preferences::GetInt("SpaceVolume", -1), 1);
  EXPECT_EQ(TextOf(pause->_audioButtonText), "MUTE");
  EXPECT_EQ(pause->_audioButtonImage->Color(), muteTint);
  EXPECT_FALSE(AudioManager::instance.Value()->_muteStatus);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(EndScreensTest, ResumeHidesThePauseScreenAndLetsTimeRunAgain) {
  // The fixture leaves the state at Intro, so a run has to be declared before the application
  // pause.
  GameStateManager::GameState = GameState::Playing;
  engine->NotifyApplicationPause(true);
  EXPECT_TRUE(Shown(pause->GetGameObject()));
  const double t = engine->Time();
  engine->NotifyApplicationPause(false);
  // Sixty frames are run while the scale is zero. Exact equality holds because a frozen frame adds
  // nothing to the engine's time.
  Seconds(1);
  EXPECT_EQ(engine->Time(), t) << "coming back leaves the game frozen until Resume";
  resume->Press();
  EXPECT_FALSE(Shown(pause->GetGameObject()));
  Frames(1);
  EXPECT_GT(engine->Time(), t);
}

TEST_F(EndScreensTest, ThePauseScreensMenuButtonLeavesTheFrozenRunForTheMenu) {
  GameStateManager::GameState = GameState::Playing;
  engine->NotifyApplicationPause(true);
  // The fixture wires no menu button, so the handler is called directly.
  pause->OnButtonMainMenu();
  EXPECT_EQ(Time::TimeScale(), 1.0f) << "the menu scene must not start frozen";
  // The scale is already restored by the call itself, while the change of scene needs a frame to
  // take effect.
  Frames(1);
  EXPECT_EQ(engine->ActiveScene().Name(), "Hangar");
  EXPECT_EQ(GameStateManager::GameState, GameState::Menu);
}

}  // namespace
