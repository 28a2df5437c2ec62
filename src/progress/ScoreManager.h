#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace starvane {

/// Score and coins of the current run, the end-of-run bonus and banking, and the high scores.
/// The run counters are class-wide and outlive scene loads; each scene brings its own instance.
class ScoreManager final : public Component {
  STARVANE_COMPONENT(ScoreManager)

 public:
  using ScoreChanged = Event<>;
  using CoinChanged = Event<>;

  /// The ScoreManager of the current scene.
  static inline Resettable<ScoreManager*> instance{nullptr};
  /// Raised after every score change.
  static inline ScoreChanged _ScoreChanged;
  /// Raised after every coin change.
  static inline CoinChanged _CoinChanged;
  /// Score of the current run.
  static inline Resettable<float> _score{0.0f};
  /// The largest stored best score taken as real (the largest score a run can bank).
  static constexpr float kMaxHighScore = 2147483648.0f;
  /// Best Highway score, read before the first frame.
  float _highScoreLanes = 0;
  /// Best Invaders score, read before the first frame.
  float _highScoreInvaders = 0;
  /// Dark matter collected in the current run.
  static inline Resettable<int> _coins{0};
  /// The banked balance as read before the first frame.
  int _totalCoins = 0;

 private:
  bool _finalScoreSet = false;

 public:
  /// Score of the run before the last restart or return to the menu, or the replaced high score.
  static inline Resettable<float> _previousScore{-1.0f};

  /// Adds to the score and raises _ScoreChanged.
  static void ApplyScore(float score);
  /// Adds to the run's coins and raises _CoinChanged.
  static void ApplyCoins(int coins);
  /// The end-of-run bonus: coins times the whole score, over 250.
  int GetBonusCoins() const;
  /// Coins plus bonus.
  static int GetFinalCoinTotal();
  /// The run's coins.
  int GetCoinsCollected() const;
  /// Banks coins plus bonus into the balance, once per ScoreManager.
  static void SetFinalCoinTotal();
  /// Records a new high score of the current game type.
  static void SetHighScore();
  /// The stored best Highway score.
  static float GetHighScoreLanes();
  /// The stored best Invaders score.
  static float GetHighScoreInvaders();

  /// Bonus for a score and a coin count, saturated to the int32 range.
  static int BonusFor(float score, int coins);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
