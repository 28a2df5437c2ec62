// Every event of a run sounds, where it happens: a lane change whooshes on the side the ship goes
// to, a banner warns, an empty weapon clicks, and the end of a run has its sting.
#include <gtest/gtest.h>

#include <string>

#include "content/Sounds.h"
#include "e2e/LaneRun.h"
#include "levels/Spawner.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "ships/FriendlyEntity.h"
#include "ships/Weapon.h"

using namespace starvane;
using namespace starvane::testing;
namespace sounds = starvane::content::sounds;

namespace {

// The latest request for a clip of that name among the kept ones, or nullptr.
const AudioPlayRecord* LatestPlay(const char* name) {
  const AudioSystem* audio = AudioSystem::Current();
  for (std::size_t back = 0; audio && back < AudioSystem::kLogSize; ++back) {
    const AudioPlayRecord* r = audio->RecentPlay(back);
    if (!r) break;
    if (r->clip && r->clip->Name() == name) return r;
  }
  return nullptr;
}

float PanOf(const AudioPlayRecord* r) {
  const AudioSystem* audio = AudioSystem::Current();
  if (!audio || !r) return 0;
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i) {
    const AudioVoice& v = audio->Voice(i);
    if (v.active && v.clip == r->clip && v.start == r->clock) return v.pan;
  }
  return 0;
}

TEST(RunSoundsTest, LaneChangesBannersEmptyWeaponsAndTheEndOfARunAllSound) {
  LaneRun run("Game-Lanes", 40, 4, false);
  run.Run(3.3);  // the countdown
  ASSERT_EQ(LaneRun::State(), GameState::Playing);

  ScriptedInput::TapKey(Key::LeftArrow);
  run.Run(3 * LaneRun::kFrame);
  const AudioPlayRecord* left = LatestPlay(sounds::kLaneWhoosh);
  ASSERT_NE(left, nullptr) << "a lane change whooshes";
  EXPECT_LT(PanOf(left), -0.2f) << "on the side the ship slides to";
  run.Run(0.5);
  ScriptedInput::TapKey(Key::RightArrow);
  run.Run(3 * LaneRun::kFrame);
  EXPECT_GT(PanOf(LatestPlay(sounds::kLaneWhoosh)), 0.2f);

  Spawner::onEnemySpawningE.Raise(std::string("Enemy Ship Incoming!"));
  run.Run(LaneRun::kFrame);
  const AudioPlayRecord* warning = LatestPlay(sounds::kWarning);
  ASSERT_NE(warning, nullptr) << "a banner warns";
  EXPECT_EQ(PanOf(warning), 0.0f) << "from nowhere in particular";

  FriendlyEntity* ship = run.engine().FindObjectOfType<FriendlyEntity>();
  ASSERT_NE(ship, nullptr);
  std::vector<Weapon*> weapons;
  ship->GetGameObject()->GetComponentsInChildren<Weapon>(weapons);
  ASSERT_FALSE(weapons.empty());
  for (Weapon* w : weapons) w->_currentAmmo = 0;
  ScriptedInput::TapKey(Key::Space);
  run.Run(3 * LaneRun::kFrame);
  EXPECT_NE(LatestPlay(sounds::kAmmoEmpty), nullptr) << "an empty weapon clicks";

  ASSERT_TRUE(run.RunUntil(LaneRun::Over, 300));
  run.Run(2 * LaneRun::kFrame);
  EXPECT_NE(LatestPlay(LaneRun::State() == GameState::Dead ? sounds::kDeathSting : sounds::kWinSting), nullptr);
}

}  // namespace
