/*
 * Spawns enemy ships into small headless worlds, runs frames of 0.02 s and compares where the
 * ships are, when they fire and how they leave with numbers worked out by hand. Highway cases
 * cover firing, aiming, chasing, breaking off and dying; the Invaders cases cover a formation, a
 * diver and a bonus ship. Settings go on a template before the pool copies it, so a ship has them
 * from its first step. Tests that need another game state, or a clean start for each case, build
 * their own world inside the loop. Shots are told apart by object id, and kills by the lines of an
 * event log.
 */
#include <gtest/gtest.h>

#include <set>

#include "levels/EnemyInvadersControl.h"
#include "levels/SpawnerFixture.h"
#include "ships/BonusInvadersEnemy.h"
#include "ships/InvadersDiver.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// glm takes w first, so this is no rotation: a spawned ship faces +z.
constexpr glm::quat kIdentity(1, 0, 0, 0);

class EnemyEntityTest : public ::testing::Test {
 protected:
  // Declared before the log, so it is destroyed after it: the log has left the static events by
  // the time the world and its ships are torn down.
  SpawnerWorld w;
  EventLog events;

  // An enemy ship placed as the spawner places it: on the enemy side.
  EnemyEntity* Enemy(glm::vec3 pos, bool armed = false, EnemyEntity::SubClass sub = EnemyEntity::SubClass::Enemy,
                     const std::function<void(EnemyEntity&)>& configure = {}) {
    // The copy is made from the template as it stands at the spawn, so the subclass and the
    // caller's settings have to be written before it. A change made to the template later would
    // come too late for this ship.
    GameObject* tpl = w.Raider("Raider", 1, armed);
    auto* e = tpl->GetComponent<EnemyEntity>();
    e->_subClass = sub;
    if (configure) configure(*e);
    GameObject* copy = ObjectPoolManager::Spawn(tpl, pos, kIdentity);
    EnemyEntity* placed = copy->GetComponent<EnemyEntity>();
    // The side is set on the copy after the spawn, and the ship is passed to its own method.
    placed->SetEntityType(placed);
    return placed;
  }
  // Times (game seconds) at which new shots appeared, while running `seconds`.
  std::vector<double> ShotTimes(double seconds) {
    // Runs one frame at a time and notes the game time whenever an id turns up that was not there
    // before, so a time is exact to one frame of 0.02 s. The index fills the upper 32 bits of the
    // key and the generation the lower ones: index 3, generation 2 gives 3 * 4294967296 + 2. A
    // reused index with a new generation therefore still counts as a new shot.
    std::vector<double> times;
    // The small deduction keeps rounding in the summed frame times from adding one more frame at
    // the end.
    const double end = w.world.engine.Time() + seconds - 1e-9;
    while (w.world.engine.Time() < end) {
      w.world.Frames(1);
      for (ShootObject* s : w.world.Shots())
        if (seen_.insert(s->GetId().index * 4294967296ull + s->GetId().generation).second)
          times.push_back(w.world.engine.Time());
    }
    return times;
  }
  glm::vec3 Pos(const Component* c) const { return c->GetTransform().Position(); }

 private:
  // Kept for the whole test and not per call, so shots left over from an earlier case are not
  // reported as new in the next one.
  std::set<unsigned long long> seen_;
};

TEST_F(EnemyEntityTest, AHighwayEnemyFiresOncePerSecondEachShotItsChargeTimeAfterTheCycle) {
  struct Case {
    float charge;
    std::vector<double> at;  // after its first physics step
  };
  // The cycle comes round at 1, 2 and 3 s and a shot follows one charge time later. With 1.5 s of
  // charge the shot of the first cycle leaves at 2.5 s, after the second cycle has begun, so
  // charges may overlap; the third would fire at 4.5 s, outside the 3.55 s watched.
  const Case cases[] = {{0.5f, {1.5, 2.5, 3.5}}, {0, {1.0, 2.0, 3.0}}, {1.5f, {2.5, 3.5}}};
  w.MakePlayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charge);
    EnemyEntity* e = Enemy(glm::vec3(0, 0, 5), true, EnemyEntity::SubClass::Enemy,
                           [&](EnemyEntity& t) { t._chargeTime = c.charge; });
    // Taken before the ship's first frame. The cycle counts from the first physics step, hence the
    // 0.02 added below, and the tolerance of 0.025 is a little more than one frame.
    const double placed = w.world.engine.Time();
    const std::vector<double> times = ShotTimes(3.55);
    // Has to stop the test on a mismatch, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(times.size(), c.at.size());
    for (std::size_t i = 0; i < times.size(); ++i)
      EXPECT_NEAR(times[i] - (placed + 0.02), c.at[i], 0.025) << "shot " << i;
    w.world.engine.Destroy(e->GetGameObject());
    w.world.Seconds(2);  // let the last shots fly off
  }
}

