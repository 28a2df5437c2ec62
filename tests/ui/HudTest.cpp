// The HUD and the UI root in a miniature game scene: the labels' formats, the bars, the level
// banner, which screens each state shows, the countdown, and the keys that pause and resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/ShipLoader.h"
#include "levels/EnemyInvadersControl.h"
#include "levels/Spawner.h"
#include "platform/services/Haptics.h"
#include "platform/services/Preferences.h"
#include "ships/EnemyEntity.h"
#include "ships/Entity.h"
#include "ships/Weapon.h"
#include "ui/RunScreensFixture.h"
#include "ui/UIHaptics.h"

using namespace starvane;
using namespace starvane::test;

namespace {

using HudTest = RunScreensTest;

// Clears the static score before applying the new one, so each case in the table below reads its
// own score and nothing left over from the case before it.
void SetScore(float score) {
  ScoreManager::_score = 0.0f;
  ScoreManager::ApplyScore(score);
}

// Walks one table through both modes. The Highway percentages imply a target of 125 m a level:
// level 3 gives 375 m, so 100 m is 26.67 and reads 27%, while 12.5 m is 3.33 and reads 3%.
// Invaders prints a bare whole number, with 431.5 shown as 432, and has no share to show.
TEST_F(HudTest, DistanceScoreAndShareOfTheLevelReadAsThePlayerExpects) {
  struct Case {
    GameControl::GameType mode;
    int level;
    float score;
    const char* distance;
    const char* percent;
  };
  const Case cases[] = {
      {GameControl::GameType::Highway, 3, 100, "100 m", "27%"},
      {GameControl::GameType::Highway, 3, 400, "375 m", "100%"},  // clamped to the target
      {GameControl::GameType::Highway, 3, 12.5f, "12.5 m", "3%"},
      {GameControl::GameType::Highway, 3, 375, "375 m", "100%"},
      {GameControl::GameType::Highway, 1, 62.5f, "62.5 m", "50%"},  // 50 exactly, no rounding up
      {GameControl::GameType::Highway, 0, 30, "30 m", "100%"},      // no target: the run is as good as won
      {GameControl::GameType::Invaders, 3, 12, "12", "unchanged"},
      {GameControl::GameType::Invaders, 3, 431.5f, "432", "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Control()._gameType = c.mode;
    Control().gameLevel = c.level;
    // Has to follow the mode and the level: the target distance that the percentage divides by is
    // worked out here, and without this call a case would be measured against the previous case's
    // target.
    Control().SetDistance();
    // A marker text. In the Invaders cases it must still be there afterwards, which shows that the
    // HUD left the label alone and did not merely write a similar value.
    hud->warpPercentage->SetText("unchanged");
    SetScore(c.score);
    EXPECT_EQ(TextOf(hud->_distance), c.distance);
    EXPECT_EQ(TextOf(hud->warpPercentage), c.percent);
  }
  ScoreManager::ApplyCoins(7);
  EXPECT_EQ(TextOf(hud->_consumable), "7 dm");
}

TEST_F(HudTest, ShieldBarShowsOnlyWhileThePlayersShieldIsUpAndEnemiesChangeNothing) {
  // The player's type is never set, so the test relies on a fresh Entity counting as the player;
  // only the enemy needs its type changed.
  Entity* player = engine->CreateObject("Player")->AddComponent<Entity>();
  Entity* enemy = engine->CreateObject("Enemy")->AddComponent<Entity>();
  enemy->_entityType = Entity::EntityType::Enemy;
  // Runs before any field is set by hand, so that nothing the entities do in their first frame can
  // overwrite the values used below.
  Frames(1);

  player->_defaultShield = 10;
  player->_currentShield = 6;
  player->_shieldActivated = true;
  // The event carries only the entity. The HUD reads the flag and the amounts from it, so they
  // must be in place before the raise: 6 of 10 gives 0.6.
  Entity::onShieldActivationE.Raise(player);
  EXPECT_TRUE(Shown(hud->_shieldSlider));
  EXPECT_FLOAT_EQ(hud->_shieldSlider->Value(), 0.6f);

  player->_defaultHealth = 10;
  player->_currentHealth = 4;
  player->_currentShield = 2;
  // One damage event refreshes both bars: health 4 of 10 gives 0.4 and shield 2 of 10 gives 0.2.
  Entity::onDamagedE.Raise(player);
  EXPECT_FLOAT_EQ(hud->_healthSlider->Value(), 0.4f);
  EXPECT_FLOAT_EQ(hud->_shieldSlider->Value(), 0.2f);

  // Values chosen to show a mix-up: if the HUD took this entity for the player, the health bar
  // would move from 0.4 and the shield bar would disappear.
  enemy->_currentHealth = 1;
  enemy->_shieldActivated = false;
  Entity::onDamagedE.Raise(enemy);
  Entity::onShieldActivationE.Raise(enemy);
  EXPECT_FLOAT_EQ(hud->_healthSlider->Value(), 0.4f) << "an enemy's damage is not the player's";
  EXPECT_TRUE(Shown(hud->_shieldSlider));

  player->_currentShield = 0;
  player->_shieldActivated = false;
  Entity::onShieldActivationE.Raise(player);
  EXPECT_FALSE(Shown(hud->_shieldSlider));

  // Ammo events carry the fraction itself, so it lands on the slider with no division. Different
  // values for the two weapons would reveal crossed sliders.
  Weapon::_AmmoChanged.Raise(0.25f);
  Weapon::_SpecialAmmoChanged.Raise(0.75f);
  EXPECT_FLOAT_EQ(hud->_standardAmmoSlider->Value(), 0.25f);
  EXPECT_FLOAT_EQ(hud->_specialAmmoSlider->Value(), 0.75f);
}

TEST_F(HudTest, EnemyWarningShowsForTwoSecondsAndTheInvadersBannerForThree) {
  Spawner::onEnemySpawningE.Raise(Spawner::kEnemyWarning);
  EXPECT_TRUE(Shown(hud->_gameMessageText));
  EXPECT_EQ(TextOf(hud->_gameMessageText), "Enemy Ship Incoming!");
  // The two waits bracket the limit: still up at 1.9 s, gone at 2.1 s.
  Seconds(1.9);
  EXPECT_TRUE(Shown(hud->_gameMessageText));
  Seconds(0.2);
  EXPECT_FALSE(Shown(hud->_gameMessageText));

  // Mode and level come before Show(), which is what puts up the banner and fills in its text from
  // them.
  Control()._gameType = GameControl::GameType::Invaders;
  Control().gameLevel = 4;
  hud->Show();
  EXPECT_TRUE(Shown(hud->_levelTextObj.Get()));
  EXPECT_EQ(TextOf(hud->_levelText), "LEVEL 4");
  Seconds(0.5);
  EXPECT_GT(hud->_levelText->Color().a, 0.9f) << "faded in over half a second";
  // Now 2.7 s after Show(): the text has faded out, but its object stays active until 3 s. The
  // last wait brings the total to 3.1 s, past that limit.
  Seconds(2.2);
  EXPECT_LT(hud->_levelText->Color().a, 0.1f) << "faded out from 2 to 2.5 s";
  EXPECT_TRUE(Shown(hud->_levelTextObj.Get()));
  Seconds(0.4);
  EXPECT_FALSE(Shown(hud->_levelTextObj.Get())) << "3 seconds in all";
}

TEST_F(HudTest, StatesShowTheirScreensAndARunEndsOnScreenOnce) {
  EXPECT_TRUE(Shown(hud->GetGameObject())) << "Intro at creation shows the HUD";
  EXPECT_FALSE(Shown(dead->GetGameObject()));
  EXPECT_FALSE(Shown(won->GetGameObject()));
  EXPECT_FALSE(Shown(pause->GetGameObject()));
  // Any value other than zero would do here; it makes the reset visible when the HUD is shown
  // again for Playing.
  hud->_standardAmmoSlider->SetValue(0.8f);
  GameStateManager::GameState = GameState::Playing;
  GameControl::GameStatusChanged();
  EXPECT_FLOAT_EQ(hud->_standardAmmoSlider->Value(), 0.0f) << "shown again, the bars start empty";

  GameStateManager::GameState = GameState::Won;
  GameControl::onGameWonE.Raise();
  EXPECT_TRUE(Shown(won->GetGameObject()));
  EXPECT_TRUE(Shown(hud->GetGameObject())) << "the HUD stays under the victory screen";
  // Death is reported after the win has been announced. The first outcome must hold, or both end
  // screens would be up together.
  GameStateManager::GameState = GameState::Dead;
  GameControl::GameStatusChanged();
  EXPECT_FALSE(Shown(dead->GetGameObject())) << "a won run shows no death screen";
  // Compares whole lists, so an extra screen, a lacking one or a different order fails as well.
  EXPECT_EQ(UI::VisibleScreens(), (std::vector<std::string>{"UIPlayGUI", "UIWonGUI"}));
}

TEST_F(HudTest, DeathSwapsTheHudForTheDeathScreenAndAnInvadersWinShowsVictoryAtOnce) {
  GameStateManager::GameState = GameState::Dead;
  GameControl::GameStatusChanged();
  EXPECT_FALSE(Shown(hud->GetGameObject()));
  EXPECT_TRUE(Shown(dead->GetGameObject()));
  // An Invaders win arrives through its own event, apart from GameControl::onGameWonE. Here it
  // comes after the death, so it must change nothing and the death screen stays alone.
  EnemyInvadersControl::onGameWonE.Raise();
  EXPECT_FALSE(Shown(won->GetGameObject())) << "a lost run shows no victory screen";
  EXPECT_EQ(UI::VisibleScreens(), (std::vector<std::string>{"UIDeadGUI"}));
}

TEST_F(HudTest, EachCountdownValueShowsForPointEightSeconds) {
  ShipLoader::onCountdownE.Raise(std::string("3"));
  EXPECT_TRUE(Shown(root->_countdownTimer));
  EXPECT_EQ(TextOf(root->_countdownTimer), "3");
  EXPECT_EQ(UI::VisibleScreens(), (std::vector<std::string>{"UIPlayGUI", "countdown"}));
  // Checks at 0.75 s and 0.85 s, one on each side of the 0.8 s limit. GO is then raised after the
  // label has been hidden, so the label must be usable again.
  Seconds(0.75);
  EXPECT_TRUE(Shown(root->_countdownTimer));
  Seconds(0.1);
  EXPECT_FALSE(Shown(root->_countdownTimer));
  ShipLoader::onCountdownE.Raise(std::string("GO"));
  EXPECT_EQ(TextOf(root->_countdownTimer), "GO");
}

TEST_F(HudTest, EscapeAndPPauseARunAsFocusLossDoesAndTheSameKeysResumeIt) {
  GameStateManager::GameState = GameState::Playing;
  int paused = 0;
  // Kept in a named variable because the same callback is handed to Leave at the end.
  std::function<void()> onPaused = [&] { ++paused; };
  GameControl::onGamePaused.Join(onPaused);
  // Each key goes through a full round: a tap pauses, a second tap straight after is ignored, and
  // a third after 0.3 s resumes. The round ends with the clock running again, ready for the next
  // key.
  for (Key key : {Key::Escape, Key::P}) {
    SCOPED_TRACE(KeyName(key));
    ScriptedInput::TapKey(key);
    Frames(2);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Shown(pause->GetGameObject()));
    ScriptedInput::TapKey(key);
    Frames(2);
    EXPECT_TRUE(Shown(pause->GetGameObject())) << "the key that paused cannot resume at once";
    // The time scale is 0 here, so the delay before a key may resume cannot be counted in scaled
    // game time; it would never run out.
    Seconds(0.3);
    ScriptedInput::TapKey(key);
    Frames(2);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Shown(pause->GetGameObject()));
  }
  // One pause for each key. The ignored tap and the resuming tap must not raise the event, or the
  // count would be higher.
  EXPECT_EQ(paused, 2);

