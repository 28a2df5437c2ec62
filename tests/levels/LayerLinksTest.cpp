#include <gtest/gtest.h>

#include "flow/CameraMenu.h"
#include "flow/GameControl.h"
#include "levels/EnemyInvadersControl.h"
#include "levels/Spawner.h"
#include "platform/core/Engine.h"
#include "progress/SessionView.h"
#include "ships/PlayField.h"

using namespace starvane;

namespace {

// The interfaces through which lower folders reach higher ones name exactly the component they
// stand for while it lives, and nothing once it is gone: a lower folder must never reach a
// destroyed spawner, formation, hangar camera or session controller.
TEST(LayerLinksTest, EachInterfaceFollowsItsProvidersLifetime) {
  Engine engine(EngineConfig{.seed = 1});
  auto* control = engine.CreateObject("Control")->AddComponent<GameControl>();
  auto* spawner = engine.CreateObject("Spawner")->AddComponent<Spawner>();
  auto* formation = engine.CreateObject("Formation")->AddComponent<EnemyInvadersControl>();
  auto* camera = engine.CreateObject("Camera")->AddComponent<CameraMenu>();
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(SessionView::current.Value(), control);
  EXPECT_EQ(GameControl::_winHold.Value(), spawner);
  EXPECT_EQ(PlayField::current.Value(), spawner);
  EXPECT_EQ(FormationPace::current.Value(), formation);
  EXPECT_EQ(LockMarkers::current.Value(), camera);

  formation->_movementSpeed = 1.75f;
  EXPECT_FLOAT_EQ(FormationPace::current.Value()->SidewaysSpeed(), 1.75f);
  spawner->_enemySpawned = true;
  EXPECT_TRUE(GameControl::_winHold.Value()->HoldsWin());
  control->_gameType = GameControl::GameType::Invaders;
  EXPECT_EQ(SessionView::current.Value()->Mode(), SessionView::GameType::Invaders);

  // A second controller destroys itself and takes nothing over.
  engine.CreateObject("Duplicate")->AddComponent<GameControl>();
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(SessionView::current.Value(), control);

  for (Component* c : std::initializer_list<Component*>{control, spawner, formation, camera})
    engine.Destroy(c->GetGameObject());
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(SessionView::current.Value(), nullptr);
  EXPECT_EQ(GameControl::_winHold.Value(), nullptr);
  EXPECT_EQ(PlayField::current.Value(), nullptr);
  EXPECT_EQ(FormationPace::current.Value(), nullptr);
  EXPECT_EQ(LockMarkers::current.Value(), nullptr);
}

}  // namespace
