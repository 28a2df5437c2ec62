/*
 * Checks how the environment controller picks, shows and announces scene environments, and how its
 * root follows the player ship. The fixture builds entries with Entry, hands them to Controller,
 * and counts announcements through a listener on the static changed event. Running a frame makes
 * the controller do its first switch; later ones come from the static SwitchEnvironment call. The
 * tests then compare the active entry, the copy spawned from it and the live scene components
 * found in the world.
 */
#include <gtest/gtest.h>

#include "flow/Environment.h"
#include "flow/EnvironmentEnemy.h"
#include "flow/EnvironmentScene.h"
#include "ships/CombatFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

class EnvironmentTest : public ::testing::Test {
 protected:
  CombatWorld world;
  int changes = 0;
  // Held as a member so that the destructor hands Leave the same function object that Join
  // received. It captures this, so it must leave the static event before the fixture is gone.
  std::function<void()> onChanged = [this] { ++changes; };

  EnvironmentTest() { Environment::_EnvironmentChanged.Join(onChanged); }
  ~EnvironmentTest() override { Environment::_EnvironmentChanged.Leave(onChanged); }

  // A scene environment entry: an EnvironmentScene with a boss and a backdrop child, placed at `pos`.
  GameObject* Entry(const std::string& name, glm::vec3 pos = glm::vec3(0.0f)) {
    GameObject* e = world.engine.CreateObject(name);
    e->GetTransform().SetPosition(pos);
    // The boss template is named after the entry and is a separate object for each call, which
    // lets a test tell from a shown copy which entry it was made from.
    e->AddComponent<EnvironmentScene>()->_boss = world.engine.CreateTemplate(name + "Boss");
    world.engine.CreateObject("Backdrop", &e->GetTransform());
    return e;
  }
  // The controller, made live after its list is filled (as a scene load would).
  Environment* Controller(const std::vector<GameObject*>& entries) {
    GameObject* go = world.engine.CreateObject("Environment");
    // Inactive while the list is being filled; otherwise the component could go live with an empty
    // list.
    go->SetActive(false);
    auto* env = go->AddComponent<Environment>();
    for (GameObject* e : entries) env->_sceneEnvironments.emplace_back(e);
    go->SetActive(true);
    return env;
  }
  // The live EnvironmentScene copies in the scene.
  std::vector<EnvironmentScene*> Shown() const {
    // Searches the whole world, so an entry left visible would be counted along with the copy. A
    // result of one therefore also proves that the entries are hidden.
    std::vector<EnvironmentScene*> out;
    world.engine.FindObjectsOfType<EnvironmentScene>(out);
    return out;
  }
};

TEST_F(EnvironmentTest, SwitchesNeverRepeatAndShowExactlyOneCopy) {
  // The checks below expect a returned copy to be handed out again, which cannot hold in a build
  // without reuse.
  if (!kRecycling) GTEST_SKIP() << "this build hands nothing back for reuse";
  for (int count : {2, 3}) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(::testing::Message() << count << " environments, seed " << seed);
      // A fixed seed makes the random picks repeatable, so a failure can be reproduced from the
      // trace message.
      world.engine.Rng().Seed(seed);
      std::vector<GameObject*> entries;
      for (int i = 0; i < count; ++i) entries.push_back(Entry("Env" + std::to_string(count) + std::to_string(i)));
      Environment* env = Controller(entries);
      // Reset before the first frame, because the first switch is announced too: 1 + 24 later
      // switches give the 25 expected below.
      changes = 0;
      world.Frames(1);  // the first switch runs before the controller's first frame
      std::vector<GameObject*> order{env->_activeEnvironment.Get()};
      std::vector<GameObject*> copies{env->_spawnedEnvironmentEffect.Get()};
      for (int i = 0; i < 24; ++i) {
        Environment::SwitchEnvironment();
        order.push_back(env->_activeEnvironment.Get());
        copies.push_back(env->_spawnedEnvironmentEffect.Get());
        const std::vector<EnvironmentScene*> shown = Shown();
        ASSERT_EQ(shown.size(), 1u) << "the previous copy is back in the pool, the entries are hidden";
        EXPECT_EQ(shown[0]->GetGameObject(), copies.back());
        // The active scene component belongs to the entry in the list, not to the spawned copy,
        // while the copy must still name the same boss.
        EXPECT_EQ(env->_activeEnvironmentScene.Get(), order.back()->GetComponent<EnvironmentScene>());
        EXPECT_EQ(shown[0]->_boss.Get(), order.back()->GetComponent<EnvironmentScene>()->_boss.Get());
      }
      EXPECT_EQ(changes, 25);
      for (std::size_t i = 1; i < order.size(); ++i) {
        // With two entries, never repeating leaves a single choice each time, so switch i must
        // match switch i % 2. With three the order is random and only neighbours are compared.
        ASSERT_NE(order[i], order[i - 1]) << "switch " << i;
        if (count == 2) {
          EXPECT_EQ(order[i], order[i % 2]) << "two environments alternate strictly";
        }
      }
      // A switch back to an entry reuses its pooled copy.
      for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
          if (order[i] == order[j]) {
            EXPECT_EQ(copies[i], copies[j]);
          }
      if (count == 3) {
        // Over 25 picks each of the three entries has to turn up, so a picker that only swaps
        // between two of them fails.
        for (GameObject* e : entries) EXPECT_NE(std::find(order.begin(), order.end(), e), order.end());
      }
      // This round's objects are removed and a frame is run before the next round, which again
      // expects exactly one live scene component.
      world.engine.Destroy(env->GetGameObject());
      for (GameObject* c : copies) world.engine.Destroy(c);
      for (GameObject* e : entries) world.engine.Destroy(e);
      world.Frames(1);
    }
  }
}

