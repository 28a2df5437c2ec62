// An unlock writes two files (the key, then the balance). The game is killed at random moments
// while it unlocks item after item; after every kill the next start must find dark matter and
// items in step: the balance plus the prices of the unlocked items is what the player started with.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/core/Engine.h"
#include "progress/ObjectData.h"
#include "progress/ProgressTestUtil.h"
#include "progress/ResourceData.h"
#include "progress/UnlockJournal.h"
#include "progress/UnlockManager.h"
#include "progress/Unlockable.h"

using namespace starvane;

namespace {

constexpr int kItems = 600;
constexpr int kStartBalance = 1000000;

// Prices run 1, 2, 3, 1 and so on, so all 600 items together cost 1200. That is far below the
// starting balance, which means no unlock is refused for want of dark matter.
int Cost(int i) { return 1 + i % 3; }

// A program start: the holders, and the unlock manager with every item.
std::unique_ptr<Engine> Boot(const std::string& dir) {
  EngineConfig config;
  config.dataDir = dir;
  auto engine = std::make_unique<Engine>(config);
  Engine* e = engine.get();
  engine->RegisterScene("Boot", 0, [e](SceneSetup& s) {
    s.Populate([e] {
      e->CreateObject("ResourceData")->AddComponent<ResourceData>();
      e->CreateObject("ObjectData")->AddComponent<ObjectData>();
      UnlockManager* um = e->CreateObject("UnlockManager")->AddComponent<UnlockManager>();
      for (int i = 0; i < kItems; ++i) {
        Unlockable* u = e->CreateObject("Item")->AddComponent<Unlockable>();
        u->_unlockKey = "item-" + std::to_string(i);
        u->_cost = Cost(i);
        u->_unlockType = Unlockable::UnlockType::Ship;
        um->_unlockables.emplace_back(u);
      }
    });
  });
  engine->LoadScene("Boot");
  engine->RunFrame(1.0 / 60);
  engine->RunFrame(1.0 / 60);
  return engine;
}

// Runs in the forked child and must not return, or the child would carry on with the parent's test
// loop. It ends by the parent's SIGKILL, by the 20 second alarm if that kill does not come, or
// with code 3 if the pipe write fails.
[[noreturn]] void UnlockForever(const std::string& dir, int ready) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::alarm(20);
  auto engine = Boot(dir);
  const char byte = 1;
  // Sent after the boot, so that the parent's random delay runs from the start of the unlocks and
  // is not spent on start-up.
  if (::write(ready, &byte, 1) != 1) ::_exit(3);
  UnlockManager* um = UnlockManager::instance;
  for (const Ref<Unlockable>& item : um->_unlockables)
    if (!item->_unlocked) um->UnlockObject(item->GetGameObject());
  for (;;) ::pause();
}

TEST(UnlockCrashSafetyTest, AKillBetweenTheKeyAndTheChargeNeitherGivesAnItemNorTakesDarkMatter) {
  test::TempDir dir{"unlock-crash"};
  {
    auto first = Boot(dir.Path());
    ResourceData::control.Value()->SetResourceValue(kStartBalance);
  }
  std::mt19937 rng(20261225);
  std::uniform_int_distribution<int> delayUs(0, 25000);
  constexpr int kKills = 150;
  int unlocked = 0, interrupted = 0;
  for (int kill = 0; kill < kKills && unlocked < kItems; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      UnlockForever(dir.Path(), ready[1]);
    }
    ::close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    char byte = 0;
    // If the child dies before sending the byte, its end of the pipe closes, the read returns 0
    // and the kill follows without a delay.
    if (::poll(&p, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1) ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped it can no longer write, so the files stay still while they are
    // examined.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);

    // A journal left on disk marks a kill inside an unlock. It has to be looked for before the
    // boot below, which completes the unlock and removes it.
    if (std::filesystem::exists(dir.File(UnlockJournal::kFilename))) ++interrupted;
    // The next start, then the two files compared.
    auto engine = Boot(dir.Path());
    const int balance = ResourceData::control.Value()->GetResourceValue();
    int spent = 0, count = 0;
    for (const Ref<Unlockable>& item : UnlockManager::instance.Value()->_unlockables)
      if (item->_unlocked) {
        spent += item->_cost;
        ++count;
      }
    // With items 0, 1 and 2 unlocked, spent is 6 and the balance must be 999994. A key saved
    // without its charge makes the sum too large, a charge without its key makes it too small.
    ASSERT_EQ(balance + spent, kStartBalance) << "kill " << kill << ": " << count << " items, balance " << balance;
    ASSERT_GE(count, unlocked) << "kill " << kill << ": an unlock was lost";
    unlocked = count;
  }
  EXPECT_GT(unlocked, 40) << "the kills must land among the unlocks";
  EXPECT_GT(interrupted, 0) << "some kills must land inside an unlock";
  std::printf("[ figures  ] %d items unlocked across the kills, %d kills inside an unlock\n", unlocked, interrupted);
}

}  // namespace
