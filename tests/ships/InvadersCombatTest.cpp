// Combat rules that matter in Invaders runs: compounding damage stays finite and ships always die
// of it, and the formation's own-ship test looks along the shooter's own line of fire.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "levels/EnemyInvadersControl.h"
#include "ships/CombatFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

constexpr glm::quat kIdentity(1, 0, 0, 0);
const glm::quat kFacingMinusZ = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));

// A beam's range grows at every tick while it rests on a sturdy target (1.25 times with perks, 2
// times from an enemy at level 20): left alone it overflows and then rolls not-a-number damage,
// and a ship that takes such a hit never dies.
TEST(InvadersDamageTest, CompoundingBeamDamageStaysFiniteAndStillBringsDownTheNextShipInTheBeam) {
  for (const bool friendlyBeam : {true, false}) {
    SCOPED_TRACE(friendlyBeam ? "player beam with perks" : "enemy beam at level 20");
    CombatWorld world(GameControl::GameType::Invaders, GameState::Playing);
    world.control->gameLevel = 20;
    world.perks->ActivatePerks();
    GameObject* gun = world.WeaponTemplate("Gun", world.BeamTemplate("Beam", 1, 2, 4));
    // The shooter at the origin facing +z; scaled with its ship, the beam reaches from z 0.3 to 1.5.
    Entity* shooter;
    if (friendlyBeam) {
      shooter = world.PlaceAs<FriendlyEntity>(world.ShipTemplate<FriendlyEntity>("Player", 1, gun, 10, 0));
    } else {
      GameObject* tpl = world.EnemyTemplate("Gunner", EnemyEntity::SubClass::Boss, 10);
      tpl->GetComponent<EnemyEntity>()->_weaponObj = gun;
      auto* e = world.PlaceAs<EnemyEntity>(tpl);
      e->SetEntityType(e);
      shooter = e;
    }
    // A beam damages every ship that stays inside it, enemies too.
    auto* anvil = world.PlaceAs<EnemyEntity>(world.EnemyTemplate("Anvil", EnemyEntity::SubClass::Boss, 3e38f),
                                             glm::vec3(0, 0, 0.7f));
    anvil->SetEntityType(anvil);
    world.Frames(2);  // weapons fitted, then started
    shooter->ShootWeapon();
    world.Frames(700);
    const std::vector<ShootObject*> shots = world.Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(std::isfinite(shots[0]->_shootMinDamage) && std::isfinite(shots[0]->_shootMaxDamage));
    EXPECT_FALSE(std::isnan(anvil->_currentHealth));

    auto* placed = world.PlaceAs<EnemyEntity>(world.EnemyTemplate("Next"), glm::vec3(0, 0, 1.3f));
    placed->SetEntityType(placed);
    // By handle: a dead ship may be gone by the time it is looked at.
    const Ref<EnemyEntity> next = placed;
    world.Frames(3);
    EXPECT_TRUE(!next || next->_dead) << "the next ship in the beam dies";
  }
}

TEST(InvadersDamageTest, ADamageThatIsNotANumberIsIgnoredAndAShipWithoutANumberForHealthDies) {
  CombatWorld world(GameControl::GameType::Invaders, GameState::Playing);
  auto* e = world.PlaceAs<EnemyEntity>(world.EnemyTemplate("A"), glm::vec3(0, 0, 2));
  e->SetEntityType(e);
  e->ApplyDamage(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(e->_currentHealth, 10);
  EXPECT_FALSE(e->_dead);
  e->_currentHealth = std::numeric_limits<float>::quiet_NaN();
  e->ApplyDamage(1);
  EXPECT_TRUE(e->_dead);
}

// The formation ship at z 3 fires towards the player (-z). The weapon object stays where its
// template stands (the world origin), so only a test from the barrel sees what is in the way.
TEST(InvadersFormationFireTest, AShipHoldsFireOnlyWhenAFormationShipIsInItsOwnLineOfFire) {
  struct Case {
    const char* name;
    glm::vec3 other;  // a second formation ship
    bool fires;
  };
  for (const Case& c : {Case{"a ship in front of the shooter", {1, 0, 2}, false},
                        Case{"a ship in front of the world origin only", {0, 0, -0.5f}, true},
                        Case{"a ship behind the shooter", {1, 0, 4}, true}}) {
    SCOPED_TRACE(c.name);
    CombatWorld world(GameControl::GameType::Invaders, GameState::Playing);
    GameObject* gun = world.WeaponTemplate("Gun", world.ShotTemplate("Shot"));
    GameObject* tpl = world.EnemyTemplate("Invader");
    tpl->GetComponent<EnemyEntity>()->_weaponObj = gun;
    auto place = [&](glm::vec3 at) {
      auto* e = world.engine.Instantiate(tpl, at, kFacingMinusZ)->GetComponent<EnemyEntity>();
      e->SetEntityType(e);
      return e;
    };
    EnemyEntity* shooter = place({1, 0, 3});
    place(c.other);
    world.Frames(2);  // weapons fitted, then started
    shooter->ShootWeapon();
    world.Frames(1);
    EXPECT_EQ(world.Shots().size(), c.fires ? 1u : 0u);
  }
}

}  // namespace
