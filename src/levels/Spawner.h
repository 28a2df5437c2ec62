#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "flow/GameControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"
#include "ships/PlayField.h"

namespace starvane {

class Collider;
class Entity;
class EnemyEntity;
class FriendlyEntity;

/// The level generator of a game scene. In Highway runs four self-restarting timed routines place
/// obstacle waves, collectable waves, portals and announced enemy ships ahead of the player, and a
/// fifth brings the environment's boss now and then. In Invaders runs it lays out the blockades and
/// the formation once, sends a bonus enemy with its portal now and then, and drops kill rewards.
/// Every copy comes from the object pool.
class Spawner final : public Component, public PlayField, public WinHold {
  STARVANE_COMPONENT(Spawner)

 public:
  /// Tag a timed routine carries and hands to its successor.
  enum class SpawnIdentifier : std::int32_t { Enemy = 0, Environment = 1, Collectable = 2, Portal = 3 };

  /// The spawner of the running scene.
  static inline Resettable<Spawner*> instance{nullptr};

  /// Parent of obstacles and enemy ships (Highway) and of the formation (Invaders).
  Ref<GameObject> _spawnedEnemies;
  /// Parent of collectables.
  Ref<GameObject> _spawnedCollectables;
  /// Parent of Invaders blockades.
  Ref<GameObject> _spawnedEnvironments;
  /// Parent of portals.
  Ref<GameObject> _spawnedPortal;
  /// Parent of the Invaders bonus enemy and its portal.
  Ref<GameObject> _spawnedBonusEnemy;
  /// The player's ship (its transform).
  Ref<GameObject> _player;
  /// Percent by which the obstacle interval shrinks per game level.
  float percentageIncreaseInSpawn = 2.5f;
  /// Cap, in percent, of that shrinking.
  float percentageIncreaseInSpawnMaximumThreshold = 25;
  /// While true, obstacle waves, collectable waves and portals place nothing (unless
  /// `_fightWaves`).
  bool _bossBattle = false;
  /// Seconds from the end of one boss battle to the next.
  float _bossSpawnTime = 20;
  /// Seconds before the first boss battle; 0 for `_bossSpawnTime`.
  float _bossFirstSpawnTime = 0;
  /// While a boss battle or an enemy ship holds the lanes, obstacle waves still place one small
  /// obstacle and collectable waves one supply pick-up (health, ammunition, shield), so a fight
  /// is never a stretch of empty lanes and the player can re-arm during it. Off: the lanes wait.
  bool _fightWaves = false;

  /// A fixed layout of an obstacle wave, in rows one behind the other (bit i of a row = lane i),
  /// used instead of the coin layout for a share of the waves from its level on. All obstacles of
  /// the wave are still copies of the wave's template; a large template keeps the coin layout.
  struct WavePattern {
    float minimumLevel = 1;
    float chance = 0;          ///< share of the waves that take it at its level...
    float chancePerLevel = 0;  ///< ...and more with every level after it
    float maximumChance = 1;
    std::array<std::uint8_t, 3> rows{};  ///< lane masks; an empty mask ends the pattern
    float rowGap = 3;                    ///< units between rows
    bool rotate = false;                 ///< shift the lanes by a random count (wrapping)
  };
  /// The patterns; the first that a wave's draw falls into is used.
  std::vector<WavePattern> _wavePatterns;

  /// What the spawner did in play this run, in seconds of play (Playing or Tutorial).
  struct RunCounters {
    double playSeconds = 0;
    double bossBattleSeconds = 0;       ///< of play with `_bossBattle` set
    double sinceObstacle = 0;           ///< of play since the last obstacle was placed
    double longestWithoutObstacle = 0;  ///< the longest such stretch so far
    int obstacleWaves = 0;              ///< waves that placed at least one obstacle
    int obstacles = 0;
    int collectables = 0;
    int portals = 0;
    int enemyShipsAnnounced = 0;
    int enemyShipsPlaced = 0;
    int enemyShipsDestroyed = 0;  ///< shot down (or blown up)
    int enemyShipsLeft = 0;       ///< left play without dying (broke off, fell behind)
    int bossBattles = 0;
    int bossesDestroyed = 0;
    double firstCollectableAt = -1;  ///< of play when the first pick-up was placed; -1 for none yet
    double firstEnemyShipAt = -1;    ///< of play when the first enemy ship was placed; -1 for none yet
  };
  /// The counters of this spawner's run.
  const RunCounters& GetRunCounters() const { return _counters; }

