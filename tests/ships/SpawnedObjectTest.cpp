/*
 * Checks how hazards and pick-ups in the lane drift, and what happens to them when their contact
 * effect is shown. Drift is run through a table of object types and game states, each in a world
 * of its own. The effect test spawns objects through the pool, triggers the effect directly
 * without a collision, and counts the copies left in the scene.
 */
#include <gtest/gtest.h>

#include "ships/CollectableFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

using OType = SpawnedObject::ObjectType;

TEST(SpawnedObjectTest, LaneObjectsDriftTowardsNegativeXOnlyWhilePlaying) {
  struct Case {
    const char* what;
    OType type;
    GameState state;
    float speed;
    float wantX;  // after 1 s from x 0
  };
  // A moving row expects minus speed × 1 s, so 0.5 ends at x -0.5. The rows for the environment
  // object and the other game states have a speed of 1 and still expect 0, so it is the type or
  // the state that holds them.
  const Case cases[] = {
      {"obstacle", OType::Enemy, GameState::Playing, 0.5f, -0.5f},
      {"force field", OType::ForceField, GameState::Playing, 1, -1},
      {"default speed", OType::InstaDeath, GameState::Playing, 0, 0},
      {"environment object", OType::Environment, GameState::Playing, 1, 0},
      {"during the countdown", OType::Enemy, GameState::Intro, 1, 0},
      {"in the tutorial", OType::Enemy, GameState::Tutorial, 1, 0},
      {"after death", OType::Enemy, GameState::Dead, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Mode and state are given when the world is built, so every row needs a new one.
    CombatWorld world(GameControl::GameType::Highway, c.state);
    GameObject* tpl = world.HazardTemplate("Thing", c.type, 1);
    tpl->GetComponent<SpawnedObject>()->_movementSpeed = c.speed;
    GameObject* go = world.Place(tpl, glm::vec3(0, 0, 5));
    world.Seconds(1.0);
    EXPECT_NEAR(go->GetTransform().Position().x, c.wantX, 1e-4f);
    EXPECT_EQ(go->GetTransform().Position().z, 5.0f);
  }
}

TEST(SpawnedObjectTest, ContactEffectsShowAtTheObjectAndRemoveOnlyObstaclesWithOneOrPickUps) {
  CombatWorld world;
  GameObject* puff = world.engine.CreateTemplate("Puff");
  // The turn of 45 degrees makes it visible whether a copy keeps the template's rotation or starts
  // without one.
  puff->GetTransform().SetRotation(Transform::Euler(glm::vec3(0, 45, 0)));
  // Effect copies remain in the scene, so the count adds up over the whole test.
  auto count = [&] {
    int n = 0;
    for (GameObject* go : world.engine.ActiveScene().Roots()) n += go->Name() == "Puff";
    return n;
  };
  auto lane = [&](const char* name, OType type, bool effect) {
    GameObject* tpl = world.HazardTemplate(name, type, 1, false);
    if (effect) tpl->GetComponent<SpawnedObject>()->_particleEffect = puff;
    return SpawnAt(tpl, glm::vec3(0.5f, 0, 4));
  };

  GameObject* burst = lane("Burst", OType::Enemy, true);
  burst->GetComponent<SpawnedObject>()->InstantiateEffect();
  EXPECT_FALSE(burst->IsActiveSelf()) << "handed back to the pool";
  EXPECT_EQ(count(), 1);
  for (GameObject* go : world.engine.ActiveScene().Roots())
    if (go->Name() == "Puff") {
      EXPECT_EQ(go->GetTransform().Position(), glm::vec3(0.5f, 0, 4));
      EXPECT_EQ(go->GetTransform().Rotation(), glm::quat(1, 0, 0, 0)) << "a plain copy with no rotation";
    }

  GameObject* rock = lane("Rock", OType::Enemy, false);
  rock->GetComponent<SpawnedObject>()->InstantiateEffect();
  EXPECT_TRUE(rock->IsActiveSelf()) << "no effect: the obstacle stays";

  GameObject* coin = lane("Coin", OType::Collectable, false);
  coin->GetComponent<SpawnedObject>()->InstantiateEffect();
  EXPECT_FALSE(coin->IsActiveSelf()) << "a pick-up tag goes even without an effect";

  GameObject* field = lane("Field", OType::ForceField, true);
  field->GetComponent<SpawnedObject>()->InstantiateForcefieldEffect();
  EXPECT_TRUE(field->IsActiveSelf()) << "the field stays";
  // One puff from the burst and one from the field: the rock and the coin, which have no effect
  // set, added none.
  EXPECT_EQ(count(), 2);
}

}  // namespace
