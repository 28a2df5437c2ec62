/*
 * Checks that the perk bonus is computed from a stored share while perks are on and is 0 while
 * they are off, and that one manager keeps that switch through a scene load.
 */
#include <gtest/gtest.h>

#include "flow/LayerManager.h"
#include "flow/PerkManager.h"
#include "platform/core/Engine.h"

using namespace starvane;

namespace {

TEST(PerkManagerTest, TheBonusIsAQuarterOfTheValueWhileOn) {
  Engine engine;
  auto* p = engine.CreateObject("Perks")->AddComponent<PerkManager>();
  EXPECT_FLOAT_EQ(p->GetPerkPecentage(), 25);
  EXPECT_FLOAT_EQ(p->GetPerkValue(80), 0);
  p->ActivatePerks();
  EXPECT_FLOAT_EQ(p->GetPerkValue(80), 20);
  // The setter takes a fraction while the getter returns a percentage: 0.5 reads back as 50 and
  // gives 80 a bonus of 40.
  p->SetPerkPecentage(0.5f);
  EXPECT_FLOAT_EQ(p->GetPerkValue(80), 40);
  EXPECT_FLOAT_EQ(p->GetPerkPecentage(), 50);
  p->DeactivatePerks();
  EXPECT_FLOAT_EQ(p->GetPerkValue(80), 0);
  EXPECT_EQ(LayerManager::LayerConsumable(), 31);
}

TEST(PerkManagerTest, OneManagerForTheProgramKeepsTheBonusAcrossScenes) {
  Engine engine;
  engine.RegisterScene("S", 0, [](SceneSetup& s) {
    s.Populate([] { Engine::Get().CreateObject("Perks")->AddComponent<PerkManager>(); });
  });
  engine.LoadScene("S");
  engine.RunFrame(0.02);
  PerkManager::instance.Value()->ActivatePerks();
  // The second load creates another manager, which has to give way.
  engine.LoadScene("S");
  engine.RunFrame(0.02);
  engine.RunFrame(0.02);
  std::vector<PerkManager*> all;
  engine.FindObjectsOfType(all);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], PerkManager::instance.Value());
  EXPECT_TRUE(all[0]->_enabled) << "the bonus covers the next run";
}

}  // namespace
