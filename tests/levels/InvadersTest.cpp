// The Invaders layout (blockades, formation, bonus enemy, kill rewards) and the formation
// controller (health for the level, compounding firing cycles, speed-ups, the win) in small scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "levels/EnemyInvadersControl.h"
#include "levels/SpawnerFixture.h"
#include "progress/InvadersLevelData.h"
#include "ships/BonusInvadersEnemy.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// glm takes w first, so this is the rotation that turns nothing.
constexpr glm::quat kIdentity(1, 0, 0, 0);

// An Invaders scene in `state` at `level`: a player, the formation controller and (on request) a
// spawner with formation, blockade, bonus, portal and pick-up templates.
class InvadersWorld {
 public:
  // The mode, level, strip half-width and player scale are written before the player and the
  // controller are created, so that whatever these read on creation already has the scene's
  // values. A half-width of 2 makes the strip run from x = -2 to 2.
  explicit InvadersWorld(GameState state = GameState::Intro, int level = 1, bool withControl = true) : w(state) {
    w.world.control->_gameType = GameControl::GameType::Invaders;
    w.world.control->gameLevel = level;
    w.world.control->_gameInvadersMovementConstraints = 2.0f;
    w.world.control->_gameInvadersPlayerScale = 0.5f;
    bonusParent = w.world.engine.CreateObject("Bonus");
    w.MakePlayer();
    if (withControl) MakeControl();
  }
  // Kept apart from the constructor so that a test can pass withControl = false, run frames first
  // and start the controller afterwards. Its first firing cycle begins on the next frame in play.
  void MakeControl() { control = w.world.engine.CreateObject("Formation")->AddComponent<EnemyInvadersControl>(); }

  // The last two arguments go to Raider in the opposite order. Raider marks its template Friendly,
  // so a ship placed without the spawner has to be given its side by the test.
  GameObject* ShipTemplate(const std::string& name, float health = 10, bool armed = false) {
    return w.Raider(name, 1, armed, health);
  }
  GameObject* BlockadeTemplate(const std::string& name) {
    GameObject* t = w.world.HazardTemplate(name, SpawnedObject::ObjectType::Enemy, 0);
    t->GetComponent<EnemyEntity>()->_scoreValue = 0;
    return t;
  }
  GameObject* BonusTemplate() {
    GameObject* t = w.world.EnemyTemplate("Saucer");
    t->AddComponent<BonusInvadersEnemy>()->_movementSpeed = 0.3f;
    return t;
  }

  Spawner* Spawn(const std::function<void(Spawner&)>& configure) {
    // MakeSpawner runs this while the spawner is still inactive, so the bonus parent and the
    // templates are in place before it becomes live.
    return w.MakeSpawner([&](Spawner& s) {
      s._spawnedBonusEnemy = bonusParent;
      configure(s);
    });
  }
  /// Formation ships of `tpl` at z 3 and each of `xs`, under the formation parent as the layout puts them.
  std::vector<EnemyEntity*> FormationOf(GameObject* tpl, std::initializer_list<float> xs) {
    std::vector<EnemyEntity*> ships;
    for (float x : xs) {
      GameObject* go = ObjectPoolManager::Spawn(tpl, glm::vec3(x, 0, 3), kIdentity);
      // These ships are not handed to the controller through AddEnemyToSpawn. Hanging under the
      // enemies parent is what makes them part of the formation for firing and for the win check.
      go->GetTransform().SetParent(&w.enemies->GetTransform(), true);
      ships.push_back(go->GetComponent<EnemyEntity>());
      ships.back()->SetEntityType(ships.back());
    }
    return ships;
  }
  std::vector<EnemyEntity*> Formation() const {
    std::vector<EnemyEntity*> out;
    // Placed skips inactive and dying children and keeps child order, so index i in the result can
    // stand for placement order.
    for (GameObject* go : SpawnerWorld::Placed(w.enemies)) out.push_back(go->GetComponent<EnemyEntity>());
    return out;
  }

  SpawnerWorld w;
  GameObject* bonusParent = nullptr;
  EnemyInvadersControl* control = nullptr;
};

glm::vec3 Pos(const GameObject* go) { return go->GetTransform().Position(); }

// Layout

