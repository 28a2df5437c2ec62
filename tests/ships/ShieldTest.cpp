/*
 * Exercises shields raised on a player ship: the magnetic pulses that pull pick-ups in, the refill
 * of shield points, the return after depletion and the way the bubble follows its ship's rotation.
 * The fixture builds a shield template, fits it to a motionless ship and raises it, which puts a
 * shield copy below the ship. The tests then step simulated time and read the ship's shield
 * points, the pick-ups' state and the shared coin score.
 */
#include <gtest/gtest.h>

#include "flow/LayerManager.h"
#include "ships/CollectableFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

using SType = Shield::ShieldType;

class ShieldTest : public ::testing::Test {
 protected:
  CombatWorld world;

  GameObject* ShieldTpl(SType type) {
    GameObject* t = world.engine.CreateTemplate("Bubble");
    t->AddComponent<Shield>()->_shieldType = type;
    return t;
  }
  // A still player ship fitted with `shieldTpl` the way the launcher prepares a run's ship.
  FriendlyEntity* Player(GameObject* shieldTpl, glm::vec3 pos = glm::vec3(0.0f)) {
    GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 0);
    auto* f = tpl->GetComponent<FriendlyEntity>();
    // All speeds are zeroed so that distances to pick-ups change only through the pull, not
    // through the ship's own flight.
    f->_entityStats[0]._defaultMovementSpeed = f->_entityStats[0]._currentMovementSpeed = 0;
    f->_entityStats[0]._speedIncrease = 0;
    auto* ship = world.PlaceAs<FriendlyEntity>(tpl, pos);
    const Shield* s = shieldTpl->GetComponent<Shield>();
    ship->_shieldObj = shieldTpl;
    ship->_shieldUnlocked = true;
    ship->_defaultShield = ship->_currentShield = s->_defaultShield;
    // A type that does not regenerate gets a rate and interval of 0, whatever its shield component
    // carries. The ship holds these values itself, which is why a refill can go on after the
    // shield copy is gone.
    ship->_shieldRegenRate = Shield::Regenerates(s->_shieldType) ? s->_shieldRegenRate : 0;
    ship->_shieldInterval = Shield::Regenerates(s->_shieldType) ? s->_shieldRegenInterval : 0;
    return ship;
  }
  Collectable* Pickup(glm::vec3 pos) {
    // One coin template is built on first use and shared by later pick-ups of the same test.
    if (!coinTpl) coinTpl = PickupTemplate(world, "Coin", Collectable::CollectableType::Score, 1);
    return SpawnAt(coinTpl, pos)->GetComponent<Collectable>();
  }
  Shield* Raised(FriendlyEntity* ship) {
    ship->ActivateShield();
    // Gives null when no shield copy came up, so callers that depend on the shield assert on the
    // result first.
    return ship->GetGameObject()->GetComponentInChildren<Shield>();
  }

  GameObject* coinTpl = nullptr;
};

