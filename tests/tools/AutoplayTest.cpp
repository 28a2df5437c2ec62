// The Highway bot's profiles in the real lane scene: the human profile steers away from a mine only
// a reaction time after it comes on screen and not at all while the camera does not show it; the
// perfect bot reacts at its next decision.
#include <gtest/gtest.h>

#include "e2e/LaneRun.h"
#include "platform/render/Camera.h"
#include "ships/SpawnedObject.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// Seconds from a still mine placed 8 units ahead in the ship's lane to the bot's first lane change;
// negative when it never steered within `within` seconds. The spawner is stopped first, so the
// mine is all there is.
double SecondsToDodge(const BotProfile& profile, bool cameraLooksAway, double within = 0.6) {
  LaneRun run("Game-Lanes", 1, 3);
  run.bot()->profile = profile;
  EXPECT_TRUE(run.RunUntil([] { return LaneRun::State() == GameState::Playing; }, 10));
  Spawner* spawner = Spawner::instance;
  FriendlyEntity* ship = run.Ship();
  if (!spawner || !ship) return -2;
  spawner->StopAllRoutines();
  Spawner::DestroyAllObjects();
  run.Run(0.5);
  const GameObject* mineTpl = nullptr;
  for (const Ref<GameObject>& t : spawner->EnemyObjects) {
    const SpawnedObject* so = t ? t->GetComponent<SpawnedObject>() : nullptr;
    if (so && so->_ObjectType == SpawnedObject::ObjectType::InstaDeath && so->_movementSpeed == 0) mineTpl = t.Get();
  }
  if (!mineTpl) return -3;
  if (cameraLooksAway) {
    Camera* cam = Camera::Main();
    if (!cam) return -4;
    // Whatever steers the camera (following, framing, shake) stops, so it keeps looking back.
    for (Transform* t = &cam->GetTransform(); t; t = t->Parent())
      for (Component* c : t->GetGameObject()->Components())
        if (c != cam) c->SetEnabled(false);
    cam->GetTransform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
  }
  const std::uint64_t changes = run.bot()->GetStats().laneChanges;
  const glm::vec3 at = ship->GetTransform().Position() + glm::vec3(0, 0, 8);
  GameObject* mine = run.engine().Instantiate(mineTpl, glm::vec3(at.x, 0, at.z), glm::quat(1, 0, 0, 0));
  mine->GetTransform().SetParent(&spawner->_spawnedEnemies->GetTransform(), true);
  mine->SetActive(true);
  const double placed = run.engine().Time();
  if (!run.RunUntil([&] { return run.bot()->GetStats().laneChanges > changes; }, within)) return -1;
  return run.engine().Time() - placed;
}

TEST(AutoplayProfileTest, TheHumanBotSteersAReactionTimeAfterAMineComesOnScreen) {
  const double perfect = SecondsToDodge(kPerfectBot, false);
  EXPECT_GE(perfect, 0);
  EXPECT_LT(perfect, 0.12) << "the perfect bot acts at its next decision";
  const double human = SecondsToDodge(kHumanBot, false);
  EXPECT_GE(human, kHumanBot.reactionSeconds);
  EXPECT_LT(human, kHumanBot.reactionSeconds + 0.12);
}

TEST(AutoplayProfileTest, TheHumanBotDoesNotSeeWhatTheCameraDoesNotShow) {
  EXPECT_GE(SecondsToDodge(kPerfectBot, true), 0) << "the perfect bot sees everything";
  EXPECT_EQ(SecondsToDodge(kHumanBot, true), -1);
}

}  // namespace