TEST_F(EnemyEntityTest, OnlyATargetingEnemyTurnsItsBarrelsToThePlayer) {
  FriendlyEntity* player = w.MakePlayer();
  // One unit to the side of the enemy and six behind it. An aimed shot has to fly towards -z,
  // while an untargeted one keeps to +z, so the two results cannot be confused.
  player->GetTransform().SetPosition(glm::vec3(1, 0, 0));
  for (const bool target : {false, true}) {
    SCOPED_TRACE(target);
    EnemyEntity* e = Enemy(glm::vec3(0, 0, 6), true, EnemyEntity::SubClass::Enemy,
                           [&](EnemyEntity& t) { t._targetPlayer = target; });
    // Long enough for the first one-second cycle and too short for the second, so there is exactly
    // one shot to look at.
    const std::vector<double> times = ShotTimes(1.1);
    ASSERT_EQ(times.size(), 1u);
    const ShootObject* shot = w.world.Shots().back();
    const glm::vec3 dir = shot->GetTransform().Forward();
    if (target) {
      EXPECT_EQ(e->_currentTarget.Get(), player);
      // A dot product above 0.99 means within about 8 degrees of the line from the shot to the
      // player.
      EXPECT_GT(glm::dot(dir, glm::normalize(Pos(player) - Pos(shot))), 0.99f) << "at the player";
    } else {
      EXPECT_EQ(e->_currentTarget.Get(), nullptr);
      EXPECT_NEAR(glm::dot(dir, glm::vec3(0, 0, 1)), 1, 1e-5) << "straight along the template's barrel";
    }
    w.world.engine.Destroy(e->GetGameObject());
    // The next round takes the last shot in the scene as its own, so none may be left from this
    // one.
    for (ShootObject* s : w.world.Shots()) w.world.engine.Destroy(s->GetGameObject());
    w.world.Frames(1);
  }
}

TEST_F(EnemyEntityTest, AHighwayEnemySettlesFiveUnitsAheadOnThePlayersLaneAndFollowsWithALag) {
  FriendlyEntity* player = w.MakePlayer();
  player->GetTransform().SetPosition(glm::vec3(-0.5f, 0, 0));
  EnemyEntity* e = Enemy(glm::vec3(1, 1, 12.5f));
  w.world.Frames(1);  // its first physics step: 5 % of the way
  // Each physics step covers 5 % of what is left to the goal at (-0.5, 0, 5). From (1, 1, 12.5)
  // the first step gives x 0.925, y 0.95 and z 12.125.
  EXPECT_NEAR(Pos(e).x, 1 + (-0.5f - 1) * 0.05f, 1e-5);
  EXPECT_NEAR(Pos(e).y, 1 - 0.05f, 1e-5);
  EXPECT_NEAR(Pos(e).z, 12.5f + (5 - 12.5f) * 0.05f, 1e-5);
  // 200 more steps leave 0.95^201, about 0.00003, of the way. Of the 7.5 units in z that is
  // roughly 0.00025, inside the tolerance of 0.001.
  w.world.Seconds(4);
  EXPECT_NEAR(Pos(e).x, -0.5f, 1e-3);
  EXPECT_NEAR(Pos(e).y, 0, 1e-3);
  EXPECT_NEAR(Pos(e).z, 5, 1e-3);
  player->GetTransform().SetPosition(glm::vec3(0.5f, 0, 0));
  w.world.Frames(1);
  // One step after a jump of 1 unit the ship has made up 5 % of it, 0.05.
  EXPECT_NEAR(Pos(e).x, -0.5f + 0.05f, 1e-3) << "a lane change is followed with a lag";
}

