/*
 * Checks what a pick-up gives, when it leaves the scene and how it follows a magnet. The tests
 * spawn pooled copies of small templates, call Collect, InvalidCollect or BeginMovement on them
 * directly instead of waiting for a collision, and then run frames to see the timed part. The
 * combat world starts in Highway mode, where a collected pick-up leaves at once; the Invaders test
 * switches the mode before it collects. Sounds are judged by the change in the play count, because
 * that count runs on for the whole world.
 */
#include <gtest/gtest.h>

#include "flow/LayerManager.h"
#include "ships/CollectableFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

using Type = Collectable::CollectableType;

class CollectableTest : public ::testing::Test {
 protected:
  CombatWorld world;

  // The player's ship with health 10 and shield 10, not flying.
  FriendlyEntity* Player(glm::vec3 pos = glm::vec3(0.0f)) {
    GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 1);
    tpl->GetComponent<FriendlyEntity>()->_entityStats[0]._defaultMovementSpeed = 0;
    tpl->GetComponent<FriendlyEntity>()->_entityStats[0]._currentMovementSpeed = 0;
    return world.PlaceAs<FriendlyEntity>(tpl, pos);
  }
  Weapon* AWeapon(float ammo) {
    // The weapon has no shot to fire and stands 5 units below the ship, away from the pick-ups.
    Weapon* w = world.PlaceAs<Weapon>(world.WeaponTemplate("Gun", nullptr), glm::vec3(0, -5, 0));
    w->_currentAmmo = ammo;
    return w;
  }
};

TEST_F(CollectableTest, TakingAPickUpGivesItsEffectPlaysItsSoundAndGoesBackToThePool) {
  // The loop below expects the pool to return the very same object, which cannot hold when nothing
  // is reused.
  if (!kRecycling) GTEST_SKIP() << "this build hands nothing back for reuse";
  struct Case {
    const char* what;
    Type type;
    int value;
    float health, shield, ammo;  // the ship's and weapon's values before
    float wantHealth, wantShield, wantAmmo;
    int wantCoins;
  };
  // Gains stop at the maximum: health 4 + 30 ends at 10, and ammunition 20 + 15 ends at 30. Below
  // it the full value counts, as in health 4 + 3 = 7. A pick-up that can add nothing, such as
  // health at full, is still taken and removed.
  const Case cases[] = {
      {"score", Type::Score, 5, 10, 10, 20, 10, 10, 20, 5},
      {"health at full", Type::Health, 3, 10, 10, 20, 10, 10, 20, 0},
      {"health, capped", Type::Health, 30, 4, 10, 20, 10, 10, 20, 0},
      {"health", Type::Health, 3, 4, 10, 20, 7, 10, 20, 0},
      {"shield on a lowered shield", Type::Shield, 4, 10, 2, 20, 10, 6, 20, 0},
      {"primary ammunition, capped", Type::StandardAmmo, 15, 10, 10, 20, 10, 10, 30, 0},
      {"secondary ammunition", Type::SpecialAmmo, 5, 10, 10, 20, 10, 10, 25, 0},
  };
  FriendlyEntity* ship = Player();
  Weapon* weapon = AWeapon(20);
  world.Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One ship and one weapon serve all the cases, so their values and the score totals are set
    // afresh; otherwise one case's gain would show up in the next.
    ship->_currentHealth = c.health;
    ship->_currentShield = c.shield;
    weapon->_currentAmmo = c.ammo;
    ScoreManager::_coins = 0;
    ScoreManager::_score = 0;
    GameObject* tpl = PickupTemplate(world, c.what, c.type, c.value);
    GameObject* pick = SpawnAt(tpl, glm::vec3(2, 0, 0));
    world.Frames(1);
    const std::uint64_t plays = world.PlayRequests();
    const bool ammo = c.type == Type::StandardAmmo || c.type == Type::SpecialAmmo;
    pick->GetComponent<Collectable>()->Collect(ship, ammo ? weapon : nullptr);
    EXPECT_FLOAT_EQ(ship->_currentHealth, c.wantHealth);
    EXPECT_FLOAT_EQ(ship->_currentShield, c.wantShield);
    EXPECT_FALSE(ship->_shieldActivated) << "a shield pick-up does not raise the shield";
    EXPECT_FLOAT_EQ(weapon->_currentAmmo, c.wantAmmo);
    EXPECT_EQ(ScoreManager::_coins.Value(), c.wantCoins);
    EXPECT_EQ(ScoreManager::_score.Value(), 0.0f) << "dark matter is not score";
    EXPECT_EQ(world.PlayRequests() - plays, 1u);
    EXPECT_FALSE(pick->IsActiveSelf()) << "removed at once in Highway mode";
    // Getting the same pointer back from a new spawn proves that the pick-up went to the pool and
    // was not merely switched off. The copy is then returned, so that it does not stay in the
    // scene for the next case.
    EXPECT_EQ(SpawnAt(tpl, glm::vec3(2, 0, 0)), pick) << "handed back to the pool";
    ObjectPoolManager::Unspawn(pick);
  }
}

TEST_F(CollectableTest, AnInvalidPickUpPlaysItsSoundGivesNothingAndLeaves) {
  FriendlyEntity* ship = Player();
  ship->_currentHealth = 4;
  GameObject* pick = SpawnAt(PickupTemplate(world, "Rockets", Type::SpecialAmmo, 5), glm::vec3(1, 0, 0));
  world.Frames(1);
  const std::uint64_t plays = world.PlayRequests();
  pick->GetComponent<Collectable>()->InvalidCollect();
  EXPECT_EQ(world.PlayRequests() - plays, 1u);
  EXPECT_FALSE(pick->IsActiveSelf());
  EXPECT_FLOAT_EQ(ship->_currentHealth, 4);
}

