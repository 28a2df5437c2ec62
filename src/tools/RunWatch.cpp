/*
 * Collects the result of a run for reports. A RunWatch listens for destroyed entities from
 * construction to destruction, because the cause of death has to be caught when the ship is
 * destroyed; Read takes the rest from the game state, score and spawner when called. WriteRunJson
 * then prints such a snapshot without touching the game.
 */
#include "tools/RunWatch.h"

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "levels/Spawner.h"
#include "progress/ScoreManager.h"
#include "ships/FriendlyEntity.h"

namespace starvane {

const char* OutcomeName(RunCounters::Outcome outcome) {
  switch (outcome) {
    case RunCounters::Outcome::Won:
      return "won";
    case RunCounters::Outcome::Dead:
      return "dead";
    case RunCounters::Outcome::NotEnded:
      return "not_ended";
  }
  return "not_ended";
}

RunWatch::RunWatch() {
  // The callback is kept in a member so that the destructor can hand the same one to Leave.
  onDeath_ = [this](Entity* e) {
    // The cast gives null for entities that are not the player's kind of ship, so their
    // destruction leaves the cause alone.
    if (const auto* ship = FastCast<const FriendlyEntity>(e)) cause_ = ship->_lastDamageCause;
  };
  Entity::onDestroyedE.Join(onDeath_);
}

// The callback captures this, so it must not stay joined after the object is gone.
RunWatch::~RunWatch() { Entity::onDestroyedE.Leave(onDeath_); }

bool RunWatch::Over() {
  const GameState s = GameStateManager::GameState.Value();
  return s == GameState::Won || s == GameState::Dead;
}

RunCounters RunWatch::Read() const {
  RunCounters c;
  const GameState s = GameStateManager::GameState.Value();
  c.outcome = s == GameState::Won    ? RunCounters::Outcome::Won
              : s == GameState::Dead ? RunCounters::Outcome::Dead
                                     : RunCounters::Outcome::NotEnded;
  // Copied only for a lost run; otherwise deathCause keeps its default.
  if (c.outcome == RunCounters::Outcome::Dead) c.deathCause = cause_;
  const GameControl* gc = GameControl::_instance;
  c.level = gc ? gc->gameLevel : 0;
  c.score = ScoreManager::_score.Value();
  c.darkMatter = ScoreManager::GetFinalCoinTotal();
  // Without a spawner these counters keep their defaults, while outcome, level and score are still
  // filled in.
  if (const Spawner* sp = Spawner::instance) {
    const Spawner::RunCounters& r = sp->GetRunCounters();
    c.runSeconds = r.playSeconds;
    c.bossBattleSeconds = r.bossBattleSeconds;
    c.longestWithoutObstacle = r.longestWithoutObstacle;
    c.obstacleWaves = r.obstacleWaves;
    c.obstacles = r.obstacles;
    c.collectables = r.collectables;
    c.portals = r.portals;
    c.enemyShipsAnnounced = r.enemyShipsAnnounced;
    c.enemyShipsPlaced = r.enemyShipsPlaced;
    c.enemyShipsDestroyed = r.enemyShipsDestroyed;
    c.enemyShipsLeft = r.enemyShipsLeft;
    c.bossBattles = r.bossBattles;
    c.bossesDestroyed = r.bossesDestroyed;
    c.firstCollectableAt = r.firstCollectableAt;
    c.firstEnemyShipAt = r.firstEnemyShipAt;
  }
  return c;
}

// Writes one "run" member without outer braces or a trailing comma. The quotes around the cause
// are separate arguments, so a lost run prints a quoted name and other outcomes a bare null.
// Level, score, dark matter and the two first-seen times are not written here.
void WriteRunJson(std::FILE* out, const RunCounters& c) {
  std::fprintf(out,
               "\"run\": {\"outcome\": \"%s\", \"death_cause\": %s%s%s, \"run_seconds\": %.3f, "
               "\"boss_battle_seconds\": %.3f, \"boss_share\": %.4f, \"longest_without_obstacle\": %.3f, "
               "\"obstacle_waves\": %d, \"obstacles\": %d, \"collectables\": %d, \"portals\": %d, "
               "\"enemy_ships\": {\"announced\": %d, \"placed\": %d, \"destroyed\": %d, \"left\": %d}, "
               "\"boss_battles\": %d, \"bosses_destroyed\": %d}",
               OutcomeName(c.outcome), c.outcome == RunCounters::Outcome::Dead ? "\"" : "",
               c.outcome == RunCounters::Outcome::Dead ? DamageCauseName(c.deathCause) : "null",
               c.outcome == RunCounters::Outcome::Dead ? "\"" : "", c.runSeconds, c.bossBattleSeconds, c.BossShare(),
               c.longestWithoutObstacle, c.obstacleWaves, c.obstacles, c.collectables, c.portals, c.enemyShipsAnnounced,
               c.enemyShipsPlaced, c.enemyShipsDestroyed, c.enemyShipsLeft, c.bossBattles, c.bossesDestroyed);
}

}  // namespace starvane
