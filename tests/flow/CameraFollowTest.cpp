/*
 * Checks where a chase camera ends up relative to a still ship, in a small combat world stepped
 * frame by frame. A ChaseScene sets up the world, the optional ship and the camera; a test then
 * moves the ship, announces one or changes the game state, runs frames and compares the camera
 * with the ship's position plus the stored offset. The ship must exist before the camera, because
 * in Highway mode the camera looks for its target as it is created.
 */
#include <gtest/gtest.h>

#include "flow/CameraFollow.h"
#include "ships/CombatFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// A still ship at the origin (no forward speed, no speed-up) and a chase camera placed at `cameraAt`.
struct ChaseScene {
  explicit ChaseScene(GameControl::GameType type, GameState state = GameState::Playing,
                      glm::vec3 cameraAt = {0, 1.5f, -4}, bool withShip = true)
      : world(type, state) {
    // Zero speed goes into the template before the copy is placed, so the ship moves only when a
    // test calls MoveShip and the expected camera positions stay exact.
    if (withShip) {
      GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 0);
      EntityStat& stat = tpl->GetComponent<FriendlyEntity>()->_entityStats[0];
      stat._currentMovementSpeed = 0;
      stat._speedIncrease = 0;
      ship = world.Place(tpl);
    }
    GameObject* cam = world.engine.CreateObject("Main Camera");
    cam->GetTransform().SetPosition(cameraAt);
    follow = cam->AddComponent<CameraFollow>();
  }
  glm::vec3 Camera() const { return follow->GetTransform().Position(); }
  void MoveShip(glm::vec3 p) { ship->GetTransform().SetPosition(p); }

  CombatWorld world;
  GameObject* ship = nullptr;
  CameraFollow* follow = nullptr;
};

TEST(CameraFollowTest, HighwayKeepsTheStartOffsetCoveringTenPercentPerPhysicsStep) {
  ChaseScene s(GameControl::GameType::Highway);
  EXPECT_EQ(s.follow->target.Get(), s.ship) << "found at creation in Highway mode";
  // The offset is read while the ship is still at the origin, so it equals the camera's own start
  // position.
  s.world.Frames(1, 0.02);
  EXPECT_EQ(s.follow->Offset(), glm::vec3(0, 1.5f, -4));

  s.MoveShip({0.5f, 0, 10});
  // In numbers: x goes from 0 to 0.1 * 0.5 = 0.05, and z from -4 by a tenth of the 10 units to 6,
  // which gives -3.
  s.world.Frames(1, 0.02);  // one physics step: 10 % of the way to (0.5, 1.5, 6)
  const glm::vec3 c = s.Camera();
  EXPECT_NEAR(c.x, 0.05f, 1e-5f);
  EXPECT_NEAR(c.y, 1.5f, 1e-5f);
  EXPECT_NEAR(c.z, -4.0f + 1.0f, 1e-5f);

  // Each step leaves 90 % of the gap, so after 200 steps nothing measurable remains.
  s.world.Frames(200, 0.02);
  EXPECT_NEAR(glm::distance(s.Camera(), glm::vec3(0.5f, 1.5f, 6)), 0.0f, 1e-3f) << "settles at ship + offset";
}

TEST(CameraFollowTest, AShipAnnouncedAfterTheStartIsTakenWithItsOffsetThen) {
  ChaseScene s(GameControl::GameType::Highway, GameState::Playing, {0, 1.5f, -4}, false);
  s.world.Frames(2, 0.02);
  EXPECT_FALSE(s.follow->target);
  GameObject* tpl = s.world.ShipTemplate<FriendlyEntity>("Player", 0);
  EntityStat& stat = tpl->GetComponent<FriendlyEntity>()->_entityStats[0];
  stat._currentMovementSpeed = 0;
  stat._speedIncrease = 0;
  auto* ship = s.world.PlaceAs<FriendlyEntity>(tpl, glm::vec3(0, 0, 2));
  GameControl::onShipObjectSpawnedE.Raise(ship->GetGameObject());
  EXPECT_EQ(s.follow->target.Get(), ship->GetGameObject());
  // Camera (0, 1.5, -4) minus ship (0, 0, 2). Ship plus offset is then the camera's present place,
  // which is why it must not drift in the next 50 frames.
  EXPECT_EQ(s.follow->Offset(), glm::vec3(0, 1.5f, -6));
  s.world.Frames(50, 0.02);
  EXPECT_NEAR(glm::distance(s.Camera(), glm::vec3(0, 1.5f, -4)), 0.0f, 1e-3f) << "kept where it was";
}

TEST(CameraFollowTest, HighwayStopsWhenTheRunIsWonButFollowsTheWreckAfterDeath) {
  for (GameState end : {GameState::Won, GameState::Dead}) {
    SCOPED_TRACE(end == GameState::Won ? "Won" : "Dead");
    ChaseScene s(GameControl::GameType::Highway);
    s.world.Frames(1, 0.02);
    // The state changes only after one frame of play, so the camera already has its target and
    // offset. Following the wreck then leads to z = 5 - 4 = 1.
    GameStateManager::GameState = end;
    s.MoveShip({0, 0, 5});
    s.world.Frames(100, 0.02);
    if (end == GameState::Won)
      EXPECT_EQ(s.Camera(), glm::vec3(0, 1.5f, -4));
    else
      EXPECT_NEAR(glm::distance(s.Camera(), glm::vec3(0, 1.5f, 1)), 0.0f, 1e-3f);
  }
}

TEST(CameraFollowTest, InvadersSettlesTwiceAsHighAboveTheShip) {
  ChaseScene s(GameControl::GameType::Invaders, GameState::Playing, {0, 4, -1});
  EXPECT_EQ(s.follow->target.Get(), nullptr) << "only Highway looks at creation";
  s.world.Frames(1, 1.0 / 60);
  EXPECT_EQ(s.follow->target.Get(), s.ship) << "found before the first frame";
  // The camera starts 4 above the ship and has to settle at 2 * 4 = 8, while its z of -1 stays as
  // it was.
  s.world.Frames(300, 1.0 / 60);
  EXPECT_NEAR(glm::distance(s.Camera(), glm::vec3(0, 8, -1)), 0.0f, 1e-3f);
}

TEST(CameraFollowTest, StaysPutWithoutAShipOrOutsideTheTwoGameModes) {
  {
    ChaseScene s(GameControl::GameType::Highway, GameState::Playing, {0, 1.5f, -4}, false);
    s.world.Frames(60, 0.02);
    EXPECT_EQ(s.Camera(), glm::vec3(0, 1.5f, -4));
  }
  {
    ChaseScene s(GameControl::GameType::Menu);
    s.world.Frames(1, 0.02);
    // The ship is present and moves away here, so a camera that followed in Menu mode would be
    // caught.
    s.MoveShip({1, 0, 5});
    s.world.Frames(60, 0.02);
    EXPECT_EQ(s.Camera(), glm::vec3(0, 1.5f, -4));
  }
}

}  // namespace
