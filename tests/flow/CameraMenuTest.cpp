// The hangar camera: moves between ship positions without wrapping, selects the ship it arrives
// at, eases toward it, follows the arrow keys in Menu only, and keeps one lock marker per position.
#include "progress/HangarFixture.h"

using namespace starvane;

namespace {

class CameraMenuTest : public test::HangarFixture {
 protected:
  void SetUp() override {
    // The counters must be joined before the scene loads, because the camera announces its first
    // move and selection as it starts. The hook is therefore set before the base SetUp that does
    // the loading.
    beforeLoad = [this] {
      GameControl::onShipSelectionE.Join(onSelected);
      CameraMenu::_CameraMoved.Join(onMoved);
    };
    HangarFixture::SetUp();
  }
  void TearDown() override {
    // The handlers capture this fixture, so they leave the events before the fixture goes away.
    GameControl::onShipSelectionE.Leave(onSelected);
    CameraMenu::_CameraMoved.Leave(onMoved);
    HangarFixture::TearDown();
  }
  int Markers(const Ref<GameObject>& position) {
    std::vector<LockVisuals*> found;
    position->GetComponentsInChildren<LockVisuals>(found);
    return static_cast<int>(found.size());
  }
  int selected = 0, moved = 0;
  // Held as members so that the same function objects can be given to Join and later to Leave.
  std::function<void(FriendlyEntity*)> onSelected = [this](FriendlyEntity*) { ++selected; };
  std::function<void()> onMoved = [this] { ++moved; };
};

TEST_F(CameraMenuTest, MovesStopAtTheEndsAndSelectTheShipArrivedAt) {
  EXPECT_EQ(selected, 1) << "the first ship is selected when the camera starts";
  EXPECT_EQ(moved, 1);
  EXPECT_TRUE(camera->CameraIsLeft());
  std::vector<int> indices;
  for (int i = 0; i < 3; ++i) {
    camera->MoveCamera(Direction::Right);
    indices.push_back(camera->ShipSelected());
  }
  // With two positions the first move reaches index 1 and the other two are stopped there, without
  // wrapping to 0.
  EXPECT_EQ(indices, (std::vector<int>{1, 1, 1}));
  // Each request raises the move event, even one stopped at the end: 1 at the start plus 3.
  // Selection is raised only on arrival at another ship: 1 plus 1.
  EXPECT_EQ(moved, 4);
  EXPECT_EQ(selected, 2);
  EXPECT_TRUE(camera->CameraIsRight());
  EXPECT_EQ(Selected()->_entityName, "Beta");
  // Shrinks the list while the camera stands at index 1, now past its end; the move left brings it
  // back to the one remaining position.
  camera->_cameraShipPositions.resize(1);
  camera->MoveCamera(Direction::Left);
  EXPECT_TRUE(camera->CameraIsLeft() && camera->CameraIsRight()) << "one position is both ends";
}

TEST_F(CameraMenuTest, TheCameraEasesToTheNewShipKeepingItsOffset) {
  const glm::vec3 start = camera->GetTransform().Position();
  camera->MoveCamera(Direction::Right);
  Frames(3);
  const float x = camera->GetTransform().Position().x;
  // After three frames the camera must be strictly between the start and x = 4, which rules out
  // both a jump and a camera that has not begun to move.
  EXPECT_GT(x, start.x);
  EXPECT_LT(x, 4.0f);
  Frames(240);
  EXPECT_NEAR(camera->GetTransform().Position().x, 4.0f, 1e-3f);
  EXPECT_NEAR(camera->GetTransform().Position().z, start.z, 1e-4f);
}

TEST_F(CameraMenuTest, ArrowKeysMoveTheCameraInMenuOnly) {
  GameStateManager::GameState = GameState::PreMenu;
  ScriptedInput::PressKey(Key::RightArrow);
  ScriptedInput::ReleaseKey(Key::RightArrow, 1);
  Frames(3);
  EXPECT_EQ(camera->ShipSelected(), 0) << "the intro is still up";
  GameStateManager::GameState = GameState::Menu;
  ScriptedInput::PressKey(Key::RightArrow);
  ScriptedInput::ReleaseKey(Key::RightArrow, 1);
  Frames(3);
  EXPECT_EQ(camera->ShipSelected(), 1);
  // The state is still Menu, so only the disabled control manager can hold the key back. Left is
  // used because a move to 0 would be possible from index 1.
  ControlManager::instance.Value()->enabled = false;
  ScriptedInput::PressKey(Key::LeftArrow);
  ScriptedInput::ReleaseKey(Key::LeftArrow, 1);
  Frames(3);
  EXPECT_EQ(camera->ShipSelected(), 1);
}

TEST_F(CameraMenuTest, ALockedPositionShowsOneMarkerUntilItsItemIsUnlocked) {
  EXPECT_EQ(Markers(positions[0]), 0) << "Alpha is unlocked from the start";
  EXPECT_EQ(Markers(positions[1]), 1);
  // Two calls in a row for an item that is still locked must not stack a second marker on the one
  // already there.
  camera->ActivateVisualsAtShipPositions(U(betaItem));
  camera->ActivateVisualsAtShipPositions(U(betaItem));
  EXPECT_EQ(Markers(positions[1]), 1);
  camera->ActivateVisualsAtShipPositions(U(gun2Item));
  EXPECT_EQ(Markers(positions[0]), 0) << "no position carries a weapon's key";
  // Unlocking costs money, so the balance is filled first; the assertion below needs the purchase
  // to succeed.
  SetBalance(100);
  ASSERT_TRUE(UnlockManager::instance.Value()->UnlockObject(betaItem));
  // The marker goes within the unlock call itself, before any frame runs, and the second check
  // shows that the next frame does not bring it back.
  EXPECT_EQ(Markers(positions[1]), 0);
  Frames(1);
  EXPECT_EQ(Markers(positions[1]), 0);
}

}  // namespace