TEST(InvadersSpawnTest, AFullFormationIsFiveRowsOfOneTemplateEachNumberedInPlacementOrder) {
  InvadersWorld iw;
  std::vector<Ref<GameObject>> templates;
  // Three templates for five rows mean that rows must share some. A health of 16 makes the
  // expected eighth exactly 2.
  for (const char* n : {"A", "B", "C"}) templates.emplace_back(iw.ShipTemplate(n, 16));
  iw.Spawn([&](Spawner& s) {
    s.EnemyShipObjects = templates;
    s._enemyInvaderSpawnChance = -1;  // every cell, whatever the draw
  });
  iw.w.world.Frames(1);
  const std::vector<EnemyEntity*> ships = iw.Formation();
  ASSERT_EQ(ships.size(), 25u);
  ASSERT_EQ(iw.control->_spawnedEnemies.size(), 25u);
  // Ship 7 is column 7 % 5 = 2 of row 7 / 5 = 1, so it stands at x = -1 + 2 * 0.5 = 0 and z = 1.5
  // + 0.5 = 2.
  for (int i = 0; i < 25; ++i) {
    EnemyEntity* e = ships[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(e->GetSpawnNumber(), i);
    EXPECT_EQ(iw.control->_spawnedEnemies[static_cast<std::size_t>(i)].Get(), e) << "handed over in placement order";
    const glm::vec3 p = Pos(e->GetGameObject());
    EXPECT_FLOAT_EQ(p.x, -1.0f + 0.5f * static_cast<float>(i % 5)) << "within a row from x = -1 to 1";
    EXPECT_FLOAT_EQ(p.z, 1.5f + 0.5f * static_cast<float>(i / 5)) << "rows from the lowest z";
    // The integer division comes first, so i / 5 * 5 is the index of the row's first ship: 13
    // gives 10.
    EXPECT_EQ(e->GetGameObject()->Name(), ships[static_cast<std::size_t>(i / 5 * 5)]->GetGameObject()->Name())
        << "a row is copies of one template";
    EXPECT_TRUE(e->IsEnemy());
    EXPECT_FLOAT_EQ(e->_defaultHealth, 2.0f) << "an eighth of 16 at level 1";
    EXPECT_FLOAT_EQ(e->_currentHealth, 2.0f);
    const BoxCollider* box = e->GetGameObject()->GetComponent<BoxCollider>();
    EXPECT_EQ(box->size, glm::vec3(0.3f, 1.0f, 1.0f)) << "the box keeps its width and spans one unit";
  }
}

TEST(InvadersSpawnTest, TheFillChanceAndTheStartStateDecideWhatIsPlaced) {
  struct Case {
    const char* name;
    GameState state;
    // A higher value places fewer ships: -1 fills every cell and 1 leaves them all empty.
    float chance;
    std::size_t ships, blockades;
  };
  for (const Case& c : {Case{"chance 1 leaves every cell empty", GameState::Intro, 1.0f, 0, 5},
                        Case{"a scene that starts playing lays out nothing", GameState::Playing, -1.0f, 0, 0},
                        Case{"a scene that starts won lays out nothing", GameState::Won, -1.0f, 0, 0}}) {
    SCOPED_TRACE(c.name);
    // The state has to be given at construction, because the layout depends on the state in which
    // the scene starts.
    InvadersWorld iw(c.state);
    GameObject* ship = iw.ShipTemplate("A");
    GameObject* wall = iw.BlockadeTemplate("Wall");
    iw.Spawn([&](Spawner& s) {
      s.EnemyShipObjects = {ship};
      s.BlockadeObjects = {wall};
      s._enemyInvaderSpawnChance = c.chance;
    });
    iw.w.world.Frames(2);
    EXPECT_EQ(iw.Formation().size(), c.ships);
    EXPECT_EQ(SpawnerWorld::Placed(iw.w.environments).size(), c.blockades);
  }
}

TEST(InvadersSpawnTest, BlockadesStandOneUnitApartAcrossTheStripAtThePlayerScale) {
  // Blockades step by one unit from the left edge to the right edge, both included, so a
  // half-width h gives 2h + 1 of them: five for 2 and six for 2.5, where none stands at x = 0.
  for (const auto& [half, xs] : {std::pair<float, std::vector<float>>{2.0f, {-2, -1, 0, 1, 2}},
                                 {2.5f, {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f}}}) {
    SCOPED_TRACE(half);
    InvadersWorld iw;
    iw.w.world.control->_gameInvadersMovementConstraints = half;
    GameObject* wall = iw.BlockadeTemplate("Wall");
    iw.Spawn([&](Spawner& s) { s.BlockadeObjects = {wall}; });
    iw.w.world.Frames(1);
    const std::vector<GameObject*> placed = SpawnerWorld::Placed(iw.w.environments);
    ASSERT_EQ(placed.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      EXPECT_EQ(Pos(placed[i]), glm::vec3(xs[i], 0, 0.5f));
      EXPECT_EQ(placed[i]->GetTransform().LocalScale(), glm::vec3(0.5f));
    }
  }
}

TEST(InvadersSpawnTest, TheBonusEnemyAndItsPortalComeNoSoonerThanTenSecondsAndOnlyWhilePlaying) {
  InvadersWorld iw;
  GameObject* saucer = iw.BonusTemplate();
  GameObject* gate = iw.w.Gate("Rift");
  GameObject* ship = iw.ShipTemplate("A");
  iw.Spawn([&](Spawner& s) {
    s.EnemyShipObjects = {ship};  // a formation to keep the run from being won
    s._enemyInvaderSpawnChance = -1;
    s.BonusEnemyShipObjects = {saucer};
    s.PortalObjects = {gate};
  });
  iw.w.world.Seconds(8);
  EXPECT_TRUE(SpawnerWorld::Placed(iw.bonusParent).empty()) << "not in the intro";
  GameStateManager::GameState = GameState::Playing;
  // This stays at -1 when nothing comes within 200 s of game time, so the assertion after the loop
  // also catches a spawner that places nothing.
  double placedAt = -1;
  while (iw.w.world.engine.Time() < 200 && placedAt < 0) {
    iw.w.world.Frames(1);
    if (!SpawnerWorld::Placed(iw.bonusParent).empty()) placedAt = iw.w.world.engine.Time();
  }
  ASSERT_GE(placedAt, 10.0) << "the first wait is at least ten seconds";
  const std::vector<GameObject*> placed = SpawnerWorld::Placed(iw.bonusParent);
  ASSERT_EQ(placed.size(), 2u);
  const glm::vec3 bonusAt = Pos(placed[0]);
  // The edge is at x = 2, so the saucer starts 0.25 beyond it. At 0.3 units per second it covers
  // 0.006 in a frame of 0.02 s, and the tolerance leaves room for three such frames.
  EXPECT_NEAR(bonusAt.x, 2.25f, 0.02f) << "just beyond the right edge, already on its way";
  EXPECT_FLOAT_EQ(bonusAt.z, 3.75f);
  EXPECT_TRUE(placed[0]->GetComponent<BonusInvadersEnemy>()->_activated);
  EXPECT_EQ(Pos(placed[1]), glm::vec3(-2.5f, 0, 3.75f)) << "the portal waits beyond the left edge";
  EXPECT_EQ(placed[1]->GetTransform().LocalScale(), glm::vec3(0.5f));

  GameStateManager::GameState = GameState::Dead;
  // The vector is a copy of the child list, so handing objects back cannot disturb the loop. With
  // both gone, anything found 40 s later would be a new placement.
  for (GameObject* go : placed) ObjectPoolManager::Unspawn(go);
  iw.w.world.Seconds(40);
  EXPECT_TRUE(SpawnerWorld::Placed(iw.bonusParent).empty()) << "outside Playing the cycle places nothing";
}

TEST(InvadersSpawnTest, AboutHalfOfTheKillsDropARewardStraightToThePlayer) {
  InvadersWorld iw(GameState::Playing);
  GameObject* coin = iw.w.Pickup("Coin");
  iw.Spawn([&](Spawner& s) { s.CollectableObjects = {coin}; });
  GameObject* tpl = iw.ShipTemplate("Target", 1);
  constexpr int kKills = 200;
  for (int i = 0; i < kKills; ++i) {
    auto* e = iw.w.world.PlaceAs<EnemyEntity>(tpl, glm::vec3(0, 0, 3));
    // PlaceAs bypasses the spawner and the template is marked Friendly, so the ship is given its
    // side here before it is shot.
    e->SetEntityType(e);
    e->ApplyDamage(5);
    iw.w.world.Frames(1);
  }
  iw.w.world.Seconds(2.5);
  const int coins = ScoreManager::_coins.Value();
  // The bounds are 70 and 130 coins. An even draw over 200 kills has a mean of 100 and a standard
  // deviation of about 7, so both lie some four deviations out and a failure by chance is rare.
  EXPECT_GT(coins, kKills * 35 / 100);
  EXPECT_LT(coins, kKills * 65 / 100);
  EXPECT_FLOAT_EQ(ScoreManager::_score.Value(), static_cast<float>(kKills)) << "each kill awards its score value once";
}

// Formation controller

TEST(EnemyInvadersControlTest, HealthFollowsAnEighthOfTheLevel) {
  // The factor is level / 8, so 24 health becomes 3, 12, 24 and 48.
  for (const auto& [level, factor] : {std::pair<int, float>{1, 0.125f}, {4, 0.5f}, {8, 1.0f}, {16, 2.0f}}) {
    SCOPED_TRACE(level);
    InvadersWorld iw(GameState::Intro, level);
    auto* e = iw.w.world.PlaceAs<EnemyEntity>(iw.ShipTemplate("A", 24), glm::vec3(0, 0, 3));
    iw.control->AddEnemyToSpawn(e);
    EXPECT_FLOAT_EQ(e->_defaultHealth, 24 * factor);
    EXPECT_FLOAT_EQ(e->_currentHealth, 24 * factor);
    EXPECT_FLOAT_EQ(iw.control->DifficultyModifier(), factor);
  }
}

TEST(EnemyInvadersControlTest, TheShootChanceCompoundsEveryCycleOfTwoAndAHalfSeconds) {
  struct Case {
    int level;
    std::vector<float> chances;  // at the start of the first, second and third cycle
  };
  // Each cycle, the first included, multiplies the chance by 0.75 times the level. From 0.1, level
  // 1 gives 0.075 and then 0.05625, and level 2 gives 0.15 and then 0.225. Level 0 is the
  // exception: the chance stays at 0.1 instead of dropping to zero.
  for (const Case& c :
       {Case{1, {0.075f, 0.05625f, 0.0421875f}}, Case{2, {0.15f, 0.225f, 0.3375f}}, Case{0, {0.1f, 0.1f, 0.1f}}}) {
    SCOPED_TRACE(c.level);
    InvadersWorld iw(GameState::Playing, c.level);
    EXPECT_FLOAT_EQ(iw.control->_enemyShootInterval, 2.5f) << "shortened by half a second at creation";
    iw.w.world.Frames(1);
    EXPECT_FLOAT_EQ(iw.control->_shootChance, c.chances[0]);
    iw.w.world.Seconds(2.5);
    EXPECT_FLOAT_EQ(iw.control->_shootChance, c.chances[1]);
    iw.w.world.Seconds(2.5);
    EXPECT_NEAR(iw.control->_shootChance, c.chances[2], 1e-6f);
  }
}

TEST(EnemyInvadersControlTest, TenKillsRaiseTheFormationSpeedByAQuarter) {
  InvadersWorld iw(GameState::Playing);
  GameObject* tpl = iw.ShipTemplate("A", 1);
  for (int i = 0; i < 10; ++i) {
    auto* e = iw.w.world.PlaceAs<EnemyEntity>(tpl, glm::vec3(0, 0, 3));
    e->SetEntityType(e);
    e->ApplyDamage(5);
    e->ApplyDamage(5);  // a wreck hit again dies again, but speeds the formation up once
    iw.w.world.Frames(1);
  }
  EXPECT_NEAR(iw.control->_movementSpeed, 0.75f, 1e-5f);
}

// Counts wins for as long as it lives. The event is static and the handler captures this object,
// so the destructor must leave the event, or a win in a later test would call into a dead object.
// Member initialisers run before the constructor body, so the handler is ready when it joins.
struct WinLog {
  WinLog() { EnemyInvadersControl::onGameWonE.Join(on); }
  ~WinLog() { EnemyInvadersControl::onGameWonE.Leave(on); }
  int won = 0;
  std::function<void()> on = [this] { ++won; };
};

TEST(EnemyInvadersControlTest, TheLastFormationShipsDeathWinsOnceAtTheNextCheckAndRecordsTheLevel) {
  InvadersWorld iw(GameState::Playing, 3);
  iw.w.world.engine.CreateObject("InvadersLevelData")->AddComponent<InvadersLevelData>();
  iw.w.world.perks->ActivatePerks();
  // Without templates the spawner adds no ships of its own, and without collectables a kill has no
  // coin to drop, so the coin count set below still holds when the record is written.
  iw.Spawn([](Spawner&) {});
  GameObject* tpl = iw.ShipTemplate("A", 1);
  const std::vector<EnemyEntity*> ships = iw.FormationOf(tpl, {-0.5f, 0.5f});
  // A bonus ship flying under its own parent is no part of the formation.
  ObjectPoolManager::Spawn(iw.BonusTemplate(), glm::vec3(2, 0, 3.75f), kIdentity)
      ->GetTransform()
      .SetParent(&iw.bonusParent->GetTransform(), true);
  WinLog log;
  ScoreManager::_coins = 4;
  ships[0]->ApplyDamage(5);
  // The win check comes about once a second, so 2.2 s gives it at least two chances to win too
  // early.
  iw.w.world.Seconds(2.2);
  EXPECT_EQ(log.won, 0) << "one ship is left";
  ships[1]->ApplyDamage(5);
  const double killedAt = iw.w.world.engine.Time();
  while (log.won == 0 && iw.w.world.engine.Time() - killedAt < 1.2) iw.w.world.Frames(1);
  ASSERT_EQ(log.won, 1) << "won within a second";
  EXPECT_LE(iw.w.world.engine.Time() - killedAt, 1.05);
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Won);
  EXPECT_TRUE(iw.control->_won);
  EXPECT_FALSE(iw.w.world.perks->_enabled) << "perks are switched off";
  iw.w.world.Seconds(5);
  EXPECT_EQ(log.won, 1) << "once";
  const auto& records = InvadersLevelData::control.Value()->RetrieveLevels().items;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->level, 3);
  EXPECT_FLOAT_EQ(records[0]->score, ScoreManager::_score.Value() * 4) << "score times coins";
}