  // Outside a run the keys do nothing.
  GameStateManager::GameState = GameState::Dead;
  ScriptedInput::TapKey(Key::Escape);
  Frames(2);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  // The callback captures the local counter by reference, so it has to leave the static event
  // before the test returns; a later pause would otherwise write to a variable that is gone.
  GameControl::onGamePaused.Leave(onPaused);
}

TEST_F(HudTest, EnterPressesTheDefaultButtonOfAnEndScreenOnlyOnceItHasBeenUpAMoment) {
  Control().gameLevel = 4;
  Control().SetDistance();
  GameStateManager::GameState = GameState::Won;
  GameControl::onGameWonE.Raise();
  // Tapped right after the screen appears, so it must not press Next: the level stays 4. After
  // another half second Enter is accepted, the level becomes 5 and the target 5 times 125, or 625
  // m.
  ScriptedInput::TapKey(Key::Space);  // a fire key still pressed from the run
  Frames(3);
  EXPECT_EQ(Control().gameLevel, 4);
  Seconds(0.5);
  ScriptedInput::TapKey(Key::Enter);
  Frames(3);
  EXPECT_EQ(Control().gameLevel, 5) << "Next pressed";
  EXPECT_EQ(Control().GetDistance(), 625.0f);
  EXPECT_EQ(GameStateManager::GameState, GameState::Intro);
}

