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
#include "platform/services/Checksums.h"
#include "progress/HighwayLevelData.h"
#include "progress/LoadoutData.h"
#include "progress/ProgressTestUtil.h"
#include "progress/ResourceData.h"

using namespace starvane;

namespace {

constexpr int kLoadouts = 8;
constexpr std::size_t kLoadoutText = 2000;  // makes the loadout file about 16 KB, several pages

// The letter changes with each generation, so text from two neighbouring saves can't be confused:
// generation 1 gives 'b', 2 gives 'c', and 27 is back at 'b'.
std::string LoadoutText(int generation) { return std::string(kLoadoutText, static_cast<char>('a' + generation % 26)); }

// The child: the game's start-up, then changes through the holders' own operations, without end.
[[noreturn]] void SaveForever(const std::string& dir, int ready) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::alarm(20);  // never outlive a parent that stopped killing
  EngineConfig config;
  config.dataDir = dir;
  Engine engine(config);
  engine.RegisterScene("Boot", 0, [&](SceneSetup& s) {
    s.Populate([&] {
      engine.CreateObject("ResourceData")->AddComponent<ResourceData>();
      engine.CreateObject("HighwayLevelData")->AddComponent<HighwayLevelData>();
      engine.CreateObject("LoadoutData")->AddComponent<LoadoutData>();
    });
  });
  engine.LoadScene("Boot");
  engine.RunFrame(1.0 / 60);
  engine.RunFrame(1.0 / 60);
  ResourceData* resources = ResourceData::control;
  HighwayLevelData* levels = HighwayLevelData::control;
  LoadoutData* loadouts = LoadoutData::control;
  const char byte = 1;
  // The byte tells the parent that start-up is over. Exit code 3 ends the child without a signal,
  // which the parent reports as a child that stopped by itself.
  if (::write(ready, &byte, 1) != 1) ::_exit(3);
  for (;;) {
    resources->SetResourceValue(resources->GetResourceValue() + 1);
    levels->Load();
    // Each record can be worked out from its position, so the parent needs no list of what was
    // written: with two records stored, the third is level 3 with score 1.5.
    const int n = static_cast<int>(levels->levelInfo.items.size());
    levels->AddToLevels(n + 1, static_cast<float>(n + 1) * 0.5f);
    loadouts->Load();
    const auto& items = loadouts->_shipLoadoutObjects.items;
    // "ship-" is five characters long, so "ship-12" gives 12 and the next generation is 13. It has
    // to be read before Clear(), because items refers to the list itself.
    const int generation = items.empty() ? 1 : std::stoi(items[0]->_shipName->substr(5)) + 1;
    loadouts->_shipLoadoutObjects.Clear();
    for (int i = 0; i < kLoadouts; ++i)
      loadouts->_shipLoadoutObjects.Add(ShipLoadout{"ship-" + std::to_string(generation), LoadoutText(generation),
                                                    LoadoutText(generation), std::to_string(i)});
    loadouts->Save();
  }
}

// Balance starts at -1 rather than 0 because 0 is a real balance, the one a first start writes.
struct Seen {
  int balance = -1;  // -1: no file yet
  int levels = 0;
  int generation = 0;
};

// A kill between the checksums and the file they describe must not make a good file read as damaged.
void CheckChecksums(const std::string& file, int kill) {
  const Checksums sums = Checksums::Of(file);
  if (!sums.Known()) {
    ASSERT_TRUE(sums.Problem().empty()) << "kill " << kill << ": " << file << ": " << sums.Problem();
    return;
  }
  ASSERT_EQ(sums.Check(test::ReadFileBytes(file)), Checksums::Verdict::Good)
      << "kill " << kill << ": " << file << " does not match its checksums";
}