TEST(EnemyInvadersControlTest, ARunThatIsNoLongerInPlayIsNotWonByAnEmptyFormation) {
  // A shot still in flight after the player's death may bring down the last ship.
  InvadersWorld iw(GameState::Dead);
  iw.Spawn([](Spawner&) {});
  WinLog log;
  // The formation is empty from the start, so several checks in these 3 s find no ship left. The
  // state alone holds the win back.
  iw.w.world.Seconds(3);
  EXPECT_EQ(log.won, 0);
  EXPECT_EQ(GameStateManager::GameState.Value(), GameState::Dead);
  GameStateManager::GameState = GameState::Playing;
  iw.w.world.Seconds(1.1);
  EXPECT_EQ(log.won, 1) << "in play the empty formation is won";
}

TEST(EnemyInvadersControlTest, AShipDestroyedDuringACycleDoesNotFireLaterInIt) {
  InvadersWorld iw(GameState::Playing, 0, false);  // level 0: the chance never changes
  iw.Spawn([](Spawner&) {});
  GameObject* tpl = iw.ShipTemplate("Gunner", 10, true);
  const std::vector<EnemyEntity*> ships = iw.FormationOf(tpl, {-0.5f, 0.5f});
  iw.w.world.Frames(1);  // weapons fitted
  // Created after the weapons are fitted, so that the first cycle finds ships that can fire.
  iw.MakeControl();
  iw.control->_shootChance = 2;  // every ship fires
  iw.w.world.Frames(1);          // the first cycle begins: the first ship fires at once
  ASSERT_EQ(iw.w.world.Shots().size(), 1u);
  ships[1]->ApplyDamage(100);  // during the 0.1 s before its turn
  // Half a second is well past the second ship's turn at 0.1 s and well short of the next cycle at
  // 2.5 s, so another shot could come from this cycle alone.
  iw.w.world.Seconds(0.5);
  EXPECT_EQ(iw.w.world.Shots().size(), 1u);
}

}  // namespace
