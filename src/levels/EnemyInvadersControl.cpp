/*
 * Runs the enemy side of an Invaders level with three timed routines: one lets ships fire, one
 * sends divers, one watches for the last ship's death. Each ends by starting itself afresh, the
 * death watch only until the level is won. Ships registered through AddEnemyToSpawn get their
 * health scaled and decide when the formation turns, whereas shooting and the win check walk the
 * children of the spawner's parent object.
 */
#include "levels/EnemyInvadersControl.h"

#include <algorithm>

#include "flow/GameControl.h"
#include "flow/PerkManager.h"
#include "levels/Spawner.h"
#include "progress/InvadersLevelData.h"
#include "progress/ScoreManager.h"
#include "ships/EnemyEntity.h"
#include "ships/GameSession.h"
#include "ships/InvadersDiver.h"

namespace starvane {
namespace {

// Scratch of the hierarchy walks; used synchronously, so one list serves every controller.
std::vector<EnemyEntity*>& Scratch() {
  static std::vector<EnemyEntity*>* scratch = [] {
    auto* v = new std::vector<EnemyEntity*>();
    v->reserve(64);
    return v;
  }();
  // Each call empties the one shared list, so a caller must be done with it before the next call
  // and must not hold it across a co_await.
  scratch->clear();
  return *scratch;
}

bool Alive(const EnemyEntity* e) {
  return e && e->GetGameObject()->IsActiveInHierarchy() && !e->GetGameObject()->IsDestroying();
}

}  // namespace

void EnemyInvadersControl::Awake() {
  instance = this;
  FormationPace::current = this;
  // The modifier still holds its construction value here.
  _enemyShootInterval -= _difficultyModifier;
  _spawnedEnemies.reserve(32);
  cycle_.reserve(32);
}

void EnemyInvadersControl::OnEnable() {
  Entity::onSpeedDestroyedE.Join<&EnemyInvadersControl::IncreaseMovementSpeed>(this);
}

void EnemyInvadersControl::OnDisable() {
  Entity::onSpeedDestroyedE.Leave<&EnemyInvadersControl::IncreaseMovementSpeed>(this);
}

void EnemyInvadersControl::Start() {
  StartRoutine(ShootEnemies());
  StartRoutine(ConfirmDeath());
  // SendDiver picks from this list without testing for emptiness, so it may only start when there
  // is something to pick.
  if (!_diverObjects.empty()) StartRoutine(SendDiver());
}

void EnemyInvadersControl::OnDestroy() {
  // A newer controller may have registered itself by now, so each pointer is cleared only while it
  // still names this one.
  if (instance.Value() == this) instance = nullptr;
  if (FormationPace::current.Value() == this) FormationPace::current = nullptr;
}

void EnemyInvadersControl::AddEnemyToSpawn(EnemyEntity* e) {
  if (!e) return;
  // Rebuilt from the default on every call, so it does not compound from ship to ship; it is
  // proportional to the level, level 4 giving twice the factor of level 2.
  _difficultyModifier =
      _defaultDifficultyModifier * (_difficultIncrementModifier * static_cast<float>(session::Level()));
  e->_defaultHealth = e->_defaultHealth * _difficultyModifier;
  e->_currentHealth = e->_defaultHealth;
  _spawnedEnemies.emplace_back(e);
}

int EnemyInvadersControl::FormationTurns() const {
  const std::uint64_t frame = Time::FrameCount();
  // The first caller in a frame measures and later ones get the stored count, so all of them see
  // the same number.
  if (frame == turnCheckedFrame_) return turns_;
  turnCheckedFrame_ = frame;
  // With no living ship these stay crossed, lo above hi, and the count is returned unchanged.
  float lo = 1e30f, hi = -1e30f;
  for (const Ref<EnemyEntity>& ref : _spawnedEnemies) {
    const EnemyEntity* e = ref.Get();
    if (!Alive(e)) continue;
    const float x = e->GetTransform().Position().x;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  const float c = session::MovementConstraints();
  // A formation as wide as the strip would turn on every frame; it holds its course instead.
  if (lo > hi || hi - lo >= 2 * c) return turns_;
  // Only the border ahead is tested, so a formation still touching it after the turn is not turned
  // back. With c = 3, ships from -1 to 3 and a positive direction, the direction flips and turns_
  // rises by one; on the next frame only lo <= -3 would count.
  if ((formationDir_ > 0 && hi >= c) || (formationDir_ < 0 && lo <= -c)) {
    formationDir_ = -formationDir_;
    ++turns_;
  }
  return turns_;
}

Routine EnemyInvadersControl::ShootEnemies() {
  const int level = session::Level();
  if (level >= 1) _shootChance = _shootChance * (_shootChangeIncrement * static_cast<float>(level));
  if (session::In(GameState::Playing)) {
    cycle_.clear();
    const Spawner* spawner = Spawner::instance;
    if (const GameObject* parent = spawner ? spawner->_spawnedEnemies.Get() : nullptr) {
      std::vector<EnemyEntity*>& found = Scratch();
      parent->GetComponentsInChildren<EnemyEntity>(found);
      for (EnemyEntity* e : found) cycle_.emplace_back(e);
      found.clear();
    }
    // By index: the list is this routine's own, but a ship may die while the routine waits.
    for (std::size_t i = 0; i < cycle_.size(); ++i) {
      EnemyEntity* e = cycle_[i].Get();
      if (!Alive(e)) continue;
      // A chance of 0.25 lets about one ship in four fire; a skipped ship costs no wait, so five
      // shots stretch the round by 0.5 s.
      if (Random::Range(0.0f, 1.0f) > _shootChance) continue;
      e->ShootWeapon();
      co_await WaitForSeconds(0.1f);
    }
    cycle_.clear();
  }
  co_await WaitForSeconds(_enemyShootInterval);
  StartRoutine(ShootEnemies());
}

// Divers fly under the bonus ship's parent, so the formation's end never waits for one.
Routine EnemyInvadersControl::SendDiver() {
  co_await WaitForSeconds(Random::Range(_diverIntervalMin, _diverIntervalMax));
  const Spawner* spawner = Spawner::instance;
  GameObject* parent = spawner ? spawner->_spawnedBonusEnemy.Get() : nullptr;
  if (session::In(GameState::Playing) && parent && !_won) {
    const float c = session::MovementConstraints();
    const GameObject* tpl =
        _diverObjects[static_cast<std::size_t>(Random::Range(0, static_cast<int>(_diverObjects.size())))].Get();
    const glm::vec3 at(Random::Range(-c, c), 0.0f, spawner->_maxEnemyInvaderDistance + 0.6f);
    if (GameObject* copy = tpl ? ObjectPoolManager::Spawn(tpl, at, tpl->GetTransform().Rotation()) : nullptr) {
      copy->GetTransform().SetParent(&parent->GetTransform(), true);
      if (EnemyEntity* e = copy->GetComponent<EnemyEntity>()) e->SetEntityType(e);
      if (InvadersDiver* diver = copy->GetComponent<InvadersDiver>()) diver->_activated = true;
    }
  }
  StartRoutine(SendDiver());
}

Routine EnemyInvadersControl::ConfirmDeath() {
  co_await WaitForSeconds(1.0f);
  if (session::Invaders()) CheckRemainingEnemies();
  if (!_won) StartRoutine(ConfirmDeath());
}

void EnemyInvadersControl::CheckRemainingEnemies() {
  // Only a run in play can be won: a last enemy brought down by a shot still in flight after the
  // player's death must not turn the death into a win.
  if (!session::In(GameState::Playing)) return;
  const Spawner* spawner = Spawner::instance;
  const GameObject* parent = spawner ? spawner->_spawnedEnemies.Get() : nullptr;
  if (!parent) return;
  std::vector<EnemyEntity*>& found = Scratch();
  // Counts what hangs under the parent rather than the registered list. An empty parent also
  // counts as won, so the ships must be in place before a check runs in Playing.
  parent->GetComponentsInChildren<EnemyEntity>(found);
  int remaining = 0;
  for (const EnemyEntity* e : found) remaining += Alive(e) ? 1 : 0;
  found.clear();
  if (remaining == 0) EndGame();
}

void EnemyInvadersControl::EndGame() {
  _won = true;
  GameStateManager::GameState = GameState::Won;
  if (PerkManager* perks = PerkManager::instance) perks->DeactivatePerks();
  if (InvadersLevelData* levels = InvadersLevelData::control)
    levels->AddToLevels(session::Level(),
                        ScoreManager::_score.Value() * static_cast<float>(ScoreManager::_coins.Value()));
  // Raised last, so listeners find the state, the perks and the level record already updated.
  onGameWonE.Raise();
}

void EnemyInvadersControl::ContinueGame() { GameControl::RestartGame(); }

}  // namespace starvane
