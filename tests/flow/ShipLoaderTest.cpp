// The launch: the run's ship made from the chosen ship with the hangar's loadout across a real
// scene switch, the shield values, first-person view and the countdown.
#include "platform/render/Camera.h"
#include "progress/HangarFixture.h"

using namespace starvane;

namespace {

class ShipLoaderTest : public test::HangarFixture {
 protected:
  FriendlyEntity* InGame() { return GameControl::_instance.Value()->_inGameShip.Get(); }
};

TEST_F(ShipLoaderTest, TheRunShipIsACopyOfTheChosenShipWithTheHangarLoadout) {
  ActivatedObjects::instance.Value()->ActivateObject(gun2Item);
  ActivatedObjects::instance.Value()->ActivateObject(shieldItem);
  bool spawnedBeforeFitting = false;
  // Captures locals by reference, so the handler has to leave the event before the test returns.
  // At the time of the event the copy does not yet carry the hangar's gun and the controller has
  // not recorded it.
  std::function<void(FriendlyEntity*)> onSpawned = [&](FriendlyEntity* ship) {
    spawnedBeforeFitting = ship && ship->_weaponMesh.Get() != gun2Item && !InGame();
  };
  GameControl::onShipSpawned.Join(onSpawned);
  Launch();
  ASSERT_EQ(engine->ActiveScene().Name(), "Game-Lanes");
  ASSERT_EQ(ActivatedObjects::instance.Value(), nullptr) << "the menu scene is gone";
  FriendlyEntity* ship = InGame();
  ASSERT_NE(ship, nullptr);
  EXPECT_TRUE(spawnedBeforeFitting);
  EXPECT_NE(ship, alpha);
  EXPECT_EQ(ship->_entityName, "Alpha");
  // The copy fitted its own copies of the items' weapon and model before its first frame.
  for (const Ref<GameObject>& barrel : ship->_barrelObjs) {
    std::vector<Weapon*> weapons;
    barrel->GetComponentsInChildren<Weapon>(weapons);
    // One weapon and one model per barrel: the fitted copies have taken the place of what was
    // there, not joined it.
    ASSERT_EQ(weapons.size(), 1u);
    EXPECT_EQ(weapons[0]->GetGameObject()->Name(), "Gun2");
    std::vector<Unlockable*> models;
    barrel->GetComponentsInChildren<Unlockable>(models);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->_unlockKey, "gun2");
  }
  EXPECT_EQ(ship->_specialWeaponObj->Name(), "Stock Lance") << "no secondary in the loadout: the template's own";
  EXPECT_EQ(ship->_defaultShield, 25.0f);
  EXPECT_EQ(ship->_currentShield, 25.0f);
  EXPECT_EQ(ship->_shieldRegenRate, 2.0f);
  EXPECT_EQ(ship->_shieldInterval, 3.0f);
  GameControl::onShipSpawned.Leave(onSpawned);
}

TEST_F(ShipLoaderTest, OnlyRegeneratingShieldTypesCopyTheirRegeneration) {
  GameControl* gc = GameControl::_instance;
  for (auto type : {Shield::ShieldType::Standard, Shield::ShieldType::Magnetic, Shield::ShieldType::Dark,
                    Shield::ShieldType::Regenerative, Shield::ShieldType::Quantum}) {
    // The same shield item is retyped in place, so its strength of 45 stays equal and only the
    // type can change the result. Regenerative and Quantum copy the rate 2 and the interval 3; the
    // other types leave both at 0.
    darkItem->GetComponent<Shield>()->_shieldType = type;
    // A new copy per type, so values set for the type before cannot carry over.
    GameObject* copy = engine->Instantiate(alpha->GetGameObject());
    FriendlyEntity* ship = copy->GetComponent<FriendlyEntity>();
    ship->_shieldObj = darkItem;
    gc->ConfigureShield(copy);
    const bool regenerates = type == Shield::ShieldType::Regenerative || type == Shield::ShieldType::Quantum;
    EXPECT_EQ(ship->_shieldRegenRate, regenerates ? 2.0f : 0.0f) << static_cast<int>(type);
    EXPECT_EQ(ship->_shieldInterval, regenerates ? 3.0f : 0.0f);
    EXPECT_EQ(ship->_defaultShield, 45.0f);
  }
}

