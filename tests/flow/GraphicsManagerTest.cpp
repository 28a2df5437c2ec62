/*
 * Checks the manager that lists the platform's quality levels, cycles through them, sets the frame
 * rate and passes accessibility choices on to the renderer and the interface text. The tests drive
 * it through a bare engine, because the manager needs a frame to fill its list and to notice
 * changed preferences. Quality level, render settings and preferences are reached through static
 * calls, so the tests set or reset the values they depend on.
 */
#include <gtest/gtest.h>

#include "flow/GraphicsManager.h"
#include "platform/core/Engine.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UISystem.h"
#include "progress/Accessibility.h"

using namespace starvane;

namespace {

struct GraphicsManagerTest : ::testing::Test {
  Engine engine;
  GraphicsManager* Manager() {
    auto* g = engine.CreateObject("Graphics")->AddComponent<GraphicsManager>();
    engine.RunFrame(0.02);  // the list is filled before the first frame
    return g;
  }
};

TEST_F(GraphicsManagerTest, ListsThePlatformLevelsAndCyclesThroughThem) {
  ASSERT_EQ(QualitySettings::Count(), 3);
  // Starting at the highest of the three levels makes the first increment show the wrap from 2 to
  // 0.
  QualitySettings::SetQualityLevel(2);
  GraphicsManager* g = Manager();
  ASSERT_EQ(g->_qualitySettings.size(), 3u);
  EXPECT_EQ(g->_qualitySettings[1].qualityInt, 1);
  EXPECT_EQ(g->_qualitySettings[1].qualityString, QualitySettings::Names()[1]);
  EXPECT_EQ(g->value, 2);
  g->IncrementValue();
  EXPECT_EQ(g->value, 0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(g->GetQualitySettings(), QualitySettings::Names()[0]);
  g->IncrementValue();
  EXPECT_EQ(g->GetQualitySettings(), QualitySettings::Names()[1]);
  // Puts the shared quality level back, as the increments above changed it for the whole process.
  QualitySettings::Reset();
}

TEST_F(GraphicsManagerTest, AnUnlistedLevelReadsAsDefaultGraphics) {
  // Created without the Manager helper, which would run a frame and fill the list.
  GraphicsManager* g = engine.CreateObject("Graphics")->AddComponent<GraphicsManager>();
  EXPECT_EQ(g->GetQualitySettings(), "DEFAULT GRAPHICS") << "before the list is filled";
}

TEST_F(GraphicsManagerTest, TheFirstManagerSurvivesSceneLoadsAndLaterOnesRemoveThemselves) {
  engine.RegisterScene("S", 0, [](SceneSetup& s) {
    // The callback builds a new manager on each load, so the second load really does bring in a
    // rival for the surviving one.
    s.Populate([] { Engine::Get().CreateObject("Graphics")->AddComponent<GraphicsManager>(); });
  });
  engine.LoadScene("S");
  engine.RunFrame(0.02);
  GraphicsManager* first = GraphicsManager::instance;
  ASSERT_NE(first, nullptr);
  engine.LoadScene("S");
  engine.RunFrame(0.02);
  // The extra frame gives the later manager time to remove itself before the managers are counted.
  engine.RunFrame(0.02);
  EXPECT_EQ(GraphicsManager::instance.Value(), first);
  std::vector<GraphicsManager*> all;
  engine.FindObjectsOfType(all);
  EXPECT_EQ(all.size(), 1u);
  first->SetTargetFrameRate(GraphicsManager::ApplicationFrameRate::Thirty);
  EXPECT_EQ(engine.TargetFrameRate(), 30);
}

TEST_F(GraphicsManagerTest, TheHighContrastAndLargerTextChoicesReachTheRendererLive) {
  // Stored choices from elsewhere would break the first two checks, which expect both options to
  // be off.
  Preferences::DeleteAll();
  Manager();
  EXPECT_FALSE(RenderSettings::HighContrast());
  EXPECT_FLOAT_EQ(UISystem::TextScale(), 1.0f);
  Preferences::SetInt(Accessibility::kHighContrast, 1);
  Preferences::SetInt(Accessibility::kLargerText, 1);
  // Nothing is called on the manager here: a frame alone has to carry the new preferences over, in
  // both directions.
  engine.RunFrame(0.02);
  EXPECT_TRUE(RenderSettings::HighContrast());
  EXPECT_FLOAT_EQ(UISystem::TextScale(), 1.25f);
  Preferences::SetInt(Accessibility::kHighContrast, 0);
  Preferences::SetInt(Accessibility::kLargerText, 0);
  engine.RunFrame(0.02);
  EXPECT_FALSE(RenderSettings::HighContrast());
  EXPECT_FLOAT_EQ(UISystem::TextScale(), 1.0f);
}

}  // namespace