TEST_F(CollectableTest, InvadersRewardsGiveAtOnceAndLeaveTwoSecondsLaterWithTheirEffect) {
  world.control->_gameType = GameControl::GameType::Invaders;
  GameObject* sparkle = world.engine.CreateTemplate("Sparkle");
  sparkle->GetTransform().SetRotation(Transform::Euler(glm::vec3(0, 90, 0)));
  GameObject* tpl = PickupTemplate(world, "Coin", Type::Score, 3);
  tpl->GetComponent<Collectable>()->_collectedEffect = sparkle;
  GameObject* pick = SpawnAt(tpl, glm::vec3(0.25f, 0, 2));
  world.Frames(1);
  // Counts active root objects by name, so the result is 0 until a copy of the effect has been
  // spawned.
  auto sparkles = [&] {
    int n = 0;
    for (GameObject* go : world.engine.ActiveScene().Roots()) n += go->Name() == "Sparkle" && go->IsActiveSelf();
    return n;
  };
  pick->GetComponent<Collectable>()->Collect(nullptr, nullptr);
  EXPECT_EQ(ScoreManager::_coins.Value(), 3) << "given at once";
  // The two waits bracket the two second delay: at 1.9 seconds the pick-up must still be there,
  // and at about 2.05 it must be gone.
  world.Seconds(1.9);
  EXPECT_TRUE(pick->IsActiveSelf()) << "still visible where the enemy died";
  EXPECT_EQ(sparkles(), 0);
  world.Seconds(0.15);
  EXPECT_FALSE(pick->IsActiveSelf());
  ASSERT_EQ(sparkles(), 1);
  for (GameObject* go : world.engine.ActiveScene().Roots()) {
    if (go->Name() != "Sparkle") continue;
    EXPECT_EQ(go->GetTransform().Position(), glm::vec3(0.25f, 0, 2)) << "where the pick-up disappears";
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(glm::abs(glm::dot(go->GetTransform().Rotation(), sparkle->GetTransform().Rotation())), 1.0f, 1e-5f)
        << "with the effect template's own rotation";
  }
  // Checked again after the pick-up has left, since the delayed removal must not give the reward a
  // second time.
  EXPECT_EQ(ScoreManager::_coins.Value(), 3);
}

TEST_F(CollectableTest, APulledPickUpMovesAtItsSpeedAndStopsExactlyOnTheTarget) {
  GameObject* magnet = world.engine.CreateObject("Magnet");
  magnet->GetTransform().SetPosition(glm::vec3(0, 0, 2));
  GameObject* tpl = PickupTemplate(world, "Coin", Type::Score, 1);
  GameObject* pick = SpawnAt(tpl, glm::vec3(0, 0, 0));
  EXPECT_EQ(pick->Layer(), LayerManager::LayerConsumable()) << "on the layer the magnets search";
  world.Frames(1);
  auto* c = pick->GetComponent<Collectable>();
  c->BeginMovement(magnet->GetTransform(), 1);
  world.Seconds(1.0);
  // The tolerance is one frame's movement, 0.02 seconds at 1 unit per second, plus a little for
  // rounding.
  EXPECT_NEAR(pick->GetTransform().Position().z, 1.0f, 0.021f) << "1 unit per second";
  world.Seconds(1.5);
  // By now 2.5 seconds have passed for a distance of 2 units. The exact comparison holds only if
  // the last step is cut short at the target instead of overshooting it.
  EXPECT_EQ(pick->GetTransform().Position(), glm::vec3(0, 0, 2)) << "never beyond the target";

  // The target moves on: the pull follows it; once it is gone, the pull stops.
  magnet->GetTransform().SetPosition(glm::vec3(1, 0, 2));
  world.Seconds(0.5);
  EXPECT_NEAR(pick->GetTransform().Position().x, 0.5f, 0.021f);
  world.engine.Destroy(magnet);
  // This frame lets the pull notice that its target is gone before the resting position is
  // recorded.
  world.Frames(1);
  const glm::vec3 left = pick->GetTransform().Position();
  world.Seconds(0.5);
  EXPECT_EQ(pick->GetTransform().Position(), left);
  EXPECT_FALSE(c->IsMovementEngaged());
}

TEST_F(CollectableTest, APickUpClearedWhilePulledIsStillWhenPlacedAgain) {
  if (!kRecycling) GTEST_SKIP() << "this build hands nothing back for reuse";
  GameObject* magnet = world.engine.CreateObject("Magnet");
  GameObject* tpl = PickupTemplate(world, "Coin", Type::Score, 1);
  GameObject* pick = SpawnAt(tpl, glm::vec3(0, 0, 1));
  world.Frames(1);
  pick->GetComponent<Collectable>()->BeginMovement(magnet->GetTransform(), 1);
  world.Seconds(0.2);
  ObjectPoolManager::Unspawn(pick);  // the lanes are cleared
  ASSERT_EQ(SpawnAt(tpl, glm::vec3(0.5f, 0, 30)), pick);
  world.Seconds(0.5);
  // A pull that outlived the return to the pool would have drawn the pick-up about half a unit
  // towards the magnet by now.
  EXPECT_EQ(pick->GetTransform().Position(), glm::vec3(0.5f, 0, 30)) << "it stays in its lane";
}

}  // namespace