 public:
  /// Invaders formation fill threshold.
  float _enemyInvaderSpawnChance = 0.1f;
  /// Farthest formation row z.
  float _maxEnemyInvaderDistance = 3.5f;
  /// Nearest formation row z.
  float _minEnemyInvaderDistance = 1.5f;
  /// Blockade row z.
  float _blockadeInvaderDistance = 0.5f;
  /// Invaders formation columns, centred on x 0 (5 at 0.5 apart: x -1 ... 1).
  int _invaderColumns = 5;
  /// Invaders formation: x between neighbouring columns.
  float _invaderColumnSpacing = 0.5f;
  /// Invaders formation: z between neighbouring rows.
  float _invaderRowSpacing = 0.5f;
  /// An enemy ship is announced or alive on the Highway.
  bool _enemySpawned = false;
  /// Raised when a Highway enemy ship (or a boss) is announced, with the warning text.
  static inline Event<const std::string&> onEnemySpawningE;

 private:
  bool _spawnedBigObj = false;
  float _aoeRadius = 1;

 public:
  /// Obstacle templates.
  std::vector<Ref<GameObject>> EnemyObjects;
  float enemyTimeMin = 0.7f;
  float enemyTimeMax = 2;
  /// Collectable templates.
  std::vector<Ref<GameObject>> CollectableObjects;
  float collectableTimeMin = 0.7f;
  float collectableTimeMax = 2;
  /// Portal templates.
  std::vector<Ref<GameObject>> PortalObjects;
  float portalTimeMin = 0.7f;
  float portalTimeMax = 2;
  /// Enemy ship templates.
  std::vector<Ref<GameObject>> EnemyShipObjects;
  float enemyShipTimeMin = 0.7f;
  float enemyShipTimeMax = 2;
  /// Invaders bonus enemy templates.
  std::vector<Ref<GameObject>> BonusEnemyShipObjects;
  float bonusEnemyShipTimeMin = 10;
  float bonusEnemyShipTimeMax = 30;
  /// Invaders blockade templates.
  std::vector<Ref<GameObject>> BlockadeObjects;

  /// Text of the enemy ship warning.
  static inline const std::string kEnemyWarning = "Enemy Ship Incoming!";
  /// Text of the boss warning.
  static inline const std::string kBossWarning = "Boss Incoming!";

  /// Hands every lane object (a SpawnedObject under the enemy, collectable and portal parents) back
  /// to the pool.
  static void DestroyAllObjects();
  /// `_enemySpawned` = false (an enemy ship was destroyed).
  void SetBattleStatus();
  /// Takes the run's ship as the player while none is set.
  void SetPlayer(FriendlyEntity* entity);
  /// `value` shortened by the level scaling of the obstacle interval.
  float GetNewPercentageValue(float value) const;
  /// Starts the Highway routines whose template arrays are not empty.
  void ConfigureLaneSpawns();
  /// A random template whose root EnemyEntity allows the current level; null when none does.
  GameObject* GetObjectForLevel(const std::vector<Ref<GameObject>>& objs) const;
  /// A collectable template chosen by the templates' spawn chances.
  GameObject* RandomCollectable(const std::vector<Ref<GameObject>>& objs) const;
  /// Starts the Invaders layout routines whose template arrays are not empty.
  void ConfigureInvadersSpawns();
  /// With probability one half, a random collectable at `_transform`, handed straight to the player.
  void SpawnRandomCollectable(const Transform& _transform) override;
  /// The player's ship object (`_player`).
  GameObject* PlayerObject() const override { return _player.Get(); }
  /// DestroyAllObjects().
  void ClearLanes() override { DestroyAllObjects(); }
  /// An enemy ship is announced or alive (`_enemySpawned`).
  bool HoldsWin() const override { return _enemySpawned; }
  /// Pushes a placed object 2 units ahead (and to height 0) when something else overlaps it;
  /// objects placed by the same wave (`wave`, `waveCount`) do not count.
  void CheckDistance(GameObject* obj, GameObject* const* wave = nullptr, int waveCount = 0);
  /// A boss of the environment shown now (first active EnvironmentScene) that the level allows: its
  /// `_boss` or one of its variants. Null without one.
  GameObject* GetBossTemplate() const;
  /// The boss of the battle under way, if any.
  EnemyEntity* GetActiveBoss() const;

