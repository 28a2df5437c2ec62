/*
 * Adds up the score and coins of a run in class-wide counters, tells listeners about changes, and
 * at the end turns them into dark matter and a possible high score. Awake publishes the instance
 * and Start loads the stored bests, so both must have run before SetHighScore compares against
 * them. Banking goes through ResourceData, while the best scores go to the preferences.
 */
#include "progress/ScoreManager.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "progress/ResourceData.h"
#include "progress/SessionView.h"
#include "progress/StoredCount.h"

namespace starvane {
namespace {
// Stored bests are found by these names, so renaming one loses the player's record.
constexpr const char* kHighScoreLanes = "highScoreLanes";
constexpr const char* kHighScoreInvaders = "highScoreInvaders";
Resettable<float> gReportedBest{0.0f};  // the damaged best last logged, so that each read does not log it

// Truncation towards zero; a score beyond the int32 range (or NaN) must not be undefined.
std::int64_t TruncateScore(float score) {
  if (std::isnan(score)) return 0;
  // The bound is 2 to the power 31, which a float holds exactly; the next smaller float already
  // fits an int32.
  if (score >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (score <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(score);
}
}  // namespace

void ScoreManager::ApplyScore(float score) {
  _score.Value() += score;
  _ScoreChanged.Raise();
}

void ScoreManager::ApplyCoins(int coins) {
  _coins = SaturateInt32(static_cast<std::int64_t>(_coins.Value()) + coins);
  _CoinChanged.Raise();
}

// Multiplies before dividing to keep small amounts: 7 coins at score 100.9 give 7 * 100 / 250 = 2,
// where dividing first would give 0.
int ScoreManager::BonusFor(float score, int coins) {
  // 64-bit product: a long run must not wrap into a negative bonus.
  return SaturateInt32(static_cast<std::int64_t>(coins) * TruncateScore(score) / 250);
}

int ScoreManager::GetBonusCoins() const { return BonusFor(_score, _coins); }

// Reads the live counters, so it must run before they are reset. Score 1000 with 30 coins gives 30
// + 120 = 150.
int ScoreManager::GetFinalCoinTotal() {
  return SaturateInt32(static_cast<std::int64_t>(_coins.Value()) + BonusFor(_score, _coins));
}

int ScoreManager::GetCoinsCollected() const { return _coins; }

void ScoreManager::SetFinalCoinTotal() {
  ScoreManager* self = instance;
  ResourceData* resources = ResourceData::control;
  if (!self || !resources) {
    Log::Write("SetFinalCoinTotal: no ScoreManager or ResourceData, nothing banked");
    return;
  }
  if (self->_finalScoreSet) return;
  // Set before the balance is touched, so a repeated call, even one made during the save, banks
  // nothing.
  self->_finalScoreSet = true;
  // Starts from the reloaded balance, not from _totalCoins, which dates from Start.
  const int balance = resources->GetResourceValue();
  resources->SetResourceValue(SaturateInt32(static_cast<std::int64_t>(balance) + GetFinalCoinTotal()));
}

void ScoreManager::SetHighScore() {
  ScoreManager* self = instance;
  const SessionView* session = SessionView::current;
  if (!self || !session) return;
  const float score = _score;
  switch (session->Mode()) {
    case SessionView::GameType::Highway:
      // A tie is no new record, so calling this twice with one score keeps _previousScore intact.
      if (score > self->_highScoreLanes) {
        Preferences::SetFloat(kHighScoreLanes, score);
        // Must take the old best before the next line overwrites it.
        _previousScore = self->_highScoreLanes;
        self->_highScoreLanes = score;
      }
      break;
    case SessionView::GameType::Invaders:
      if (score > self->_highScoreInvaders) {
        Preferences::SetFloat(kHighScoreInvaders, score);
        _previousScore = self->_highScoreInvaders;
        self->_highScoreInvaders = score;
      }
      break;
    default:
      break;
  }
}

// A stored best outside what a run can score is damage: it could never be beaten. It reads as none.
static float StoredHighScore(const char* key) {
  const float best = Preferences::GetFloat(key, 0.0f);
  // NaN fails both comparisons and is therefore treated as out of range too.
  if (best >= 0.0f && best <= ScoreManager::kMaxHighScore) return best;
  Resettable<float>& reported = gReportedBest;
  if (reported.Value() != best) {
    Log::Problem(std::string("preferences: ") + key + " holds " + std::to_string(best), ", out of range; not used");
    reported = best;
  }
  return 0.0f;
}

float ScoreManager::GetHighScoreLanes() { return StoredHighScore(kHighScoreLanes); }

float ScoreManager::GetHighScoreInvaders() { return StoredHighScore(kHighScoreInvaders); }

void ScoreManager::Awake() { instance = this; }

void ScoreManager::Start() {
  _highScoreLanes = GetHighScoreLanes();
  _highScoreInvaders = GetHighScoreInvaders();
  if (ResourceData* resources = ResourceData::control) _totalCoins = resources->GetResourceValue();
}

void ScoreManager::OnDestroy() {
  // The next scene's manager may already have registered itself, and its pointer must survive.
  if (instance.Value() == this) instance = nullptr;
}

}  // namespace starvane