TEST(EnemyEntityCases, AHighwayEnemyKeepsItsFiveUnitsAheadAtAnySpeedInRunsAndTheTutorial) {
  // The ease alone trails 0.38 x speed behind its goal: at 13 units per second it would sit on the
  // player, above that behind it, out of reach of every shot.
  for (const GameState state : {GameState::Playing, GameState::Tutorial})
    for (const float speed : {0.0f, 5.0f, 13.0f, 25.0f}) {
      SCOPED_TRACE(::testing::Message() << (state == GameState::Playing ? "run" : "tutorial") << " at " << speed);
      SpawnerWorld w(state);
      FriendlyEntity* player = w.MakePlayer(speed);
      GameObject* copy = ObjectPoolManager::Spawn(w.Raider("Raider"), glm::vec3(0, 1, 12.5f), kIdentity);
      w.world.Seconds(6);
      // The 0.38 comes from the balance of one step: lag = 0.95 * (lag + 0.02 * speed). At 25
      // units per second that would be 9.5, which puts the ship 4.5 behind the player instead of 5
      // ahead. The gap is held to 0.01 at each speed, so the chase has to make up for the player's
      // own motion.
      const glm::vec3 gap = copy->GetTransform().Position() - player->GetTransform().Position();
      EXPECT_NEAR(gap.z, 5, 0.01f);
      EXPECT_NEAR(gap.y, 0, 0.01f) << "down at the height of the player's shots";
    }
}