TEST_F(HudTest, TheBossBarFollowsTheBossFromItsArrivalUntilItIsGone) {
  EnemyEntity* ship = engine->CreateObject("Enemy")->AddComponent<EnemyEntity>();
  EnemyEntity* boss = engine->CreateObject("Boss")->AddComponent<EnemyEntity>();
  boss->_subClass = EnemyEntity::SubClass::Boss;
  Frames(1);
  Spawner::onEnemySpawnedE.Raise(ship);
  EXPECT_FALSE(Shown(bossBar->_panel.Get())) << "an ordinary enemy ship has no bar";
  boss->_defaultHealth = 200;
  boss->_currentHealth = 200;
  Spawner::onEnemySpawnedE.Raise(boss);
  EXPECT_TRUE(Shown(bossBar->_panel.Get()));
  EXPECT_FLOAT_EQ(bossBar->_healthBar->Value(), 1.0f);
  // 50 of 200 gives 0.25. The ordinary ship's damage is raised second on purpose: a bar that
  // followed whichever enemy was hit last would now show the ship's health.
  boss->_currentHealth = 50;
  Entity::onDamagedE.Raise(boss);
  Entity::onDamagedE.Raise(ship);
  EXPECT_FLOAT_EQ(bossBar->_healthBar->Value(), 0.25f);
  Entity::onDestroyedE.Raise(boss);
  EXPECT_FALSE(Shown(bossBar->_panel.Get()));

  // A boss whose battle time runs out flies off without dying: its bar goes with it.
  Spawner::onEnemySpawnedE.Raise(boss);
  // No onDestroyedE is raised this time, so the bar has to notice within the next frame that its
  // boss is no longer active.
  boss->GetGameObject()->SetActive(false);
  Frames(1);
  EXPECT_FALSE(Shown(bossBar->_panel.Get()));
}

