/*
 * Fires single shots and beams at placed ships in a small combat world and checks what they hit,
 * how much damage they do and when they vanish. A test builds a shot or beam template, launches a
 * copy with an owner through ShootBullet, steps the world by frames or seconds, then compares ship
 * health with its starting value. The owner decides which ships a shot may hit and how its damage
 * is scaled. Distances and waiting times are matched: at speed 10 a shot covers 0.2 units in a
 * 0.02 s step, so the wait must be long enough for it to arrive.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/render/LineRenderer.h"
#include "ships/Collectable.h"
#include "ships/CombatFixture.h"
#include "ships/Laser.h"
#include "ships/LaserPassive.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// The identity rotation, with w given first, so a shot launched with it flies along +z.
constexpr glm::quat kForward(1, 0, 0, 0);

// GoogleTest builds a new fixture for each test, so ships, level, perks and game type set in one
// test never reach the next.
class ShootObjectTest : public ::testing::Test {
 protected:
  CombatWorld world;

  // An owner ship far behind the action, so its own volume never meets the shots.
  Entity* Owner(bool enemy) {
    GameObject* tpl = world.ShipTemplate<Entity>(enemy ? "EnemyOwner" : "PlayerOwner", 0);
    // The side is set on the template before it is placed, so the copy already carries it when a
    // shot asks who fired.
    tpl->GetComponent<Entity>()->_entityType = enemy ? Entity::EntityType::Enemy : Entity::EntityType::Friendly;
    return world.PlaceAs<Entity>(tpl, glm::vec3(5, 0, -20));
  }
  // A launched copy of `tpl` at `pos`, as a weapon makes it.
  ShootObject* Fire(GameObject* tpl, Entity* owner, glm::vec3 pos, glm::quat rot = kForward) {
    ShootObject* s = world.engine.Instantiate(tpl, pos, rot)->GetComponent<ShootObject>();
    // A copy is only a placed object until ShootBullet gives it its owner, so this call has to
    // come before the world is stepped.
    s->ShootBullet(owner);
    return s;
  }
  // The large default health lets a target outlive many hits, so the health lost equals the damage
  // dealt and is not cut short by death.
  Entity* Target(const std::string& name, glm::vec3 pos, EnemyEntity::SubClass sub = EnemyEntity::SubClass::Enemy,
                 float health = 1000) {
    return world.PlaceAs<EnemyEntity>(world.EnemyTemplate(name, sub, health), pos);
  }
  // Damage each ship has taken, by name.
  std::map<std::string, float> Taken(std::initializer_list<Entity*> ships) {
    // The key is the object's name, so ships compared together need different names; a second ship
    // with the same name would overwrite the first.
    std::map<std::string, float> out;
    for (Entity* e : ships) out[std::string(e->GetGameObject()->Name())] = e->_defaultHealth - e->_currentHealth;
    return out;
  }
};

TEST_F(ShootObjectTest, EveryRollLiesInTheRange) {
  Entity* owner = Owner(false);
  Entity* target = Target("T", glm::vec3(0, 0, 1));
  GameObject* tpl = world.ShotTemplate("Bolt", 10, 2, 5);
  // Each bound starts at the opposite end of the range, so the first roll already moves them and
  // they close in on the true lowest and highest.
  float low = 5, high = 2;
  for (int i = 0; i < 60; ++i) {
    const float before = target->_currentHealth;
    Fire(tpl, owner, glm::vec3(0, 0, 0.5f));
    // Five steps carry the shot from z 0.5 to at most 1.5, past the target at 1, so one hit lands
    // before the next reading. Sixty hits of at most 5 take 300 of the 1000 health.
    world.Frames(5);
    const float d = before - target->_currentHealth;
    ASSERT_GE(d, 2);
    ASSERT_LE(d, 5);
    low = std::min(low, d);
    high = std::max(high, d);
  }
  // These two checks rest on chance. If rolls are spread evenly over 2 to 5, a sixth of them fall
  // below 2.5, and sixty in a row miss that part about twice in 100,000 runs; the same goes for
  // the top end.
  EXPECT_LT(low, 2.5f);
  EXPECT_GT(high, 4.5f);
  EXPECT_TRUE(world.Shots().empty()) << "every shot is removed after its hit";
  EXPECT_FALSE(owner->_shooting);
}

// A copy of a shot acts on itself, even before it wakes: nothing in it may point at the original.
TEST_F(ShootObjectTest, ACopyOfAShotTurnsItselfNotTheOriginal) {
  Entity* owner = Owner(false);
  ShootObject* original = Fire(world.ShotTemplate("Bolt", 10, 2, 5), owner, glm::vec3(3, 0, 0));
  // The original is switched off before it is copied, so the copy starts inactive too and
  // SetTarget runs on a shot that has not woken.
  original->GetGameObject()->SetActive(false);
  GameObject* copy = world.engine.Instantiate(original->GetGameObject(), glm::vec3(-3, 0, 0), kForward);
  ASSERT_FALSE(copy->IsActiveSelf());
  GameObject* aim = world.engine.CreateObject("aim");
  aim->GetTransform().SetEulerAngles({0, 90, 0});
  copy->GetComponent<ShootObject>()->SetTarget(aim->GetTransform());
  EXPECT_NEAR(copy->GetTransform().EulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(original->GetTransform().EulerAngles().y, 0, 1e-3);
}

TEST_F(ShootObjectTest, InvadersAdjustsTheRangeByLevelForEnemiesAndByPerksForThePlayer) {
  world.control->_gameType = GameControl::GameType::Invaders;
  struct Case {
    bool enemyOwner;
    int level;
    bool perks;
    float damage;
  };
  // With a base damage of 2, an enemy's shot is scaled by 0.5 at level 5, 1 at level 10 and 2 at
  // level 20. A player's shot ignores the level and gains 1.25 times with perks, giving 2.5.
  const Case cases[] = {
      {true, 5, false, 1}, {true, 10, false, 2}, {true, 20, false, 4}, {false, 20, false, 2}, {false, 5, true, 2.5f}};
  // Equal minimum and maximum take chance out of the roll, so the exact damage can be compared.
  GameObject* tpl = world.ShotTemplate("Bolt", 10, 2, 2);
  for (const Case& c : cases) {
    world.control->gameLevel = c.level;
    world.perks->_enabled = c.perks;
    Entity* owner = Owner(c.enemyOwner);
    // An enemy's shot passes ordinary enemies, so the enemy cases need a player ship as the
    // target.
    Entity* target = c.enemyOwner ? world.PlaceAs<FriendlyEntity>(
                                        world.ShipTemplate<FriendlyEntity>("P", 0, nullptr, 100, 0), glm::vec3(0, 0, 1))
                                  : Target("T", glm::vec3(0, 0, 1));
    target->_entityStats[0]._currentMovementSpeed = 0;
    Fire(tpl, owner, glm::vec3(0, 0, 0.5f));
    // Invaders slows the shot to 4 units per second, so ten steps move it 0.8, from z 0.5 to 1.3,
    // just past the target at 1.
    world.Frames(10);
    EXPECT_FLOAT_EQ(target->_defaultHealth - target->_currentHealth, c.damage)
        << "enemy " << c.enemyOwner << " level " << c.level << " perks " << c.perks;
    world.engine.Destroy(owner->GetGameObject());
    world.engine.Destroy(target->GetGameObject());
    // This frame lets the removal of both ships go through, so the next case does not fire into a
    // leftover target at the same spot.
    world.Frames(1);
  }
}

// Level 20 and active perks would change damage in Invaders, where this enemy shot would do 4;
// here it must stay at 2.
TEST_F(ShootObjectTest, HighwayLeavesTheRangeAlone) {
  world.control->gameLevel = 20;
  world.perks->ActivatePerks();
  Entity* target =
      world.PlaceAs<FriendlyEntity>(world.ShipTemplate<FriendlyEntity>("P", 0, nullptr, 100, 0), glm::vec3(0, 0, 1));
  target->_entityStats[0]._currentMovementSpeed = 0;
  Fire(world.ShotTemplate("Bolt", 10, 2, 2), Owner(true), glm::vec3(0, 0, 0.5f));
  world.Frames(10);
  EXPECT_FLOAT_EQ(target->_defaultHealth - target->_currentHealth, 2);
}

TEST_F(ShootObjectTest, EnemyFirePassesOrdinaryEnemiesAndHitsEverythingElse) {
  Entity* owner = Owner(true);
  Entity* wingman = Target("Wingman", glm::vec3(0, 0, 1));
  Entity* boss = Target("Boss", glm::vec3(0, 0, 2), EnemyEntity::SubClass::Boss);
  GameObject* tpl = world.ShotTemplate("Bolt", 10, 3, 3);
  Fire(tpl, owner, glm::vec3(0, 0, 0.5f));
  Fire(tpl, owner, glm::vec3(0, 0, 0.5f));
  world.Seconds(0.5);
  // Both shots cross the wingman at z 1 unspent and each gives the boss behind it 3, hence 0 and
  // 6.
  EXPECT_EQ(Taken({wingman, boss}), (std::map<std::string, float>{{"Wingman", 0}, {"Boss", 6}}));
  Entity* rock = Target("Rock", glm::vec3(1, 0, 1), EnemyEntity::SubClass::Environment);
  Fire(tpl, owner, glm::vec3(1, 0, 0.5f));
  world.Seconds(0.2);
  EXPECT_FLOAT_EQ(rock->_defaultHealth - rock->_currentHealth, 3);
  // A player shot hits an ordinary enemy.
  Fire(tpl, Owner(false), glm::vec3(0, 0, 0.5f));
  world.Seconds(0.2);
  EXPECT_FLOAT_EQ(wingman->_defaultHealth - wingman->_currentHealth, 3);
}

TEST_F(ShootObjectTest, ShotsFlyThroughWhatIsNotAShipAndTheirOwner) {
  Entity* owner = Owner(false);
  GameObject* wall = world.engine.CreateObject("Wall");
  wall->GetTransform().SetPosition(glm::vec3(0, 0, 1));
  wall->AddComponent<BoxCollider>()->isTrigger = true;
  Entity* target = Target("T", glm::vec3(0, 0, 3));
  // A handle, taken while the shot lives: a pointer to it must not be read after its removal.
  const Ref<ShootObject> s = Fire(world.ShotTemplate("Bolt", 10, 1, 1), owner, glm::vec3(0, 0, 0.5f));
  // This shot starts inside its owner's own volume, so it meets that ship at once.
  Fire(world.ShotTemplate("Own", 10, 1, 1), owner, owner->GetTransform().Position());
  // A pick-up carried by a ship: the shot passes it, as it does every pick-up.
  GameObject* carrier =
      world.Place(world.EnemyTemplate("Carrier", EnemyEntity::SubClass::Enemy, 1000), glm::vec3(0, 0, 2));
  // With the carrier's own collider off, only the pod's volume lies in the shot's path. The pod is
  // a child of the carrier, so damage to the carrier would mean the shot took the pick-up for its
  // ship.
  carrier->GetComponent<BoxCollider>()->SetEnabled(false);
  GameObject* pod = world.engine.CreateObject("Pod", &carrier->GetTransform());
  pod->AddComponent<Collectable>();
  pod->AddComponent<BoxCollider>()->isTrigger = true;
  world.Seconds(0.35);
  EXPECT_FLOAT_EQ(target->_currentHealth, 999);
  EXPECT_FLOAT_EQ(carrier->GetComponent<Entity>()->_currentHealth, 1000);
  EXPECT_FALSE(s) << "removed at the ship";
  EXPECT_FLOAT_EQ(owner->_currentHealth, 10) << "its own shot passes the owner";
}

TEST_F(ShootObjectTest, AShotThatClimbsToHalfAUnitIsRemovedWithoutDamage) {
  Entity* target = Target("T", glm::vec3(0, 0.5f, 3));
  const Ref<ShootObject> s =
      Fire(world.ShotTemplate("Bolt", 10), Owner(false), glm::vec3(0.0f), Transform::Euler(glm::vec3(-30, 0, 0)));
  ASSERT_NEAR(s->GetTransform().Forward().y, 0.5f, 1e-5);  // 0.1 up per physics step
  // Four steps bring the shot to a height of about 0.4, still below the limit; the fifth brings it
  // to 0.5, where it is removed.
  world.Frames(4);
  EXPECT_TRUE(s);
  world.Frames(1);
  EXPECT_FALSE(s);
  EXPECT_FLOAT_EQ(target->_currentHealth, 1000);
}

TEST_F(ShootObjectTest, InvadersShotsTravelAtTwoFifthsOfTheirSpeed) {
  world.control->_gameType = GameControl::GameType::Invaders;
  ShootObject* s = Fire(world.ShotTemplate("Bolt", 10), Owner(false), glm::vec3(0.0f));
  world.Seconds(1);
  EXPECT_NEAR(s->GetTransform().Position().z, 4, 1e-4);
}

TEST_F(ShootObjectTest, AreaDamageFallsOnEveryNonEnvironmentEnemyAroundTheImpact) {
  Entity* hit = Target("Hit", glm::vec3(0, 0, 1));
  Entity* near = Target("Near", glm::vec3(2, 0, 3));
  Entity* far = Target("Far", glm::vec3(0, 0, 8));
  Entity* rock = Target("Rock", glm::vec3(-2, 0, 1), EnemyEntity::SubClass::Environment);
  Entity* player = world.PlaceAs<FriendlyEntity>(world.ShipTemplate<FriendlyEntity>("P", 0), glm::vec3(1, 0, 0));
  player->_entityStats[0]._currentMovementSpeed = 0;
  Fire(world.ShotTemplate("Bomb", 10, 4, 4, 5), Owner(false), glm::vec3(0, 0, 0.5f));
  world.Seconds(0.2);
  // Near is about 2.8 units from an impact around z 1 and so within the radius of 5, while Far is
  // about 7 away. Rock is close enough but is spared as environment.
  EXPECT_EQ(Taken({hit, near, far, rock}),
            (std::map<std::string, float>{{"Hit", 8}, {"Near", 4}, {"Far", 0}, {"Rock", 0}}))
      << "the ship hit takes the direct hit and the area";
  EXPECT_FLOAT_EQ(player->_currentHealth, 10) << "area damage only falls on enemies";
}

TEST_F(ShootObjectTest, ABouncingShotTurnsToAnotherEnemyAndHitsOneTimeMoreThanItBounces) {
  Entity* first = Target("First", glm::vec3(0, 0, 1));
  Entity* aside = Target("Aside", glm::vec3(1.5f, 0, 1.5f));
  Entity* far = Target("Far", glm::vec3(0, 0, 6));
  GameObject* tpl = world.ShotTemplate("Bouncer", 10, 1, 1);
  tpl->GetComponent<ShootObject>()->_bounceAttack = true;
  // Three bounces make four hits: First, Aside, First, Aside, which is 2 damage each.
  tpl->GetComponent<ShootObject>()->_timesToBounce = 3;
  const Ref<ShootObject> s = Fire(tpl, Owner(false), glm::vec3(0, 0, 0.5f));
  world.Seconds(2);
  // Never back into the ship it is inside: it goes to and fro between the two nearest.
  EXPECT_EQ(Taken({first, aside, far}), (std::map<std::string, float>{{"First", 2}, {"Aside", 2}, {"Far", 0}}));
  EXPECT_FALSE(s) << "removed at the hit that finds three bounces made";
}

TEST_F(ShootObjectTest, ABounceWithoutASearchRadiusNeverEndsTheShot) {
  std::vector<Entity*> line;
  for (int i = 0; i < 6; ++i) line.push_back(Target("E" + std::to_string(i), glm::vec3(0, 0, 1 + i)));
  GameObject* tpl = world.ShotTemplate("Piercer", 10, 1, 1);
  auto* so = tpl->GetComponent<ShootObject>();
  so->_bounceAttack = true;
  // With no radius to search, no next target is found and no bounce is counted. The shot keeps its
  // heading through the six ships, and the bounce limit is never reached.
  so->_searchDistance = 0;
  const Ref<ShootObject> s = Fire(tpl, Owner(false), glm::vec3(0, 0, 0.5f));
  world.Seconds(1);
  for (Entity* e : line) EXPECT_FLOAT_EQ(e->_currentHealth, 999) << e->GetGameObject()->Name();
  EXPECT_TRUE(s);
  EXPECT_EQ(s->TimesBounced(), 0);
}

TEST_F(ShootObjectTest, ABeamDamagesEveryShipInsideEachPhysicsStepAndStaysAttached) {
  Entity* owner = Owner(true);
  GameObject* tpl = world.BeamTemplate("Beam", 1, 1, 4);
  GameObject* beam = world.engine.Instantiate(tpl, owner->GetTransform().Position(), kForward);
  // The parent link carries the beam along when the owner moves; keeping the world position leaves
  // it where it was placed.
  beam->GetTransform().SetParent(&owner->GetTransform(), true);
  beam->GetComponent<ShootObject>()->ShootBullet(owner);
  Entity* a = Target("A", owner->GetTransform().Position() + glm::vec3(0, 0, 1));
  Entity* b = Target("B", owner->GetTransform().Position() + glm::vec3(0, 0, 3));
  // Damage during this first frame is not counted on its own: the reading after it is the
  // baseline, so the next ten frames must give exactly ten ticks of 1.
  world.Frames(1);  // the pairs begin
  const float a0 = a->_currentHealth;
  world.Frames(10);
  EXPECT_FLOAT_EQ(a0 - a->_currentHealth, 10) << "one tick per physics step";
  EXPECT_FLOAT_EQ(b->_defaultHealth - b->_currentHealth, a->_defaultHealth - a->_currentHealth)
      << "an enemy's beam also burns enemies";
  owner->GetTransform().SetPosition(owner->GetTransform().Position() + glm::vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(beam->GetTransform().Position().z, owner->GetTransform().Position().z);
  EXPECT_FALSE(beam->IsDestroying());
}

TEST_F(ShootObjectTest, APlayerBeamGrowsByThePerkEveryTickInInvaders) {
  world.control->_gameType = GameControl::GameType::Invaders;
  world.perks->ActivatePerks();
  Entity* owner = Owner(false);
  GameObject* beam =
      world.engine.Instantiate(world.BeamTemplate("Beam", 2, 5), owner->GetTransform().Position(), kForward);
  beam->GetComponent<ShootObject>()->ShootBullet(owner);
  Target("A", owner->GetTransform().Position() + glm::vec3(0, 0, 1));
  world.Frames(4);
  const auto* so = beam->GetComponent<ShootObject>();
  EXPECT_GT(so->_shootMinDamage, 2 * 1.25f * 1.25f);
  // Both ends of the range grow by the same factor, so their ratio stays at the starting 5 / 2.
  EXPECT_FLOAT_EQ(so->_shootMaxDamage / so->_shootMinDamage, 2.5f);
}

TEST_F(ShootObjectTest, AnActiveBeamLineReachesTheFirstShipAndHitsIt) {
  Entity* owner = Owner(false);
  // The beam's own volume is kept very short, so it cannot reach the target 6 units away and the
  // damage measured comes from the ray alone.
  GameObject* tpl = world.BeamTemplate("Beam", 1, 1, 0.1f);
  GameObject* lineObj = world.engine.CreateTemplate("Line", &tpl->GetTransform());
  lineObj->AddComponent<LineRenderer>();
  lineObj->AddComponent<Laser>();
  GameObject* passiveObj = world.engine.CreateTemplate("Passive", &tpl->GetTransform());
  passiveObj->AddComponent<LineRenderer>();
  passiveObj->AddComponent<LaserPassive>();
  const glm::vec3 at = owner->GetTransform().Position() + glm::vec3(0, 0, 0.4f);
  GameObject* beam = world.engine.Instantiate(tpl, at, kForward);
  beam->GetComponent<ShootObject>()->ShootBullet(owner);
  auto* line = beam->FindChild("Line")->GetComponent<LineRenderer>();
  auto* passive = beam->FindChild("Passive")->GetComponent<LineRenderer>();
  world.Frames(2);
  EXPECT_EQ(line->GetPosition(1), glm::vec3(0, 0, 100)) << "nothing on the ray";
  EXPECT_EQ(passive->GetPosition(1), glm::vec3(0, 0, 100));
  Entity* target = Target("T", at + glm::vec3(0, 0, 6));
  GameObject* crate = world.engine.CreateObject("Crate");
  crate->GetTransform().SetPosition(at + glm::vec3(0.0f, 0, 3));
  crate->AddComponent<BoxCollider>()->size = glm::vec3(0.2f);
  world.Frames(1);
  EXPECT_EQ(line->GetPosition(1), glm::vec3(0, 0, 100)) << "something that is not a ship leaves the line as it was";
  // The crate is centred at 3 and is 0.2 deep, so its near face is at 2.9.
  EXPECT_NEAR(passive->GetPosition(1).z, 2.9f, 1e-4) << "the passive line stops at anything";
  EXPECT_FLOAT_EQ(target->_currentHealth, 1000);
  world.engine.Destroy(crate);
  world.Frames(1);
  // Health is read after the crate has gone and a frame has passed, so exactly three ray hits fall
  // between the two readings.
  const float h = target->_currentHealth;
  world.Frames(3);
  EXPECT_NEAR(line->GetPosition(1).z, 5.85f, 1e-4);
  // Frames of 0.02 s: each hit on the ray carries 1.2 of a 60 fps frame's damage.
  EXPECT_NEAR(h - target->_currentHealth, 3 * 1.2f, 1e-3) << "one hit per frame on the ray";
}

// A beam line hits once per frame; its damage per second must not depend on the frame rate. The
// 60 fps figure is the reference: 50 physics-step ticks and 60 ray hits per second.
TEST_F(ShootObjectTest, ABeamBurnsTheSameDamagePerSecondAtAnyFrameRate) {
  Entity* owner = Owner(false);
  GameObject* tpl = world.BeamTemplate("Beam", 0.06f, 0.1f, 4);
  world.engine.CreateTemplate("Line", &tpl->GetTransform())->AddComponent<Laser>();
  const glm::vec3 at = owner->GetTransform().Position() + glm::vec3(0, 0, 0.4f);
  GameObject* beam = world.engine.Instantiate(tpl, at, kForward);
  beam->GetComponent<ShootObject>()->ShootBullet(owner);
  Entity* target = Target("T", at + glm::vec3(0, 0, 2), EnemyEntity::SubClass::Enemy, 2000);
  world.Frames(2);
  constexpr double kSeconds = 6;
  // The average roll of 0.06 to 0.1 is 0.08, and 50 ticks plus 60 ray hits make 110 a second: 8.8
  // damage per second, or 52.8 over six seconds. Ray hits are scaled by frame time, so 30 fps
  // gives half as many hits of twice the size.
  const double reference = 110 * 0.08 * kSeconds;
  for (const double fps : {30.0, 60.0, 120.0}) {
    SCOPED_TRACE(fps);
    const float before = target->_currentHealth;
    world.Seconds(kSeconds, 1.0 / fps);
    EXPECT_NEAR(before - target->_currentHealth, reference, 0.02 * reference);
  }
}

TEST_F(ShootObjectTest, AnEnemyShotLeavingAnEnvironmentEnemyIsTakenOut) {
  Target("Rock", glm::vec3(0, 0, 1), EnemyEntity::SubClass::Environment);
  GameObject* tpl = world.ShotTemplate("Bolt", 10, 1, 1);
  tpl->GetComponent<ShootObject>()->_bounceAttack = true;
  tpl->GetComponent<ShootObject>()->_searchDistance = 0;  // flies on after its hit
  const Ref<ShootObject> enemyShot = Fire(tpl, Owner(true), glm::vec3(0, 0, 0.5f));
  const Ref<ShootObject> playerShot = Fire(tpl, Owner(false), glm::vec3(0, 0, 0.5f));
  // In 0.3 s the shots travel 3 units, from z 0.5 to 3.5, so both have entered the rock at 1 and
  // left it again.
  world.Seconds(0.3);
  ASSERT_TRUE(enemyShot);
  // The enemy's shot is switched off rather than destroyed, so its handle still holds and the
  // object can be asked for its state.
  EXPECT_FALSE(enemyShot->GetGameObject()->IsActiveSelf());
  EXPECT_TRUE(playerShot->GetGameObject()->IsActiveSelf());
}

}  // namespace