// Every file must decode to one complete state of the child's sequence, no older than the last seen.
void CheckFiles(const test::TempDir& dir, Seen& seen, int kill) {
  for (const char* name : {"sv-resource.dat", "sv-hwlevel.dat", "sv-loadout.dat"})
    if (std::filesystem::exists(dir.File(name))) CheckChecksums(dir.File(name), kill);
  if (::testing::Test::HasFatalFailure()) return;
  const std::string res = dir.File("sv-resource.dat");
  if (std::filesystem::exists(res)) {
    const auto r = nrbf::DecodeSaveAs<Resource>(test::ReadFileBytes(res));
    ASSERT_TRUE(r.Ok()) << "kill " << kill << ": torn resource file: " << r.GetError().message;
    ASSERT_GE(r->_darkMatter, seen.balance) << "kill " << kill << ": the balance went back";
    seen.balance = r->_darkMatter;
  } else {
    ASSERT_EQ(seen.balance, -1) << "kill " << kill << ": the resource file vanished";
  }
  const std::string hw = dir.File("sv-hwlevel.dat");
  if (std::filesystem::exists(hw)) {
    const auto h = nrbf::DecodeSaveAs<HighwayLevels>(test::ReadFileBytes(hw));
    ASSERT_TRUE(h.Ok()) << "kill " << kill << ": torn level file: " << h.GetError().message;
    ASSERT_TRUE(h->levels.has_value());
    const auto& items = h->levels->items;
    ASSERT_GE(static_cast<int>(items.size()), seen.levels) << "kill " << kill << ": levels lost";
    for (std::size_t i = 0; i < items.size(); ++i) {
      const int level = static_cast<int>(i) + 1;
      ASSERT_TRUE(items[i] && *items[i] == (HighwayLevel{level, static_cast<float>(level) * 0.5f}))
          << "kill " << kill << ": level record " << i;
    }
    seen.levels = static_cast<int>(items.size());
  }
  const std::string lo = dir.File("sv-loadout.dat");
  if (std::filesystem::exists(lo)) {
    const auto l = nrbf::DecodeSaveAs<SaveList<ShipLoadout>>(test::ReadFileBytes(lo));
    ASSERT_TRUE(l.Ok()) << "kill " << kill << ": torn loadout file: " << l.GetError().message;
    if (l->items.empty()) {
      ASSERT_EQ(seen.generation, 0) << "kill " << kill << ": loadouts lost";
      return;
    }
    ASSERT_EQ(l->items.size(), static_cast<std::size_t>(kLoadouts));
    const int generation = std::stoi(l->items[0]->_shipName->substr(5));
    ASSERT_GE(generation, seen.generation) << "kill " << kill;
    for (int i = 0; i < kLoadouts; ++i) {
      const ShipLoadout& s = *l->items[static_cast<std::size_t>(i)];
      ASSERT_EQ(s, (ShipLoadout{"ship-" + std::to_string(generation), LoadoutText(generation), LoadoutText(generation),
                                std::to_string(i)}))
          << "kill " << kill << ": mixed loadout file";
    }
    seen.generation = generation;
  }
}

TEST(SaveCrashSafetyTest, KillingTheGameWhileItSavesLeavesEveryFileOldOrNew) {
#if defined(__SANITIZE_ADDRESS__)
  // The kill times are tuned to a Release build's start-up; the sanitizers' slower one misses them.
  GTEST_SKIP() << "timing tuned to a Release build";
#endif
  test::TempDir dir{"crash"};
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  std::uniform_int_distribution<int> startUs(0, 2000);
  Seen seen;
  constexpr int kKills = 220;
  int advanced = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SaveForever(dir.Path(), ready[1]);
    }
    ::close(ready[1]);
    if (kill % 8 == 0) {
      // Now and then during start-up, which writes or reads every file.
      ::usleep(static_cast<useconds_t>(startUs(rng)));
    } else {
      // Otherwise among the saves, however long start-up took on a loaded machine.
      pollfd p{ready[0], POLLIN, 0};
      char byte = 0;
      if (::poll(&p, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1) ::usleep(static_cast<useconds_t>(delayUs(rng)));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);  // only now: a child writing into a closed pipe would die of SIGPIPE instead
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself: " << status;
    const int before = seen.balance;
    CheckFiles(dir, seen, kill);
    if (HasFatalFailure()) return;
    if (seen.balance > before) ++advanced;
  }
  // The kills must have landed among the saves, not only before the first one. A loaded machine
  // saves less between two kills, so the bound leaves room for it.
  EXPECT_GT(seen.balance, kKills / 8);
  EXPECT_GT(advanced, kKills / 8);
  std::size_t temporaries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    if (e.path().filename().string().find(".tmp") != std::string::npos) ++temporaries;
  std::printf(
      "[ figures  ] %d kills, %d completed balance saves, %d level records, loadout generation %d, "
      "%d runs that advanced, %zu temporaries left by interrupted writes\n",
      kKills, seen.balance, seen.levels, seen.generation, advanced, temporaries);
}

}  // namespace