TEST_F(EnvironmentTest, TheRootRidesWithTheShipOnZOnly) {
  GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 0);
  // No speed-up keeps the forward speed constant, which the distance limits below rely on.
  tpl->GetComponent<FriendlyEntity>()->_entityStats[0]._speedIncrease = 0;
  // The height of 0.2 is deliberate input for the y check: a root that copied the ship's whole
  // position would not stay at 0.
  auto* ship = world.PlaceAs<FriendlyEntity>(tpl, glm::vec3(0, 0.2f, 3));
  Environment* env = Controller({Entry("A", glm::vec3(0, -2, 40)), Entry("B", glm::vec3(0, -2, 40))});
  world.Frames(1);
  ship->MoveLeft();
  world.Seconds(0.5);
  // The second move is sampled after only 0.07 s, so the ship is between lanes, past -0.5, when
  // root and ship are compared.
  ship->MoveLeft();
  world.Seconds(0.07);  // mid-move
  const glm::vec3 root = env->GetTransform().Position();
  const glm::vec3 s = ship->GetTransform().Position();
  EXPECT_GT(s.z, 5.5f) << "the ship flew on";
  EXPECT_LT(s.x, -0.5f) << "and is changing lanes";
  EXPECT_EQ(root.x, 0.0f);
  EXPECT_EQ(root.y, 0.0f);
  // The allowed lag is 0.1, which is 5 units per second over a step of 0.02 s.
  EXPECT_NEAR(root.z, s.z, 5 * 0.02f + 1e-4f) << "within one physics step of the ship";
  // The shown copy keeps the entry's placement relative to the moving root.
  EXPECT_EQ(env->_spawnedEnvironmentEffect->GetTransform().LocalPosition(), glm::vec3(0, -2, 40));
  EXPECT_NEAR(env->_spawnedEnvironmentEffect->GetTransform().Position().z, root.z + 40, 1e-3f);
}

// The launcher's ship comes after the controller: announced once, followed from then on.
TEST_F(EnvironmentTest, AShipAnnouncedAfterTheControllerIsFollowed) {
  Environment* env = Controller({Entry("A"), Entry("B")});
  world.Frames(3);
  EXPECT_FALSE(env->_player);
  GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 0);
  auto* ship = world.PlaceAs<FriendlyEntity>(tpl, glm::vec3(0, 0, 12));
  // The ship is in the world but not yet announced; these frames show that the controller does not
  // find it by itself.
  world.Frames(2);
  EXPECT_FALSE(env->_player) << "no search for it";
  GameControl::onShipObjectSpawnedE.Raise(ship->GetGameObject());
  EXPECT_EQ(env->_player.Get(), ship->GetGameObject());
  world.Frames(2);
  EXPECT_NEAR(env->GetTransform().Position().z, ship->GetTransform().Position().z, 0.5f);
  auto* second = world.PlaceAs<FriendlyEntity>(tpl, glm::vec3(0, 0, 40));
  GameControl::onShipObjectSpawnedE.Raise(second->GetGameObject());
  EXPECT_EQ(env->_player.Get(), ship->GetGameObject()) << "the first ship stays the player";
}

TEST_F(EnvironmentTest, ShortListsNeverHang) {
  GameObject* only = Entry("Only");
  // Two slots hold the same object, so a picker that draws again until it gets a different entry
  // would loop forever here.
  Environment* single = Controller({only, only});
  world.Frames(1);
  Environment::SwitchEnvironment();
  EXPECT_EQ(single->_activeEnvironment.Get(), only) << "nothing else to switch to: the same one is shown again";
  EXPECT_EQ(Shown().size(), 1u);
  // One for the first switch and one for the explicit call: showing the same entry again still
  // counts as a change.
  EXPECT_EQ(changes, 2);

  world.engine.Destroy(single->GetGameObject());
  world.Frames(1);
  changes = 0;
  Environment* none = Controller({});
  world.Frames(1);
  Environment::SwitchEnvironment();
  EXPECT_FALSE(none->_activeEnvironment);
  EXPECT_FALSE(none->_activeEnvironmentScene);
  EXPECT_EQ(changes, 0) << "nothing was switched, nothing is announced";
}

TEST_F(EnvironmentTest, HazardsListTheEnvironmentsTheyBelongTo) {
  // The spawner's test: the active scene component is the entry's, as the hazards list it.
  GameObject* a = Entry("A");
  GameObject* b = Entry("B");
  GameObject* hazard = world.engine.CreateTemplate("Rock");
  // The template's list points at a component in the scene, outside the template. Copying it must
  // keep that pointer, since the comparison below is by identity.
  hazard->AddComponent<EnvironmentEnemy>()->_compatibleEnvironments.emplace_back(a->GetComponent<EnvironmentScene>());
  Environment* env = Controller({a, b});
  world.Frames(1);
  const auto& list = world.Place(hazard)->GetComponent<EnvironmentEnemy>()->_compatibleEnvironments;
  ASSERT_EQ(list.size(), 1u) << "a copy keeps its list of scene environments";
  // Two entries alternate, so four rounds test the match twice with the first entry active and
  // twice with the second.
  for (int i = 0; i < 4; ++i) {
    const bool inA = env->_activeEnvironment.Get() == a;
    EXPECT_EQ(list[0].Get() == env->_activeEnvironmentScene.Get(), inA);
    Environment::SwitchEnvironment();
  }
}

}  // namespace
