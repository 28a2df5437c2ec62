/*
 * Sends a ship through a portal and checks the whole transition: lanes cleared, scenery switched,
 * sound played, entry effect attached to the ship and the portal handed back. The fixture builds
 * the ship, three environments, a spawner with its containers and a portal template; the tests
 * then either fly into a copy or call Transition directly. Switches are counted through the static
 * environment event.
 */
#include <gtest/gtest.h>

#include "levels/Spawner.h"
#include "ships/CollectableFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

using OType = SpawnedObject::ObjectType;

class PortalTest : public ::testing::Test {
 protected:
  CombatWorld world;
  Spawner* spawner = nullptr;
  Environment* env = nullptr;
  FriendlyEntity* ship = nullptr;
  GameObject* portalTpl = nullptr;
  GameObject* glow = nullptr;
  int switches = 0;
  std::function<void()> onSwitch = [this] { ++switches; };

  PortalTest() {
    // Joined before the environments exist so that the switch at the start of the run is counted
    // too; the tests therefore expect 1 before any portal and 2 after it.
    Environment::_EnvironmentChanged.Join(onSwitch);
    GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 0);
    EntityStat& st = tpl->GetComponent<FriendlyEntity>()->_entityStats[0];
    st._speedIncrease = 0;
    ship = world.PlaceAs<FriendlyEntity>(tpl, glm::vec3(0.0f));
    env = Environments(world, 3);
    GameObject* lanes = world.engine.CreateObject("Spawner");
    // Kept inactive until its three containers are assigned, so the spawner first becomes active
    // with all of them in place.
    lanes->SetActive(false);
    spawner = lanes->AddComponent<Spawner>();
    spawner->_spawnedEnemies = world.engine.CreateObject("Enemies");
    spawner->_spawnedCollectables = world.engine.CreateObject("Collectables");
    spawner->_spawnedPortal = world.engine.CreateObject("Portals");
    lanes->SetActive(true);

    glow = world.engine.CreateTemplate("Glow");
    // A rotation other than identity, so that the test can tell whether the effect keeps its
    // template's orientation.
    glow->GetTransform().SetRotation(Transform::Euler(glm::vec3(90, 0, 0)));
    portalTpl = world.engine.CreateTemplate("Gate");
    auto* p = portalTpl->AddComponent<Portal>();
    p->_portalClip = TestClip("portal-test-whoosh");
    p->_portalEnteredEffect = glow;
    portalTpl->AddComponent<SpawnedObject>()->_ObjectType = OType::Portal;
    auto* box = portalTpl->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = glm::vec3(0.3f, 0.3f, 0.1f);
  }
  // The event is static and outlives the fixture, while the listener captures this; leaving it
  // joined would call into a destroyed object.
  ~PortalTest() override { Environment::_EnvironmentChanged.Leave(onSwitch); }

  // A pool copy of `tpl` at `pos` under `parent`, as the spawner places lane objects.
  GameObject* InLane(GameObject* tpl, glm::vec3 pos, const Ref<GameObject>& parent) {
    GameObject* go = SpawnAt(tpl, pos);
    go->GetTransform().SetParent(&parent->GetTransform(), true);
    return go;
  }
  // Lane objects of every kind ahead of the ship.
  std::vector<GameObject*> FillLanes() {
    GameObject* coinTpl = PickupTemplate(world, "Coin", Collectable::CollectableType::Score, 1);
    coinTpl->AddComponent<SpawnedObject>()->_ObjectType = OType::Collectable;
    return {
        InLane(world.HazardTemplate("Rock", OType::Enemy, 3), glm::vec3(0.5f, 0, 6), spawner->_spawnedEnemies),
        InLane(world.HazardTemplate("Field", OType::ForceField, 1), glm::vec3(-0.5f, 0, 7), spawner->_spawnedEnemies),
        InLane(coinTpl, glm::vec3(1, 0, 5), spawner->_spawnedCollectables),
        InLane(portalTpl, glm::vec3(-1, 0, 9), spawner->_spawnedPortal),
    };
  }
};

TEST_F(PortalTest, FlyingThroughClearsTheLanesSwitchesTheEnvironmentAndCarriesTheEffectAlong) {
  world.Frames(1);
  ASSERT_EQ(switches, 1) << "the run starts in an environment";
  const std::vector<GameObject*> lanes = FillLanes();
  GameObject* gate = InLane(portalTpl, glm::vec3(0, 0, 3), spawner->_spawnedPortal);
  GameObject* before = env->_activeEnvironment.Get();
  // Only the difference from this count is checked, so sounds requested earlier don't matter.
  const std::uint64_t plays = world.PlayRequests();
  while (gate->IsActiveSelf() && world.engine.Time() < 2) world.Frames(1);  // 5 units per second

  EXPECT_FALSE(gate->IsActiveSelf()) << "the portal is handed back";
  EXPECT_EQ(world.PlayRequests() - plays, 1u) << "the portal sound";
  for (GameObject* go : lanes) EXPECT_FALSE(go->IsActiveSelf()) << go->Name() << " cleared from the lanes";
  EXPECT_EQ(switches, 2);
  EXPECT_NE(env->_activeEnvironment.Get(), before);
  EXPECT_FLOAT_EQ(ship->_currentHealth, 10) << "the cleared obstacles are never met";

  // The effect is parented to the ship, and is its only child because the template was made
  // without barrels.
  ASSERT_EQ(ship->GetTransform().ChildCount(), 1u);
  GameObject* fx = ship->GetTransform().Child(0)->GetGameObject();
  ASSERT_EQ(fx->Name(), "Glow") << "the entry effect travels with the ship";
  const glm::vec3 offset = fx->GetTransform().Position() - ship->GetTransform().Position();
  EXPECT_GT(offset.z, 0.0f) << "placed where the portal was, just ahead";
  EXPECT_LT(offset.z, 0.35f);
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // ignored.
  EXPECT_NEAR(glm::abs(glm::dot(fx->GetTransform().Rotation(), glow->GetTransform().Rotation())), 1.0f, 1e-5f);
  world.Seconds(0.5);
  // The ship has flown about 2.5 units since the offset was taken; an effect left standing in the
  // world would have fallen behind by that much.
  EXPECT_NEAR(fx->GetTransform().Position().z - ship->GetTransform().Position().z, offset.z, 1e-4f);

  // Entered once: a second call on the handed-back portal changes nothing.
  gate->GetComponent<Portal>()->Transition(ship->GetTransform());
  EXPECT_EQ(switches, 2);
  EXPECT_EQ(world.PlayRequests() - plays, 1u);
}

TEST_F(PortalTest, WithoutASpawnerOrAnEffectThePortalStillSwitches) {
  // Removes the spawner, so there are no lanes to clear, and the next line removes the effect. The
  // transition must do without both and still hand the portal back.
  world.engine.Destroy(spawner->GetGameObject());
  portalTpl->GetComponent<Portal>()->_portalEnteredEffect = nullptr;
  world.Frames(1);
  GameObject* gate = SpawnAt(portalTpl, glm::vec3(0, 0, 3));
  // Called directly, without flying there, so the result doesn't depend on the collision.
  gate->GetComponent<Portal>()->Transition(ship->GetTransform());
  EXPECT_FALSE(gate->IsActiveSelf());
  EXPECT_EQ(switches, 2);
  EXPECT_EQ(ship->GetTransform().ChildCount(), 0u);
}

}  // namespace
