/*
 * Checks how a bonus ship crosses the Invaders field and how it leaves through a portal. Each test
 * builds templates in a fresh combat world, spawns copies through the pool, sets _activated on one
 * of them by hand and then runs frames. An idle copy in the same world shows that the flag, and
 * not the component alone, causes the movement and the portal exit. Speed and effect are set on
 * the template before spawning, so that the copies start with them.
 */
#include <gtest/gtest.h>

#include "ships/BonusInvadersEnemy.h"
#include "ships/CollectableFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

class BonusInvadersEnemyTest : public ::testing::Test {
 protected:
  CombatWorld world{GameControl::GameType::Invaders, GameState::Playing};

  GameObject* BonusTemplate(float speed) {
    GameObject* t = world.EnemyTemplate("Bonus");
    t->AddComponent<BonusInvadersEnemy>()->_movementSpeed = speed;
    return t;
  }
  // The Portal sits on the child while the trigger box is on the root, so the collider a ship
  // touches belongs to an object with no Portal of its own.
  GameObject* PortalTemplate() {
    GameObject* t = world.engine.CreateTemplate("Exit");
    GameObject* ring = world.engine.CreateTemplate("Ring", &t->GetTransform());
    ring->AddComponent<Portal>();
    auto* c = t->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = glm::vec3(0.4f, 0.4f, 0.4f);
    return t;
  }
  float X(const GameObject* go) const { return go->GetTransform().Position().x; }
};

TEST_F(BonusInvadersEnemyTest, OnlyAnActivatedShipCrossesAndOnlyWhilePlaying) {
  GameObject* tpl = BonusTemplate(0.2f);
  GameObject* active = SpawnAt(tpl, glm::vec3(0.75f, 0, 3));
  active->GetComponent<BonusInvadersEnemy>()->_activated = true;
  GameObject* idle = SpawnAt(tpl, glm::vec3(0.75f, 0, 5));
  world.Seconds(1);
  EXPECT_NEAR(X(active), 0.55f, 0.01f) << "right to left at 0.2 units per second";
  EXPECT_FLOAT_EQ(X(idle), 0.75f);
  GameStateManager::GameState = GameState::Won;
  const float at = X(active);
  world.Seconds(1);
  EXPECT_FLOAT_EQ(X(active), at);
}

TEST_F(BonusInvadersEnemyTest, EnteringItsPortalRemovesBothWithoutAPortalTransition) {
  int switches = 0;
  std::function<void()> onSwitch = [&] { ++switches; };
  Environment::_EnvironmentChanged.Join(onSwitch);
  GameObject* fx = world.engine.CreateTemplate("Vanish");
  GameObject* tpl = BonusTemplate(1);
  tpl->GetComponent<BonusInvadersEnemy>()->_spawnCollideEffect = fx;
  GameObject* bonus = SpawnAt(tpl, glm::vec3(0.75f, 0, 3));
  GameObject* idle = SpawnAt(tpl, glm::vec3(-1.0f, 0, 3.1f));  // sits in the portal, not activated
  GameObject* portal = SpawnAt(PortalTemplate(), glm::vec3(-1.0f, 0, 3));
  bonus->GetComponent<BonusInvadersEnemy>()->_activated = true;
  world.Seconds(3);
  EXPECT_FALSE(bonus->IsActiveSelf()) << "handed back to the pool";
  EXPECT_FALSE(portal->IsActiveSelf());
  EXPECT_TRUE(idle->IsActiveSelf());
  std::vector<GameObject*> effects;
  for (GameObject* root : world.engine.ActiveScene().Roots())
    if (root->Name() == "Vanish" && root->IsActiveSelf()) effects.push_back(root);
  ASSERT_EQ(effects.size(), 1u);
  // The portal's box reaches 0.2 from its centre at -1 and the ship's box 0.15 from its own, so
  // they first touch with the ship near -0.65, inside the tolerance.
  EXPECT_NEAR(X(effects[0]), -0.6f, 0.1f) << "where the ship met the portal";
  EXPECT_EQ(switches, 0);
  Environment::_EnvironmentChanged.Leave(onSwitch);
}

}  // namespace