TEST_F(EnemyEntityTest, AnEnemyThatFallsBehindOrOutlastsItsChaseLeavesWithoutDying) {
  FriendlyEntity* player = w.MakePlayer(6);
  struct Case {
    const char* what;
    glm::vec3 at;
    float chase;
    double within;
  };
  // The first ship starts 2 units behind the player and has to be gone within about three frames.
  // The second starts at its normal place, so only the end of its chase can send it away.
  const Case cases[] = {
      {"behind the player", glm::vec3(0, 0, -2), 0, 0.05},
      // 3 s of chase, then 25 units to pull away at 8 units per second.
      {"chase time over", glm::vec3(0, 0, 5), 3, 3 + 25.0 / 8 + 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.Take();
    // Measured from where the player is now, since it flies on at 6 units per second while the
    // earlier case runs.
    const glm::vec3 at = player->GetTransform().Position() + c.at;
    EnemyEntity* e = Enemy(at, true, EnemyEntity::SubClass::Enemy, [&](EnemyEntity& t) { t._chaseDuration = c.chase; });
    // Turns false once the ship is gone, which the plain pointer cannot show. The pointer may be
    // used only while this still holds, hence the ASSERT before the second look at it.
    const Ref<GameObject> ref(e->GetGameObject());
    if (c.chase > 0) {
      // Looks 0.1 s before and 0.1 s after the 3 s limit, so the change has to fall between the
      // two.
      w.world.Seconds(c.chase - 0.1);
      EXPECT_TRUE(ref);
      EXPECT_FALSE(e->IsBreakingOff());
      w.world.Seconds(0.2);
      ASSERT_TRUE(ref);
      EXPECT_TRUE(e->IsBreakingOff());
      const std::size_t shots = w.world.Shots().size();
      w.world.Seconds(2);
      // The count may drop as earlier shots fly off, so only a rise fails.
      EXPECT_EQ(w.world.Shots().size() <= shots, true) << "no fire while it leaves";
    }
    // The chase case has already used 2.9 + 0.2 + 2 = 5.1 s, which is chase + 2.1. Of its 6.225 s,
    // 1.125 s are left to run.
    w.world.Seconds(c.within - (c.chase > 0 ? c.chase + 2.1 : 0));
    EXPECT_FALSE(ref) << "gone";
    EXPECT_EQ(events.Count("enemy ship destroyed"), 0) << "not a kill";
    EXPECT_EQ(events.Count("destroyed Raider"), 0);
  }
}

TEST(EnemyEntityCases, OnlyHighwayEnemyShipsInPlayWithAPlayerChase) {
  struct Case {
    const char* what;
    bool player;
    EnemyEntity::SubClass sub;
    GameState state;
  };
  const Case cases[] = {
      {"no player", false, EnemyEntity::SubClass::Enemy, GameState::Playing},
      {"a boss", true, EnemyEntity::SubClass::Boss, GameState::Playing},
      {"an environment enemy", true, EnemyEntity::SubClass::Environment, GameState::Playing},
      {"intro", true, EnemyEntity::SubClass::Enemy, GameState::Intro},
      {"dead", true, EnemyEntity::SubClass::Enemy, GameState::Dead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, as the game state is given to the constructor and one case must
    // have no player.
    SpawnerWorld fresh(c.state);
    if (c.player) fresh.MakePlayer();
    GameObject* tpl = fresh.Raider("Raider", 1, true);
    tpl->GetComponent<EnemyEntity>()->_subClass = c.sub;
    GameObject* copy = ObjectPoolManager::Spawn(tpl, glm::vec3(1, 1, 12), kIdentity);
    // The one-second firing cycle would come round twice in this time, and a chase would have
    // moved the ship long before.
    fresh.world.Seconds(2.5);
    // Compared exactly: the ship must not be moved at all, not even by one small easing step.
    EXPECT_EQ(copy->GetTransform().Position(), glm::vec3(1, 1, 12));
    EXPECT_TRUE(fresh.world.Shots().empty());
  }
}

TEST(EnemyEntityCases, AgainstAnUnarmedPlayerEveryArmedEnemyBlowsItselfUpAfterThreeSeconds) {
  struct Case {
    const char* what;
    bool playerArmed, enemyArmed;
    GameControl::GameType type;
    bool dies;
  };
  // Each row after the first changes one condition of it: the enemy's weapon, the player's weapon,
  // or the game mode. A ship that survives there shows that this one condition is needed.
  const Case cases[] = {
      {"unarmed player, armed enemy", false, true, GameControl::GameType::Highway, true},
      {"unarmed player, unarmed enemy", false, false, GameControl::GameType::Highway, false},
      {"armed player", true, true, GameControl::GameType::Highway, false},
      {"Invaders", false, true, GameControl::GameType::Invaders, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpawnerWorld fresh;
    EventLog log;
    fresh.world.control->_gameType = c.type;
    fresh.MakePlayer(0, c.playerArmed);
    GameObject* tpl = fresh.Raider("Raider", 1, c.enemyArmed);
    GameObject* copy = ObjectPoolManager::Spawn(tpl, glm::vec3(0, 0, 5), kIdentity);
    copy->GetComponent<EnemyEntity>()->SetEntityType(copy->GetComponent<EnemyEntity>());
    const Ref<GameObject> ref(copy);
    // The two checks at 2.9 s and 3.1 s enclose the three-second limit.
    fresh.world.Seconds(2.9);
    EXPECT_TRUE(ref);
    EXPECT_EQ(log.Count("enemy ship destroyed"), 0);
    fresh.world.Seconds(0.2);
    EXPECT_EQ(log.Count("enemy ship destroyed"), c.dies ? 1 : 0);
    EXPECT_EQ(log.Count("destroyed Raider"), c.dies ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(ref), !c.dies);
  }
}

TEST_F(EnemyEntityTest, OnlyTheDeathOfAnEnemyShipReportsADestroyedEnemyShip) {
  w.MakePlayer();
  for (const auto sub :
       {EnemyEntity::SubClass::Enemy, EnemyEntity::SubClass::Boss, EnemyEntity::SubClass::Environment}) {
    SCOPED_TRACE(static_cast<int>(sub));
    events.Take();
    // 100 is far above the ship's health, so one hit kills. The log is read with no frame in
    // between, so both announcements have to be made inside this call.
    Enemy(glm::vec3(0, 0, 5), false, sub)->ApplyDamage(100);
    EXPECT_EQ(events.Count("enemy ship destroyed"), sub == EnemyEntity::SubClass::Enemy ? 1 : 0);
    EXPECT_EQ(events.Count("destroyed Raider"), 1);
    w.world.Frames(2);
  }
}

TEST_F(EnemyEntityTest, EnemiesNeverRegenerate) {
  w.MakePlayer();
  EnemyEntity* e = Enemy(glm::vec3(0, 0, 5), false, EnemyEntity::SubClass::Enemy, [](EnemyEntity& t) {
    t._healthRegenRate = 5;
    t._healthInterval = 10;
    t._defaultShield = 10;
    t._shieldRegenRate = 5;
    t._shieldInterval = 10;
  });
  // The hit comes before the shield is set, so it takes 4 from the 10 health and leaves the shield
  // value alone. Health 6 and shield 1 both lie below their maximum, where regeneration would
  // show.
  e->ApplyDamage(4);
  e->_currentShield = 1;
  w.world.Seconds(2);
  EXPECT_FLOAT_EQ(e->_currentHealth, 6);
  EXPECT_FLOAT_EQ(e->_currentShield, 1);
}

TEST_F(EnemyEntityTest, RandomiseRotationTurnsTheShipBeforeItsFirstFrame) {
  for (const bool randomise : {false, true}) {
    // An environment enemy does not chase, and there is no player, so a rotation can come only
    // from the setting under test.
    EnemyEntity* e = Enemy(glm::vec3(3, 0, 5), false, EnemyEntity::SubClass::Environment,
                           [&](EnemyEntity& t) { t.RandomiseRotation = randomise; });
    w.world.Frames(1);
    // The angle of the rotation in radians, whatever its axis; an unturned ship gives 0.
    const float turned = glm::angle(e->GetTransform().Rotation());
    if (randomise)
      EXPECT_GT(turned, 1e-3f);
    else
      EXPECT_FLOAT_EQ(turned, 0);
  }
}

// Invaders formation

class EnemyFormationTest : public ::testing::Test {
 protected:
  SpawnerWorld w;
  EnemyInvadersControl* formation = nullptr;

  EnemyFormationTest() {
    w.world.control->_gameType = GameControl::GameType::Invaders;
    // The strip reaches from x -0.5 to 0.5. Tests that need more room widen it before they add
    // their ships.
    w.world.control->_gameInvadersMovementConstraints = 0.5f;
    formation = w.world.engine.CreateObject("Formation")->AddComponent<EnemyInvadersControl>();
  }
  EnemyEntity* Member(glm::vec3 pos, EnemyEntity::SubClass sub = EnemyEntity::SubClass::Enemy) {
    GameObject* tpl = w.Raider("Invader");
    tpl->GetComponent<EnemyEntity>()->_subClass = sub;
    GameObject* copy = ObjectPoolManager::Spawn(tpl, pos, kIdentity);
    EnemyEntity* e = copy->GetComponent<EnemyEntity>();
    e->SetEntityType(e);
    // Comes last, when the ship already has its place, subclass and side.
    formation->AddEnemyToSpawn(e);  // as the layout hands every ship over
    return e;
  }
  glm::vec3 Pos(const Component* c) const { return c->GetTransform().Position(); }
};

TEST_F(EnemyFormationTest, AMemberReachingTheEdgeTurnsAndStepsAQuarterCloserOverOneSecond) {
  w.MakePlayer();
  EnemyEntity* e = Member(glm::vec3(0.45f, 0, 3));
  // The ship covers the 0.05 units to the edge in 0.1 s and is back near 0.45 after 0.2 s. The
  // next 0.4 s take it 0.2 further left.
  w.world.Seconds(0.2);  // 0.5 u/s: at the edge after 0.1 s
  const float turnedAt = Pos(e).x;
  EXPECT_LT(turnedAt, 0.5f);
  w.world.Seconds(0.4);
  EXPECT_NEAR(Pos(e).x, turnedAt - 0.2f, 1e-3) << "now moving left";
  EXPECT_GT(Pos(e).z, 2.75f) << "the step takes a second";
  // 1.2 s after the turn the one-second step is over: 3 - 0.25 = 2.75. The ship is then near x
  // -0.1, too far from the left edge for a second step.
  w.world.Seconds(0.7);
  EXPECT_NEAR(Pos(e).z, 2.75f, 0.01f);
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Playing);
}

TEST_F(EnemyFormationTest, TheWholeFormationTurnsAndStepsTogetherWhenItsOutermostShipReachesAnEdge) {
  w.MakePlayer();
  w.world.control->_gameInvadersMovementConstraints = 1.0f;
  std::vector<EnemyEntity*> ships;
  for (float x : {-0.6f, -0.1f, 0.4f}) ships.push_back(Member(glm::vec3(x, 0, 3)));
  EnemyEntity* back = Member(glm::vec3(0.4f, 0, 3.5f));
  // 0.6 units to the right edge at 0.5 u/s: the outer column turns after 1.2 s, and so does everyone.
  w.world.Seconds(1.4);
  for (EnemyEntity* e : ships) EXPECT_LT(Pos(e).z, 3.0f) << "every ship steps forward at the turn";
  // 1.4 s after the turn each row has finished its step, and the left ship has gone from 0 at the
  // turn to about -0.7.
  w.world.Seconds(1.2);
  EXPECT_NEAR(Pos(ships[1]).x - Pos(ships[0]).x, 0.5f, 1e-4f) << "the columns keep their spacing";
  EXPECT_NEAR(Pos(ships[2]).x - Pos(ships[1]).x, 0.5f, 1e-4f);
  EXPECT_NEAR(Pos(back).x, Pos(ships[2]).x, 1e-4f) << "a ship behind keeps to its column";
  for (EnemyEntity* e : ships) EXPECT_NEAR(Pos(e).z, 2.75f, 0.01f) << "one row, one depth";
  EXPECT_NEAR(Pos(back).z, 3.25f, 0.01f);
  EXPECT_LT(Pos(ships[0]).x, -0.6f) << "all heading left";
  // The left edge comes 2 s after the turn: the second step, done a second later.
  w.world.Seconds(1.8);
  EXPECT_NEAR(Pos(ships[0]).z, 2.5f, 0.02f);
  EXPECT_NEAR(Pos(back).z, 3.0f, 0.02f);
  EXPECT_NEAR(Pos(ships[2]).x - Pos(ships[0]).x, 1.0f, 1e-4f);
}

TEST_F(EnemyFormationTest, ADiverDivesAtWhereThePlayerWasFiresAtTheBottomAndLeavesOutsideTheFormationsRules) {
  w.MakePlayer()->GetTransform().SetPosition({-0.4f, 0, 0});
  w.world.control->_gameInvadersMovementConstraints = 2.0f;
  GameObject* tpl = w.Raider("Stinger", 1, /*armed=*/true);
  InvadersDiver* d = tpl->AddComponent<InvadersDiver>();
  d->_speed = 2.0f;
  d->_bottomZ = 1.0f;
  d->_exitZ = 5.0f;
  GameObject* go = ObjectPoolManager::Spawn(tpl, glm::vec3(1.2f, 0, 4.0f), kIdentity);
  EnemyEntity* ship = go->GetComponent<EnemyEntity>();
  ship->SetEntityType(ship);
  InvadersDiver* diver = go->GetComponent<InvadersDiver>();
  diver->_activated = true;
  // Gives the diver time to choose its aim before the player moves; a later choice would lead it
  // to x 1.5.
  w.world.Frames(2);
  // The player side-steps away: the diver keeps to the spot it aimed at.
  w.player->GetTransform().SetPosition({1.5f, 0, 0});
  // The frame limit keeps a diver that never ends its dive from hanging the test. A straight line
  // from (1.2, 4) to (-0.4, 1) is 3.4 units, 1.7 s at speed 2, and 150 frames allow 3 s.
  for (int f = 0; f < 150 && diver->Diving(); ++f) w.world.Frames(1);
  ASSERT_FALSE(diver->Diving());
  EXPECT_NEAR(Pos(ship).x, -0.4f, 1e-3f) << "at the bottom of its dive over where the player was";
  EXPECT_NEAR(Pos(ship).z, 1.0f, 1e-3f);
  std::size_t fired = 0;
  // Counts by the ship that fired, so a shot from elsewhere would not be taken for the diver's.
  for (const ShootObject* s : w.world.Shots()) fired += s->Source() == ship;
  EXPECT_EQ(fired, 1u) << "one shot at the bottom";
  const Ref<GameObject> ref(go);
  for (int f = 0; f < 200 && ref; ++f) w.world.Frames(1);
  EXPECT_FALSE(ref) << "it climbs out of the field and is gone";
  EXPECT_EQ(formation->FormationTurns(), 0) << "the formation never turned for it";
}

TEST(EnemyFormationCases, AStepEndingLevelWithThePlayerDestroysItButNeverForAnEnvironmentEnemy) {
  for (const auto sub : {EnemyEntity::SubClass::Environment, EnemyEntity::SubClass::Enemy}) {
    SCOPED_TRACE(static_cast<int>(sub));
    SpawnerWorld fresh;
    fresh.world.control->_gameType = GameControl::GameType::Invaders;
    auto* formation = fresh.world.engine.CreateObject("Formation")->AddComponent<EnemyInvadersControl>();
    fresh.MakePlayer();
    GameObject* tpl = fresh.Raider("Invader");
    tpl->GetComponent<EnemyEntity>()->_subClass = sub;
    // At the right edge it heads for, 0.2 ahead.
    GameObject* ship = ObjectPoolManager::Spawn(tpl, glm::vec3(0.5f, 0, 0.2f), kIdentity);
    formation->AddEnemyToSpawn(ship->GetComponent<EnemyEntity>());
    // At the edge the ship turns at once and its step of 0.25 takes it from z 0.2 to -0.05, level
    // with the player at 0 or past it. The extra 0.2 s lets the one-second step finish.
    fresh.world.Seconds(1.2);
    const bool dies = sub != EnemyEntity::SubClass::Environment;
    EXPECT_EQ(GameStateManager::GameState.Value(), dies ? GameState::Dead : GameState::Playing);
  }
}

TEST_F(EnemyFormationTest, AnActivatedBonusShipIsNotMovedByTheFormation) {
  w.MakePlayer();
  for (const bool activated : {false, true}) {
    SCOPED_TRACE(activated);
    GameObject* tpl = w.Raider("Bonus");
    auto* bonus = tpl->AddComponent<BonusInvadersEnemy>();
    // With no speed of its own, a change in x can come only from the formation's movement. The
    // ship is not handed over with AddEnemyToSpawn, yet it is moved as long as it is not
    // activated.
    bonus->_movementSpeed = 0;
    bonus->_activated = activated;
    GameObject* copy = ObjectPoolManager::Spawn(tpl, glm::vec3(0, 0, 4), kIdentity);
    w.world.Seconds(0.5);
    EXPECT_EQ(copy->GetTransform().Position().x == 0, activated);
  }
}

TEST_F(EnemyFormationTest, APausedForwardStepHoldsItsPlace) {
  w.MakePlayer();
  // Starting on the edge, the ship begins its step straight away and is about a third through it
  // after 0.3 s.
  EnemyEntity* e = Member(glm::vec3(0.5f, 0, 3));
  w.world.Seconds(0.3);
  const float z = Pos(e).z;
  ASSERT_LT(z, 3);
  ASSERT_GT(z, 2.75f);
  Time::SetTimeScale(0);
  // Counts frames, because Seconds waits for game time to pass and a time scale of 0 holds that
  // still.
  w.world.Frames(50);
  EXPECT_FLOAT_EQ(Pos(e).z, z);
  // Set through a static call, so it has to be put back for the rest of this test and for later
  // ones. The check above is an EXPECT, so this line is reached even when it fails.
  Time::SetTimeScale(1);
  w.world.Seconds(1);
  EXPECT_NEAR(Pos(e).z, 2.75f, 0.01f);
}

}  // namespace