TEST_F(ShieldTest, EachPulseCatchesOnlyTheFirstPickUpInRangeUntilTheShipTakesIt) {
  FriendlyEntity* ship = Player(ShieldTpl(SType::Magnetic));
  ASSERT_NE(Raised(ship), nullptr);
  Collectable* nearer = Pickup(glm::vec3(0.9f, 0, 0));
  Collectable* farther = Pickup(glm::vec3(-0.95f, 0, 0));
  Collectable* outside = Pickup(glm::vec3(0, 0, 1.5f));
  world.Frames(1);  // the shield copy's first frame starts the pulses
  // Pulses are due 0.5, 1.0 and 1.5 s after the first frame. The checks below fall at about 0.4,
  // 0.6, 0.9, 1.1, 1.3 and 1.6 s, on either side of each pulse.
  world.Seconds(0.4);
  EXPECT_FALSE(nearer->IsMovementEngaged()) << "the first pulse comes after 0.5 s";
  world.Seconds(0.2);
  EXPECT_TRUE(nearer->IsMovementEngaged());
  EXPECT_FALSE(farther->IsMovementEngaged()) << "one pick-up per pulse";
  // About 0.9 s have now passed, 0.4 s of them under pull. One frame of 0.02 s is allowed for the
  // start, which gives the expected 0.38 units.
  world.Seconds(0.3);
  EXPECT_NEAR(nearer->GetTransform().Position().x, 0.9f - 0.38f, 0.05f) << "pulled at 1 unit per second";
  world.Seconds(0.2);  // the second pulse has come
  EXPECT_TRUE(nearer->GetGameObject()->IsActiveSelf()) << "not yet at the ship";
  EXPECT_FALSE(farther->IsMovementEngaged()) << "the first collider returned is the one already pulled";
  world.Seconds(0.2);
  EXPECT_FALSE(nearer->GetGameObject()->IsActiveSelf()) << "the ship took it";
  EXPECT_EQ(ScoreManager::_coins.Value(), 1);
  // By now the nearer coin is inactive, so the search no longer returns it and the farther one
  // gets its turn.
  world.Seconds(0.3);  // the third pulse
  EXPECT_TRUE(farther->IsMovementEngaged()) << "caught once the first has been taken";
  world.Seconds(1.0);
  EXPECT_EQ(ScoreManager::_coins.Value(), 2);
  EXPECT_FALSE(outside->IsMovementEngaged()) << "beyond the 1 unit radius";
  EXPECT_EQ(outside->GetTransform().Position(), glm::vec3(0, 0, 1.5f));
}

TEST_F(ShieldTest, TypesDifferOnlyInRegenerationAndMagnetism) {
  for (SType type : {SType::Standard, SType::Magnetic, SType::Dark, SType::Regenerative, SType::Quantum}) {
    SCOPED_TRACE(static_cast<int>(type));
    // The spacing of 10 units keeps every pick-up out of reach of the ships left over from earlier
    // rounds, since a shield pulls from 1 unit at most.
    const float y = 10.0f * static_cast<float>(type);  // each ship far from the others
    FriendlyEntity* ship = Player(ShieldTpl(type), glm::vec3(0, y, 0));
    EXPECT_FLOAT_EQ(ship->_defaultShield, 30);
    ASSERT_NE(Raised(ship), nullptr);
    // Starting at 10 of 30 points leaves room to see both the rate and the cap: 10 + 5 after one
    // second is 15, and five more seconds would give 40 but stop at 30.
    ship->_currentShield = 10;
    Collectable* pick = Pickup(glm::vec3(0.5f, y, 0));
    world.Seconds(1.0);
    const bool regen = type == SType::Regenerative || type == SType::Quantum;
    const bool magnet = type == SType::Magnetic || type == SType::Quantum;
    // The tolerance covers one 0.02 s frame of refill, which is worth 0.1 points.
    EXPECT_NEAR(ship->_currentShield, regen ? 15.0f : 10.0f, 0.11f) << "5 points per second";
    EXPECT_EQ(!pick->GetGameObject()->IsActiveSelf(), magnet) << "pulled to the ship and taken";
    world.Seconds(5);
    EXPECT_FLOAT_EQ(ship->_currentShield, regen ? 30.0f : 10.0f) << "up to the full value";
  }
}

TEST_F(ShieldTest, ADepletedRegenerativeShieldRefillsWhileLoweredAndRisesAgain) {
  FriendlyEntity* regen = Player(ShieldTpl(SType::Regenerative));
  FriendlyEntity* plain = Player(ShieldTpl(SType::Standard), glm::vec3(0, 10, 0));
  for (FriendlyEntity* ship : {regen, plain}) {
    ASSERT_NE(Raised(ship), nullptr);
    ship->ApplyDamage(35);  // 30 on the shield, 5 on the hull
    ASSERT_FALSE(ship->_shieldActivated) << "the hit took the shield down";
    ship->ActivateShield();
    EXPECT_FALSE(ship->_shieldActivated) << "nothing left to raise";
  }
  // These frames let the depleted copy be removed and the refill start.
  world.Frames(2);
  EXPECT_FALSE(regen->GetGameObject()->GetComponentInChildren<Shield>()) << "the depleted copy is gone";
  EXPECT_GT(regen->_currentShield, 0.0f);
  EXPECT_FALSE(regen->_shieldActivated) << "refilling does not raise it";
  EXPECT_NE(Raised(regen), nullptr) << "it can be raised again as soon as it is above 0";
  EXPECT_TRUE(regen->_shieldActivated);
  world.Seconds(7);
  EXPECT_FLOAT_EQ(regen->_currentShield, 30);
  // Without regeneration the points stay at or below 0 through the same seven seconds, so raising
  // is refused again.
  EXPECT_LE(plain->_currentShield, 0.0f);
  plain->ActivateShield();
  EXPECT_FALSE(plain->_shieldActivated);
}

