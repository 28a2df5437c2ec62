/*
 * Checks how RunMoments bends the clock, the flash and the music when the run's state turns to
 * Dead, and the clock alone when an enemy is destroyed. The fixture steps a small engine with
 * headless audio in frames of a sixtieth of a second. Tests change the static game state or raise
 * an entity event, run frames, then read the global time scale.
 */
#include <gtest/gtest.h>

#include "flow/GameStateManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "ships/Entity.h"
#include "ui/RunMoments.h"

using namespace starvane;

namespace {

struct RunMomentsTest : ::testing::Test {
  RunMomentsTest() {
    // Set before the component exists, so that the later change to Dead is seen as a new death.
    GameStateManager::GameState = GameState::Playing;
    GameObject* flash = engine.CreateObject("Flash");
    Image* img = flash->AddComponent<Image>();
    flash->SetActive(false);
    moments = engine.CreateObject("Moments")->AddComponent<RunMoments>();
    moments->_flash = img;
    engine.RunFrame(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  static constexpr double kFrame = 1.0 / 60;
  // Must stay declared above audio, whose initialiser calls it.
  Engine engine;
  AudioSystem* audio = engine.AddSystem(CreateHeadlessAudioSystem());
  RunMoments* moments = nullptr;
};

TEST_F(RunMomentsTest, ADeathSlowsTimeFlashesAndDipsTheMusicThenGivesTheClockBack) {
  GameStateManager::GameState = GameState::Dead;
  Frames(1);
  EXPECT_LT(Time::TimeScale(), 0.3f);
  EXPECT_TRUE(moments->_flash.Get()->GetGameObject()->IsActiveSelf());
  EXPECT_LT(audio->Duck(), 0.2f);
  Frames(30);  // half the beat: easing back
  EXPECT_GT(Time::TimeScale(), 0.3f);
  EXPECT_LT(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(moments->_flash.Get()->GetGameObject()->IsActiveSelf()) << "the flash is a short one";
  EXPECT_LT(audio->Duck(), 0.2f) << "the music stays down through the beat";
  // 57 frames since the death, or 0.95 s: the beat is over.
  Frames(26);
  EXPECT_FALSE(moments->InDeathBeat());
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(RunMomentsTest, APauseKeepsItsStoppedClockAndAKillStopsTheActionOnlyBriefly) {
  GameStateManager::GameState = GameState::Dead;
  Frames(2);
  Time::SetTimeScale(0);  // the player pauses in the middle of the beat
  // About 1.17 s, longer than the whole beat, so its end falls inside the pause and still must not
  // touch the clock.
  Frames(70);
  EXPECT_EQ(Time::TimeScale(), 0.0f) << "the beat never unpauses the game";
  Time::SetTimeScale(1);
  Frames(2);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);

  GameStateManager::GameState = GameState::Playing;
  Frames(1);
  GameObject* enemy = engine.CreateObject("Enemy");
  Entity* e = enemy->AddComponent<Entity>();
  e->_entityType = Entity::EntityType::Enemy;
  Entity::onDestroyedE.Raise(e);
  Frames(1);
  EXPECT_LT(Time::TimeScale(), 0.1f);
  // Raised one frame after the first kill; five frames later time must run at full speed, so stops
  // cannot add up without limit.
  Entity::onDestroyedE.Raise(e);  // a chain of kills does not freeze the game for long
  Frames(5);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

}  // namespace
