#pragma once
#include <cstdio>
#include <functional>

#include "ships/DamageCause.h"

namespace starvane {

class Entity;

/// What one run came to: how it ended, how long it was played, what killed the player, and what
/// its spawner placed. Plain data: the simulator passes it between processes as it is.
struct RunCounters {
  /// How a run ended.
  enum class Outcome : int { Won = 0, Dead = 1, NotEnded = 2 };

  Outcome outcome = Outcome::NotEnded;
  DamageCause deathCause = DamageCause::None;  ///< what last hurt the ship, for a lost run
  int level = 0;
  float score = 0;
  double runSeconds = 0;              ///< of play (Playing or Tutorial)
  double bossBattleSeconds = 0;       ///< of play with a boss battle under way
  double longestWithoutObstacle = 0;  ///< the longest stretch of play in which no obstacle was placed
  int obstacleWaves = 0;
  int obstacles = 0;
  int collectables = 0;
  int portals = 0;
  int enemyShipsAnnounced = 0;
  int enemyShipsPlaced = 0;
  int enemyShipsDestroyed = 0;
  int enemyShipsLeft = 0;
  int bossBattles = 0;
  int bossesDestroyed = 0;
  double firstCollectableAt = -1;  ///< of play, when the first pick-up was placed (-1: none)
  double firstEnemyShipAt = -1;    ///< of play, when the first enemy ship was placed (-1: none)
  int darkMatter = 0;              ///< the run's coins and end-of-run bonus: what it banks

  /// Share of the play time that boss battles took (0 without play).
  double BossShare() const { return runSeconds > 0 ? bossBattleSeconds / runSeconds : 0.0; }
};

/// Name of an outcome as reports print it.
const char* OutcomeName(RunCounters::Outcome outcome);

/// Watches a run from its start: the player's ship is gone once it dies, so the cause of its
/// death is taken when the death is announced. Reads the rest from the running scene.
class RunWatch {
 public:
  RunWatch();
  ~RunWatch();
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;

  /// The counters of the run now (the state decides the outcome).
  RunCounters Read() const;
  /// Whether the run is won or lost.
  static bool Over();

 private:
  std::function<void(Entity*)> onDeath_;
  DamageCause cause_ = DamageCause::None;
};

/// Writes `"run": {...}` (the counters as one JSON member) to `out`.
void WriteRunJson(std::FILE* out, const RunCounters& c);

}  // namespace starvane