TEST_F(ShieldTest, InTheHangarAMagneticShieldPullsNothingUntilItIsStarted) {
  GameStateManager::GameState = GameState::Menu;
  GameObject* showcase = world.engine.CreateObject("Showcase");
  showcase->AddComponent<FriendlyEntity>()->_entityStats.push_back(EntityStat{});
  Shield* shield = world.Place(ShieldTpl(SType::Quantum))->GetComponent<Shield>();
  shield->GetTransform().SetParent(&showcase->GetTransform(), false);
  Collectable* pick = Pickup(glm::vec3(0.3f, 0, 0));
  // Long enough for three pulses, had they been running.
  world.Seconds(1.5);
  EXPECT_FALSE(pick->IsMovementEngaged());
  shield->InitiateMagnetism();
  // One pulse interval of 0.5 s plus a single frame.
  world.Seconds(0.52);
  EXPECT_TRUE(pick->IsMovementEngaged());
}

TEST_F(ShieldTest, AColliderWithoutACollectableIsNotPulledAndThePulsesGoOn) {
  FriendlyEntity* ship = Player(ShieldTpl(SType::Magnetic));
  Raised(ship);
  GameObject* decoy = world.engine.CreateObject("Decoy");
  // The decoy shares the pick-ups' layer, so a pulse finds it although it has no Collectable to
  // pull.
  decoy->SetLayer(LayerManager::LayerConsumable());
  decoy->GetTransform().SetPosition(glm::vec3(0.2f, 0, 0));
  decoy->AddComponent<SphereCollider>()->isTrigger = true;
  Collectable* pick = Pickup(glm::vec3(0.6f, 0, 0));
  // Three pulses pass, and each spends its one catch on the decoy.
  world.Seconds(1.6);
  EXPECT_FALSE(pick->IsMovementEngaged()) << "the decoy comes first";
  EXPECT_EQ(decoy->GetTransform().Position(), glm::vec3(0.2f, 0, 0));
  // An inactive object drops out of the search. The coin being caught within the next 0.5 s proves
  // that the fruitless pulses did not stop the cycle.
  decoy->SetActive(false);
  world.Seconds(0.5);
  EXPECT_TRUE(pick->IsMovementEngaged());
}

TEST_F(ShieldTest, TheShieldTurnsWithItsShip) {
  FriendlyEntity* ship = Player(ShieldTpl(SType::Standard));
  const glm::quat roll = Transform::Euler(glm::vec3(0, 0, 30));
  // The ship is rolled before the shield goes up, so the copy starts out of line with it and the
  // next frame has something to correct.
  ship->GetTransform().SetRotation(roll);
  Shield* shield = Raised(ship);
  ASSERT_NE(shield, nullptr);
  EXPECT_NE(shield->GetTransform().Rotation(), roll) << "the copy is made upright";
  world.Frames(1);
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(glm::abs(glm::dot(shield->GetTransform().Rotation(), roll)), 1.0f, 1e-5f);

  GameObject* loose = world.Place(ShieldTpl(SType::Standard));
  loose->GetTransform().SetRotation(roll);
  // Read back after setting, so that the exact comparison below is made against the stored value.
  const glm::quat before = loose->GetTransform().Rotation();
  world.Frames(3);
  EXPECT_EQ(loose->GetTransform().Rotation(), before) << "a shield below no ship is left alone";
}

}  // namespace
