/*
 * Checks how ScoreManager turns a run's score and coins into a coin total, adds that to the stored
 * balance and keeps a high score per game type. A small scene holds it together with GameControl,
 * which supplies the game type, and ResourceData, which owns the balance file. Tests that need a
 * stored balance write it before Start, then set the static score and coins and call the static
 * methods. Loading the scene again replaces the ScoreManager, while the other two live on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "flow/GameControl.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "progress/ProgressTestUtil.h"
#include "progress/ResourceData.h"
#include "progress/ScoreManager.h"

using namespace starvane;

namespace {

struct Counter {
  int n = 0;
  void operator()() { ++n; }
};

constexpr int kMax = std::numeric_limits<int>::max();

// A game scene in miniature: the controller and the balance holder (kept alive) and a ScoreManager.
class ScoreManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig config;
    config.dataDir = dir.Path();
    engine = std::make_unique<Engine>(config);
    Log::Open(dir.File("log.txt"), false);
    engine->RegisterScene("Game", 0, [this](SceneSetup& s) {
      s.Populate([this] {
        engine->CreateObject("GameControl")->AddComponent<GameControl>();
        engine->CreateObject("ResourceData")->AddComponent<ResourceData>();
        engine->CreateObject("ScoreManager")->AddComponent<ScoreManager>();
      });
    });
    ResourceData::_ResourceUpdated.Join(resourceUpdated);
  }
  void TearDown() override {
    engine.reset();
    Log::Close();
  }
  void Start() {
    engine->LoadScene("Game");
    for (int i = 0; i < 2; ++i) engine->RunFrame(1.0 / 60);
    sm = ScoreManager::instance;
    ASSERT_NE(sm, nullptr);
  }
  void StoreBalance(int value) {
    // Writes the file directly, past the ResourceData holder, so its memory doesn't learn of the
    // change until it reloads.
    test::WriteFileBytes(dir.File("sv-resource.dat"), nrbf::EncodeSaveAs(Resource{value}).Value());
  }
  int StoredBalance() { return test::DecodeFile<Resource>(dir.File("sv-resource.dat"))._darkMatter; }

  test::TempDir dir{"score"};
  std::unique_ptr<Engine> engine;
  ScoreManager* sm = nullptr;
  Counter resourceUpdated;
};

TEST_F(ScoreManagerTest, BonusAndFinalTotal) {
  Start();
  struct Case {
    int coins;
    float score;
    int bonus;
    int total;
  };
  // The bonus is coins times whole score divided by 250, rounded down: 7 x 100 = 700 gives 2, and
  // 7 + 2 = 9. The product is not cut to 32 bits before the division: 100000 x 3000000 / 250 is
  // 1200000000, where a product capped at kMax would give 8589934.
  const Case cases[] = {
      {7, 100.9f, 2, 9},
      {0, 1.0e6f, 0, 0},
      {2, 124.9f, 0, 2},  // 2 x 124 = 248, below 250
      {1, 250.0f, 1, 2},
      {100000, 3.0e6f, 1200000000, 1200100000},
      // A product past the int32 range saturates instead of wrapping into a negative bonus.
      {2000000000, 1.0e9f, kMax, kMax},
      {5, std::numeric_limits<float>::quiet_NaN(), 0, 5},
      {5, 1.0e20f, 42949672, 42949677},  // the whole score saturates at the int32 range
  };
  for (const Case& c : cases) {
    ScoreManager::_coins = c.coins;
    ScoreManager::_score = c.score;
    EXPECT_EQ(sm->GetBonusCoins(), c.bonus) << c.coins << " " << c.score;
    EXPECT_EQ(ScoreManager::GetFinalCoinTotal(), c.total) << c.coins << " " << c.score;
    EXPECT_EQ(sm->GetCoinsCollected(), c.coins);
  }
}

TEST_F(ScoreManagerTest, ScoreAndCoinsAccumulateAndAnnounceEachChange) {
  Start();
  Counter score, coins;
  ScoreManager::_ScoreChanged.Join(score);
  ScoreManager::_CoinChanged.Join(coins);
  // 1.5, 2.0 and 3.5 are exact as floats, so the comparison below can be for equality.
  ScoreManager::ApplyScore(1.5f);
  ScoreManager::ApplyScore(2.0f);
  ScoreManager::ApplyCoins(4);
  EXPECT_EQ(ScoreManager::_score, 3.5f);
  EXPECT_EQ(ScoreManager::_coins, 4);
  EXPECT_EQ(score.n, 2);
  EXPECT_EQ(coins.n, 1);
}

TEST_F(ScoreManagerTest, BankingReloadsTheBalanceAndHappensOncePerScene) {
  StoreBalance(100);
  Start();
  EXPECT_EQ(sm->_totalCoins, 100);
  // The stored balance changed since start-up (an unlock in another holder's path, say).
  StoreBalance(200);
  ScoreManager::_coins = 7;
  ScoreManager::_score = 100.9f;
  ScoreManager::SetFinalCoinTotal();
  // Banking 9 coins on the reloaded 200 gives 209. If this second call banked again the file would
  // hold 218, and without the reload it would hold 109.
  ScoreManager::SetFinalCoinTotal();
  EXPECT_EQ(StoredBalance(), 209);
  EXPECT_EQ(ResourceData::control.Value()->_darkMatter, 209);
  EXPECT_EQ(resourceUpdated.n, 1);
  EXPECT_NE(test::ReadFileText(dir.File("log.txt")).find("SetResourceValue: 209\nSetResourceValue: 209\n"),
            std::string::npos);
  // The next scene brings a fresh ScoreManager, which banks its own run.
  engine->LoadScene("Game");
  // Taken while the old ScoreManager still exists, as the scene changes in the next frames. The
  // Ref turns false when the object is destroyed; the plain pointer sm would just dangle.
  const Ref<ScoreManager> first = sm;
  for (int i = 0; i < 2; ++i) engine->RunFrame(1.0 / 60);
  ASSERT_FALSE(first);
  ASSERT_NE(ScoreManager::instance.Value(), nullptr);
  ScoreManager::_coins = 1;
  ScoreManager::_score = 0.0f;
  ScoreManager::SetFinalCoinTotal();
  // 209 + 1 coin, with no bonus at score 0.
  EXPECT_EQ(StoredBalance(), 210);
}

TEST_F(ScoreManagerTest, BankingSaturatesAtTheLargestBalance) {
  StoreBalance(kMax - 5);
  Start();
  // Five more than fits: the sum has to stop at kMax instead of wrapping to a negative balance.
  ScoreManager::_coins = 10;
  ScoreManager::SetFinalCoinTotal();
  EXPECT_EQ(StoredBalance(), kMax);
}

TEST_F(ScoreManagerTest, HighScoresPerGameType) {
  Start();
  EXPECT_EQ(ScoreManager::GetHighScoreLanes(), 0.0f);  // no stored keys read as 0
  EXPECT_EQ(ScoreManager::GetHighScoreInvaders(), 0.0f);
  GameControl* control = GameControl::_instance;
  struct Case {
    GameControl::GameType type;
    float score;
    float lanes;
    float invaders;
    float previous;
  };
  // A start value that no case expects, so the first case shows that 0 was really written.
  ScoreManager::_previousScore = -1.0f;
  // The cases build on each other. Previous holds the high score that was beaten, 40 when 55.5
  // comes in, and stays as it was if nothing is beaten; Menu and Tutorial runs store nothing even
  // at 900.
  const Case cases[] = {
      {GameControl::GameType::Highway, 40.0f, 40.0f, 0.0f, 0.0f},  // the first run with a positive score
      {GameControl::GameType::Highway, 40.0f, 40.0f, 0.0f, 0.0f},  // equal is not a new high score
      {GameControl::GameType::Highway, 10.0f, 40.0f, 0.0f, 0.0f},
      {GameControl::GameType::Highway, 55.5f, 55.5f, 0.0f, 40.0f},
      {GameControl::GameType::Invaders, 12.0f, 55.5f, 12.0f, 0.0f},
      {GameControl::GameType::Menu, 900.0f, 55.5f, 12.0f, 0.0f},
      {GameControl::GameType::Tutorial, 900.0f, 55.5f, 12.0f, 0.0f},
  };
  for (const Case& c : cases) {
    control->_gameType = c.type;
    ScoreManager::_score = c.score;
    ScoreManager::SetHighScore();
    EXPECT_EQ(ScoreManager::GetHighScoreLanes(), c.lanes) << c.score;
    EXPECT_EQ(ScoreManager::GetHighScoreInvaders(), c.invaders) << c.score;
    EXPECT_EQ(sm->_highScoreLanes, c.lanes);
    EXPECT_EQ(sm->_highScoreInvaders, c.invaders);
    EXPECT_EQ(ScoreManager::_previousScore, c.previous) << c.score;
  }
  // A new scene's ScoreManager reads the stored values before its first frame.
  engine->LoadScene("Game");
  for (int i = 0; i < 2; ++i) engine->RunFrame(1.0 / 60);
  EXPECT_EQ(ScoreManager::instance.Value()->_highScoreLanes, 55.5f);
  EXPECT_EQ(ScoreManager::instance.Value()->_highScoreInvaders, 12.0f);
}

}  // namespace