TEST_F(ShipLoaderTest, TheCountdownSaysThreeTwoOneGoAndPlayBeginsThreeSecondsLater) {
  std::vector<std::pair<std::string, double>> said;
  std::function<void(const std::string&)> onCount = [&](const std::string& t) { said.emplace_back(t, engine->Time()); };
  ShipLoader::onCountdownE.Join(onCount);
  Launch();
  // The loop below gives up after five seconds of game time, so a countdown that never reaches
  // Playing ends in failed checks.
  const double first = engine->Time();
  while (GameStateManager::GameState != GameState::Playing && engine->Time() < first + 5) Frames(1);
  ASSERT_EQ(said.size(), 4u);
  const char* texts[] = {"3", "2", "1", "GO"};
  // Each text comes one second after the one before: 3 at 0 s, 2 at 1 s, 1 at 2 s and GO at 3 s,
  // which is also when play begins.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(said[i].first, texts[i]);
    EXPECT_NEAR(said[i].second - said[0].second, static_cast<double>(i), 0.02);
  }
  EXPECT_NEAR(engine->Time() - said[0].second, 3.0, 0.02);
  ShipLoader::onCountdownE.Leave(onCount);
}

TEST_F(ShipLoaderTest, ACountdownFromZeroOnlySaysGo) {
  Launch();
  std::vector<std::string> said;
  std::function<void(const std::string&)> onCount = [&](const std::string& t) { said.push_back(t); };
  ShipLoader::onCountdownE.Join(onCount);
  GameStateManager::GameState = GameState::Intro;
  // No frame runs between this and the checks: the routine executes up to its first wait when it
  // is started, and from 0 it reaches GO and the Playing state without waiting.
  loader->StartRoutine(loader->StartCountdown(0));
  EXPECT_EQ(said, (std::vector<std::string>{"GO"}));
  EXPECT_EQ(GameStateManager::GameState, GameState::Playing);
  ShipLoader::onCountdownE.Leave(onCount);
}

TEST_F(ShipLoaderTest, AnUnknownChosenShipOrAStateOtherThanIntroMakesNoShipButTheCountdownRuns) {
  GameControl* gc = GameControl::_instance;
  gc->_unlockedShips = {beta};  // Alpha, in view, cannot be flown
  Launch();
  EXPECT_EQ(InGame(), nullptr);
  // The second load covers the other refusal: the state is not Intro when the loader starts.
  GameStateManager::GameState = GameState::Menu;
  engine->LoadScene("Game-Lanes");
  Frames(1);
  EXPECT_EQ(InGame(), nullptr);
  // Long enough for the three seconds of the countdown, which sets Playing even with no ship.
  Frames(200);
  EXPECT_EQ(GameStateManager::GameState, GameState::Playing);
}

TEST_F(ShipLoaderTest, FirstPersonViewDarkensTheMainCameraAndPutsOneCameraOnTheShip) {
  GameControl* gc = GameControl::_instance;
  GameObject* fps = engine->CreateTemplate("FPS Camera");
  fps->AddComponent<Camera>();
  gc->fpsCamera = fps;
  gc->fpsEnabled = true;
  engine->RegisterScene("Game-Invaders", 2, [this](SceneSetup& s) {
    s.Populate([this] {
      engine->CreateObject("Main Camera")->AddComponent<Camera>();
      loader = engine->CreateObject("ShipLoader")->AddComponent<ShipLoader>();
    });
  });
  // The ship is chosen while the hangar is still up, and the state is set to Intro before the
  // load, as the loader needs both.
  gc->SetChosenGameShip();
  GameStateManager::GameState = GameState::Intro;
  engine->LoadScene("Game-Invaders");
  Frames(1);
  std::vector<Camera*> all;
  engine->FindObjectsOfType(all, true);
  // The inactive main camera is found because the second argument includes inactive objects, while
  // the template is not counted: that leaves the main camera and the copy on the ship.
  ASSERT_EQ(all.size(), 2u);
  int onShip = 0;
  for (Camera* c : all) {
    if (c->GetGameObject()->Name() == "Main Camera") {
      EXPECT_FALSE(c->GetGameObject()->IsActiveSelf());
    }
    if (c->GetTransform().Parent() == &InGame()->GetTransform()) ++onShip;
  }
  EXPECT_EQ(onShip, 1);
}

}  // namespace