  /// Obstacle waves (one cycle).
  Routine SpawnDifferences(Ref<GameObject> _obj, const std::vector<Ref<GameObject>>* _objs, Ref<GameObject> _parent,
                           float _min, float _max, SpawnIdentifier _id);
  /// Collectable waves (one cycle).
  Routine SpawnCollectable(Ref<GameObject> _obj, const std::vector<Ref<GameObject>>* _objs, Ref<GameObject> _parent,
                           float _min, float _max, SpawnIdentifier _id);
  /// Portals (one cycle).
  Routine SpawnPortal(Ref<GameObject> _obj, const std::vector<Ref<GameObject>>* _objs, Ref<GameObject> _parent,
                      float _min, float _max, SpawnIdentifier _id);
  /// Announced enemy ships (one cycle).
  Routine SpawnEnemy(Ref<GameObject> _obj, const std::vector<Ref<GameObject>>* _objs, Ref<GameObject> _parent,
                     float _min, float _max, SpawnIdentifier _id);
  /// The Invaders blockade row (once, during the intro).
  Routine SpawnInvadersEnvironment();
  /// The Invaders formation (once, during the intro).
  Routine SpawnInvadersEnemies();
  /// A bonus enemy and its portal (one cycle).
  Routine SpawnBonusEnemy();
  /// Boss encounters (one cycle): waits `_time`, then a battle once the lanes are free of enemy ships.
  Routine SpawnBoss(float _time);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool FightHoldsLanes() const { return _bossBattle || _enemySpawned; }
  bool FitsFight(const GameObject* tpl) const;
  GameObject* FightObstacle(const std::vector<Ref<GameObject>>& objs) const;
  GameObject* SupplyCollectable(const std::vector<Ref<GameObject>>& objs) const;
  void PlaceObstacleWave(const GameObject* tpl, GameObject* parent);
  const WavePattern* DrawPattern();
  void PlacePattern(const WavePattern& pattern, const GameObject* tpl, GameObject* parent);
  void PlaceFightObstacle(const std::vector<Ref<GameObject>>& objs, GameObject* parent);
  void PlaceCollectableWave(const GameObject* tpl, GameObject* parent);
  void PlaceSupply(const std::vector<Ref<GameObject>>& objs, GameObject* parent);
  void CollectablePlaced(const GameObject* copy);
  void ObstaclePlaced();
  bool BossBattleOver() const;
  static void IterateAndDestroyObjects(GameObject* parent);
  bool InPlay() const;
  bool CompatibleWithEnvironment(const GameObject* tpl) const;
  bool AnyObstacleFits(const std::vector<Ref<GameObject>>& objs) const;
  float PlayerZ() const;
  GameObject* Place(const GameObject* tpl, const glm::vec3& position, GameObject* parent);
  GameObject* PlaceShip(const GameObject* tpl, const glm::vec3& position, GameObject* parent);
  bool EnemyShipLeftPlay() const;
  void BossDestroyed(Entity* entity);

  Ref<EnemyEntity> _spawnedEnemyShip;  // the ship placed by the current announcement
  Ref<EnemyEntity> _spawnedBoss;
  RunCounters _counters;
};

}  // namespace starvane
