#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/AdaptiveQuality.h"
#include "platform/render/QualitySettings.h"

using namespace starvane;

namespace {

constexpr double kBudget = 1.0 / 60.0;

class AdaptiveQualityTest : public ::testing::Test {
 protected:
  // Runs `seconds` of frames with the given period and work time; returns the changes applied.
  int Run(double seconds, double period, double work) {
    int changes = 0;
    for (double t = 0; t < seconds; t += period) {
      const int to = adaptive.Frame(period, work, kBudget);
      if (to >= 0) {
        QualitySettings::SetQualityLevel(to);
        ++changes;
      }
    }
    return changes;
  }

  Engine engine;  // a fresh engine resets the quality level
  AdaptiveQuality adaptive;
};

TEST_F(AdaptiveQualityTest, SlowFramesStepDownOnceTheyLastAndAHitchDoesNot) {
  QualitySettings::SetQualityLevel(2);
  adaptive.Enable(2);
  EXPECT_EQ(Run(2.0, kBudget, kBudget * 0.8), 0);  // on budget: stays
  // Single long frames among good ones are hitches, not a slow machine.
  for (int i = 0; i < 600; ++i) {
    const int to = adaptive.Frame(i % 60 == 0 ? 0.1 : kBudget, kBudget * 0.8, kBudget);
    EXPECT_EQ(to, -1);
  }
  EXPECT_EQ(Run(AdaptiveQuality::kDownAfter + 0.2, 0.025, 0.025), 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  // Still slow after settling: one more step, never below the lowest level.
  EXPECT_EQ(Run(10.0, 0.03, 0.03), 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(AdaptiveQualityTest, LoadingFramesAndTheSettlingAfterThemDoNotCountAsSlow) {
  QualitySettings::SetQualityLevel(1);
  adaptive.Enable(2);
  EXPECT_EQ(Run(AdaptiveQuality::kSettle, kBudget, kBudget * 0.8), 0);
  // A loading screen: slow frames for longer than it takes to step down, each one loading.
  for (double t = 0; t < AdaptiveQuality::kDownAfter * 2; t += 0.05) {
    adaptive.Loaded();
    EXPECT_EQ(adaptive.Frame(0.05, 0.05, kBudget), -1);
  }
  // The new scene's first frames are slow too, but only while it settles.
  EXPECT_EQ(Run(AdaptiveQuality::kSettle - 0.1, 0.03, 0.03), 0);
  EXPECT_EQ(Run(AdaptiveQuality::kDownAfter * 0.8, kBudget, kBudget * 0.8), 0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  // Slow play after it is slow play.
  EXPECT_EQ(Run(AdaptiveQuality::kDownAfter + 0.2, 0.025, 0.025), 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(AdaptiveQualityTest, HeadroomStepsUpButALevelThatWasTooSlowWaitsItsTurn) {
  QualitySettings::SetQualityLevel(1);
  adaptive.Enable(2);
  EXPECT_EQ(Run(AdaptiveQuality::kSettle + AdaptiveQuality::kUpAfter + 0.5, kBudget, kBudget * 0.3), 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(Run(AdaptiveQuality::kSettle + AdaptiveQuality::kDownAfter + 0.5, 0.025, 0.025), 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  // Fast again at the lower level: it does not bounce straight back up to the level that failed.
  EXPECT_EQ(Run(AdaptiveQuality::kFirstBan - 5.0, kBudget, kBudget * 0.3), 0);
  EXPECT_EQ(Run(15.0, kBudget, kBudget * 0.3), 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(adaptive.Changes(), 3);
}

TEST_F(AdaptiveQualityTest, AChoiceMadeElsewhereTurnsItOff) {
  QualitySettings::SetQualityLevel(2);
  adaptive.Enable(2);
  Run(1.0, kBudget, kBudget * 0.8);
  QualitySettings::SetQualityLevel(0);  // the settings dialog
  EXPECT_EQ(Run(20.0, 0.05, 0.05), 0);
  EXPECT_FALSE(adaptive.Enabled());
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

}  // namespace
