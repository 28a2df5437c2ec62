/*
 * Builds the game's sounds once into an audio library and checks them by measurement instead of by
 * exact waveform. The suite set-up fills the shared library and sound set before the first test,
 * and the tests then read clips from either one. Most checks cut a clip into time windows, take
 * level, zero-crossing rate or roughness in each, and compare the windows with each other, so they
 * hold as long as the character of a sound stays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "content/Sounds.h"
#include "platform/audio/AudioTestUtil.h"

using namespace starvane;
using namespace starvane::audiotest;
namespace sounds = starvane::content::sounds;

namespace {

// The library's size is compared with the length of this list, so a clip added to the library
// needs its row here and a removed one must lose it.
const char* const kAllNames[] = {
    sounds::kPrimaryShot,
    sounds::kBeam,
    sounds::kSpecialShot,
    sounds::kHit,
    sounds::kExplosion,
    sounds::kPickupDarkMatter,
    sounds::kPickupHealth,
    sounds::kPickupAmmoPrimary,
    sounds::kPickupAmmoSecondary,
    sounds::kPickupShield,
    sounds::kPickupInvalid,
    sounds::kPortal,
    sounds::kShieldUp,
    sounds::kShieldDown,
    sounds::kCountdownNumber,
    sounds::kCountdownGo,
    sounds::kButtonClick,
    sounds::kButtonRefuse,
    sounds::kLaneWhoosh,
    sounds::kWarning,
    sounds::kAmmoEmpty,
    sounds::kWinSting,
    sounds::kDeathSting,
};

// Turns seconds into a sample index at the 44100 Hz that each clip is checked for: At(0.50f) is
// 22050. The clips have one channel, so no channel factor is needed.
std::size_t At(float seconds) { return static_cast<std::size_t>(seconds * 44100); }

// One library for the suite: building is the slow part.
class SoundsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = new AudioLibrary;
    // The time covers BuildSounds alone, not the library's construction, and is checked later
    // against the limit of one second.
    const auto t0 = std::chrono::steady_clock::now();
    set_ = content::BuildSounds(*library_);
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("[ sounds   ] %zu clips built in %.1f ms\n", library_->Size(), buildMs_);
  }
  static void TearDownTestSuite() {
    delete library_;
    library_ = nullptr;
  }
  static const std::vector<float>& S(const AudioClip* c) { return c->Samples(); }

  static inline AudioLibrary* library_ = nullptr;
  static inline content::SoundSet set_;
  static inline double buildMs_ = 0;
};

TEST_F(SoundsTest, EveryClipIsThereAudibleAndWithinRange) {
  ASSERT_EQ(library_->Size(), std::size(kAllNames));
  std::set<std::string> distinct;
  for (const char* name : kAllNames) {
    const AudioClip* c = library_->Find(name);
    ASSERT_NE(c, nullptr) << name;
    // Two constants holding the same name would find one clip twice; the set would then end up
    // smaller than the list.
    distinct.insert(c->Name());
    EXPECT_EQ(c->Channels(), 1) << name;
    EXPECT_EQ(c->SampleRate(), 44100) << name;
    EXPECT_GT(c->Length(), 0.02f) << name;
    EXPECT_GT(c->Peak(), 0.2f) << name;
    EXPECT_LE(c->Peak(), 0.91f) << name;  // headroom for mixing
    // The level over the whole clip catches one that passes the peak check on a single spike but
    // is otherwise nearly silent.
    EXPECT_GT(Rms(c->Samples(), 0, c->Samples().size()), 0.01f) << name;
  }
  EXPECT_EQ(distinct.size(), std::size(kAllNames));
  EXPECT_EQ(set_.explosion, library_->Find(sounds::kExplosion));
  EXPECT_EQ(set_.deathSting, library_->Find(sounds::kDeathSting));
  // Building all of them must stay cheap at start-up.
  EXPECT_LT(buildMs_, 1000.0);
}

TEST_F(SoundsTest, BuildingAgainReusesTheClipsAndAFreshBuildIsIdentical) {
  const content::SoundSet again = content::BuildSounds(*library_);
  // These compare pointers: the second build must hand back the same clip objects, not equal
  // copies.
  EXPECT_EQ(again.primaryShot, set_.primaryShot);
  EXPECT_EQ(again.countdownGo, set_.countdownGo);
  EXPECT_EQ(library_->Size(), std::size(kAllNames));

  AudioLibrary other;
  content::BuildSounds(other);
  // Samples are compared exactly, so any noise in a clip has to come out the same in each build.
  for (const char* name : kAllNames) EXPECT_EQ(other.Find(name)->Samples(), library_->Find(name)->Samples()) << name;

  // The program-wide set fills the shared library once.
  const content::SoundSet& shared = content::Sounds();
  EXPECT_EQ(shared.hit, AudioLibrary::Shared().Find(sounds::kHit));
  EXPECT_EQ(&content::Sounds(), &shared);
}

TEST_F(SoundsTest, ExplosionEnergyFallsOverTime) {
  const auto& s = S(set_.explosion);
  // Five equal windows; the division rounds down, so up to four samples at the end go unread.
  const std::size_t q = s.size() / 5;
  float previous = Rms(s, 0, q);
  for (int k = 1; k < 5; ++k) {
    const float now = Rms(s, k * q, (k + 1) * q);
    EXPECT_LT(now, previous) << "window " << k;
    previous = now;
  }
  // The low-pass closes: once the thump has gone, later noise is duller (less energy in its slope).
  auto brightness = [&](int k) {
    // Roughness is an energy and grows with the square of the level, so it is divided by the level
    // squared. Halving all samples quarters both and leaves the brightness as it was.
    const float r = Rms(s, k * q, (k + 1) * q);
    return Roughness(s, k * q, (k + 1) * q) / (r * r);
  };
  EXPECT_GT(brightness(1), 3 * brightness(3));
}

TEST_F(SoundsTest, CountdownGoIsHigherAndLongerThanTheNumbers) {
  const AudioClip* n = set_.countdownNumber;
  const AudioClip* go = set_.countdownGo;
  EXPECT_GT(go->Length(), 2 * n->Length());
  // In this 0.06 s window one crossing more or less moves the result by about 8.3 Hz, so the
  // tolerance of 30 Hz allows for roughly three.
  const float nHz = CrossingHz(S(n), At(0.02f), At(0.08f));
  const float goHz = CrossingHz(S(go), At(0.02f), At(0.2f));
  EXPECT_NEAR(nHz, 880, 30);
  EXPECT_GT(goHz, 1.3f * nHz);
}

TEST_F(SoundsTest, PitchAndFilterSweepsGoTheWayTheyShould) {
  struct Case {
    const AudioClip* clip;
    bool rising;
  } cases[] = {{set_.primaryShot, false},
               {set_.portal, true},
               {set_.shieldUp, true},
               {set_.shieldDown, false},
               {set_.specialShot, true}};
  for (const Case& c : cases) {
    const auto& s = S(c.clip);
    const std::size_t n = s.size();
    const float early = CrossingHz(s, n / 10, 3 * n / 10), late = CrossingHz(s, 6 * n / 10, 8 * n / 10);
    // The factor works alike both ways: from 400 Hz a rising clip must pass 520, and from 520 Hz a
    // falling one must drop below 400.
    if (c.rising)
      EXPECT_GT(late, 1.3f * early) << c.clip->Name();
    else
      EXPECT_LT(late, early / 1.3f) << c.clip->Name();
  }
}

TEST_F(SoundsTest, PickupsRiseAndDarkMatterIsHighest) {
  const AudioClip* pickups[] = {set_.pickupDarkMatter, set_.pickupHealth, set_.pickupAmmoPrimary,
                                set_.pickupAmmoSecondary, set_.pickupShield};
  // Measures from 75% to 95% of the clip, which takes in the end of the figure but leaves out its
  // last samples.
  auto topHz = [](const AudioClip* c) {
    const auto& s = c->Samples();
    return CrossingHz(s, s.size() * 3 / 4, s.size() * 19 / 20);
  };
  for (const AudioClip* c : pickups) {
    const auto& s = c->Samples();
    EXPECT_GT(topHz(c), CrossingHz(s, 0, At(0.04f)) * 1.1f) << c->Name();  // rising arpeggio
    if (c != set_.pickupDarkMatter) {
      EXPECT_GT(topHz(set_.pickupDarkMatter), topHz(c)) << c->Name();
    }
  }
  // The invalid pick-up is a low blip, under every arpeggio.
  EXPECT_LT(CrossingHz(S(set_.pickupInvalid), 0, S(set_.pickupInvalid).size()), 250);
}

TEST_F(SoundsTest, InterfaceSoundsAreShortAndTheRefusalBuzzesTwice) {
  EXPECT_LT(set_.buttonClick->Length(), 0.06f);
  EXPECT_LT(set_.buttonClick->Peak(), set_.explosion->Peak());
  const auto& r = S(set_.buttonRefuse);
  // The three windows stand apart from each other, so the edges of the bursts fall in none of
  // them.
  const float burst1 = Rms(r, At(0.01f), At(0.08f)), gap = Rms(r, At(0.095f), At(0.125f)),
              burst2 = Rms(r, At(0.14f), At(0.21f));
  EXPECT_LT(gap, 0.05f * burst1);
  EXPECT_NEAR(burst2, burst1, 0.1f * burst1);
  EXPECT_LT(CrossingHz(r, At(0.01f), At(0.08f)), 250);  // low
}

TEST_F(SoundsTest, TheWinStingRisesTheDeathStingFallsAndTheWarningAlternates) {
  const auto& win = S(set_.winSting);
  const auto& death = S(set_.deathSting);
  EXPECT_GT(CrossingHz(win, At(0.36f), At(0.42f)), CrossingHz(win, At(0.02f), At(0.09f)));
  // Brightness: high-frequency energy for the level, which a falling figure loses.
  auto bright = [&](float from, float to) {
    const float r = Rms(death, At(from), At(to));
    return Roughness(death, At(from), At(to)) / (r * r);
  };
  EXPECT_LT(bright(0.50f, 0.60f), 0.7f * bright(0.02f, 0.12f));
  EXPECT_GT(set_.winSting->Length(), 1.0f);  // long enough to carry the hold before the panel
  EXPECT_GT(set_.deathSting->Length(), 1.0f);
  const auto& warn = S(set_.warning);
  EXPECT_GT(CrossingHz(warn, At(0.02f), At(0.12f)), CrossingHz(warn, At(0.17f), At(0.27f)) * 1.2f);
  EXPECT_LT(set_.ammoEmpty->Length(), 0.1f);  // a click, not a note
}

TEST_F(SoundsTest, TheBeamLoopsWithoutAClick) {
  for (const AudioClip* c : {set_.beam}) {
    const auto& s = c->Samples();
    float largestStep = 0;
    // The largest step between neighbouring samples is the yardstick for the seam, where the last
    // sample is followed by the first. A jump there no larger than one inside the clip does not
    // stand out.
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep) << c->Name();
  }
  // The beam is a sustained buzz: neither end fades, it keeps its level across the seam.
  const auto& beam = S(set_.beam);
  const float level = Rms(beam, 0, beam.size());
  // A linear fade from silence over these 0.05 s would give about 0.58 of the steady level, which
  // fails the 0.7 limit.
  EXPECT_GT(Rms(beam, 0, At(0.05f)), 0.7f * level);
  EXPECT_GT(Rms(beam, beam.size() - At(0.05f), beam.size()), 0.7f * level);
}

}  // namespace
