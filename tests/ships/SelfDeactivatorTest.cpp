/*
 * Checks that a spawned effect ends itself a set time after it is enabled, either going back to
 * the object pool or being destroyed. Each test spawns a copy of a template through the pool and
 * steps the simulated world to just before and just after the deadline.
 */
#include <gtest/gtest.h>

#include "ships/CombatFixture.h"
#include "ships/SelfDeactivator.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

constexpr glm::quat kIdentity(1, 0, 0, 0);

TEST(SelfDeactivatorTest, APooledEffectGoesBackOneSecondAfterEveryEnabling) {
  if (!kRecycling) GTEST_SKIP() << "this build hands nothing back for reuse";
  CombatWorld world;
  GameObject* tpl = world.engine.CreateTemplate("Spark");
  tpl->AddComponent<SelfDeactivator>();
  GameObject* fx = ObjectPoolManager::Spawn(tpl, glm::vec3(0.0f), kIdentity);
  // The deadline is bracketed: still active at 0.96 s, inactive by 1.02 s.
  world.Seconds(0.96);
  EXPECT_TRUE(fx->IsActiveSelf());
  world.Seconds(0.06);
  EXPECT_FALSE(fx->IsActiveSelf());

  // Reused: a fresh second, not what was left of an earlier one.
  world.Seconds(0.5);
  ASSERT_EQ(ObjectPoolManager::Spawn(tpl, glm::vec3(1, 0, 0), kIdentity), fx);
  world.Seconds(0.96);
  EXPECT_TRUE(fx->IsActiveSelf());
  world.Seconds(0.06);
  EXPECT_FALSE(fx->IsActiveSelf());
  EXPECT_EQ(ObjectPoolManager::Spawn(tpl, glm::vec3(0.0f), kIdentity), fx) << "it was handed back, not destroyed";

  // Disabled early: that timer is dropped, the next enabling starts a new one.
  world.Seconds(0.7);
  // The 0.7 s already run must not count. Were the old timer kept, it would fire 0.3 s from now;
  // the new one ends between 0.7 and 1.02 s.
  fx->SetActive(false);
  fx->SetActive(true);
  world.Seconds(0.7);
  EXPECT_TRUE(fx->IsActiveSelf());
  world.Seconds(0.32);
  EXPECT_FALSE(fx->IsActiveSelf());
}

TEST(SelfDeactivatorTest, WithoutThePoolTheObjectIsDestroyed) {
  CombatWorld world;
  GameObject* tpl = world.engine.CreateTemplate("Smoke");
  auto* d = tpl->AddComponent<SelfDeactivator>();
  d->useObjectPool = false;
  d->duration = 0.5f;
  // The Ref turns false once the object is destroyed, so it can still be tested then.
  const Ref<GameObject> fx(ObjectPoolManager::Spawn(tpl, glm::vec3(0.0f), kIdentity));
  world.Seconds(0.46);
  EXPECT_TRUE(fx);
  world.Seconds(0.06);
  EXPECT_FALSE(fx);
}

}  // namespace