// The event is the same for a blocked hit, a hull hit and a repair, so the flash must compare
// health with the value it last saw: 10 to 10 shows nothing, 10 to 7 flashes, 7 to 9 shows
// nothing.
TEST_F(HudTest, AHullHitFlashesTheEdgesBrieflyAndAHitTheShieldTakesDoesNot) {
  Entity* player = engine->CreateObject("Player")->AddComponent<Entity>();
  Frames(1);
  player->_defaultHealth = player->_currentHealth = 10;
  Entity::onDamagedE.Raise(player);  // the shield took it all
  EXPECT_FALSE(Shown(hitFlash->_flash));
  player->_currentHealth = 7;
  Entity::onDamagedE.Raise(player);
  EXPECT_TRUE(Shown(hitFlash->_flash));
  EXPECT_FLOAT_EQ(hitFlash->_flash->Alpha(), 1.0f);
  // Fading is checked at 0.15 s, and at 0.35 s in all the image must be hidden, not just
  // transparent.
  Seconds(0.15);
  EXPECT_LT(hitFlash->_flash->Alpha(), 0.6f);
  Seconds(0.2);
  EXPECT_FALSE(Shown(hitFlash->_flash));
  player->_currentHealth = 9;
  Entity::onDamagedE.Raise(player);  // a repair
  EXPECT_FALSE(Shown(hitFlash->_flash));
}

TEST_F(HudTest, HullHitsDeathAndAWinVibrateWhenThePlayerLetsThem) {
  std::vector<std::vector<int>> felt;
  // Stands in for the device's vibrator and copies each pattern into a list, so that the number,
  // order and content of the vibrations can be compared.
  Haptics::SetVibrator([&](Haptics::Pattern p) { felt.emplace_back(p.begin(), p.end()); });
  root->GetGameObject()->AddComponent<UIHaptics>();
  Entity* player = engine->CreateObject("Player")->AddComponent<Entity>();
  Frames(1);
  player->_defaultHealth = player->_currentHealth = 10;
  Entity::onDamagedE.Raise(player);  // the shield took it all
  EXPECT_TRUE(felt.empty());
  player->_currentHealth = 7;
  Entity::onDamagedE.Raise(player);
  ASSERT_EQ(felt.size(), 1u);
  EXPECT_EQ(felt[0], std::vector<int>(UIHaptics::kHullHit.begin(), UIHaptics::kHullHit.end()));
  GameStateManager::GameState = GameState::Dead;
  GameControl::onGameStateE.Raise();
  GameControl::onGameStateE.Raise();  // told twice, felt once
  GameControl::onGameWonE.Raise();
  // Three in all: the hull hit, one death despite two reports, and the win. The assertion stops
  // the test before an index could run past the list.
  ASSERT_EQ(felt.size(), 3u);
  EXPECT_EQ(felt[1], std::vector<int>(UIHaptics::kDeath.begin(), UIHaptics::kDeath.end()));
  EXPECT_EQ(felt[2], std::vector<int>(UIHaptics::kWin.begin(), UIHaptics::kWin.end()));

  Haptics::SetEnabled(false);
  // The fallback is 1, so a choice that was never stored would read as 1 and fail; only a stored 0
  // passes.
  EXPECT_EQ(Preferences::GetInt(Haptics::kPreference, 1), 0) << "the choice is kept";
  // A drop from 7 to 4 would be felt if vibration were on, so the unchanged count comes from the
  // switch and not from a hit that was ignored anyway.
  player->_currentHealth = 4;
  Entity::onDamagedE.Raise(player);
  GameControl::onGameWonE.Raise();
  EXPECT_EQ(felt.size(), 3u) << "turned off, nothing vibrates";
  // The vibrator writes to a local list by reference, so it is taken out before that list goes
  // away.
  Haptics::SetVibrator(nullptr);
}

}  // namespace
