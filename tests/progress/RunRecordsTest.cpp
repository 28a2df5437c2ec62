// The records file and the ghost file: what they keep, what they refuse as damage, and that a kill
// in the middle of a write never loses the records.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "progress/GhostTrack.h"
#include "progress/ProgressTestUtil.h"
#include "progress/RunRecords.h"

namespace starvane {
namespace {

using Mode = RunRecords::Mode;

// The score is ten times the value, so the daily test can expect 2500 for a distance of 250.
RunRecords::Entry Flown(Mode mode, float value, const std::string& date = "2027-01-15", bool daily = false) {
  return {mode, value, value * 10, 3, "Wraith", date, daily};
}

TEST(RunRecordsTest, KeepsTheTenBestOfEachModeBestFirstAcrossARestart) {
  test::TempDir dir{"records"};
  const std::string path = dir.File(RunRecords::kFileName);
  {
    RunRecords r;
    // Load reports false for a missing file but still takes the path: the Adds below write there
    // without any separate save call.
    EXPECT_FALSE(r.Load(path)) << "no file yet";
    // 7 and 15 share no factor, so (i * 7) % 15 gives each of 1 to 14 once, in mixed order: 7, 14,
    // 6, 13 and so on. The values are 100 to 1400, and the ten best are 500 to 1400.
    for (int i = 1; i <= 14; ++i) r.Add(Flown(Mode::Highway, static_cast<float>((i * 7) % 15) * 100));
    // Add returns the place reached, counted from 1, or 0 if the entry isn't kept. Modes are
    // ranked apart, so this first Invaders entry is at once the best of its list.
    EXPECT_EQ(r.Add(Flown(Mode::Invaders, 3300)), 1);
    EXPECT_EQ(r.Add(Flown(Mode::Highway, 1)), 0) << "below the ten best";
    EXPECT_EQ(r.Add(Flown(Mode::Highway, 1450)), 1);
  }
  RunRecords again;
  ASSERT_TRUE(again.Load(path));
  const auto& top = again.Top(Mode::Highway);
  ASSERT_EQ(top.size(), RunRecords::kKept);
  EXPECT_FLOAT_EQ(top.front().value, 1450);
  for (std::size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i - 1].value, top[i].value);
  EXPECT_EQ(top.front().ship, "Wraith");
  EXPECT_EQ(top.front().level, 3);
  EXPECT_EQ(top.front().date, "2027-01-15");
  ASSERT_EQ(again.Top(Mode::Invaders).size(), 1u);
  EXPECT_FLOAT_EQ(again.Top(Mode::Invaders)[0].value, 3300);
}

TEST(RunRecordsTest, DailyBestsGiveTheStreakWhichHoldsUntilTheDayIsOver) {
  RunRecords r;
  for (const char* day : {"2027-01-10", "2027-01-12", "2027-01-13", "2027-01-14"})
    r.Add(Flown(Mode::Highway, 100, day, true));
  // A second daily run on the same day replaces the day's best when it is better, and adds no day
  // to the streak.
  r.Add(Flown(Mode::Highway, 250, "2027-01-14", true));
  r.Add(Flown(Mode::Highway, 900, "2027-01-15", false));  // an ordinary run keeps no streak
  ASSERT_TRUE(r.DayBest("2027-01-14"));
  EXPECT_FLOAT_EQ(r.DayBest("2027-01-14")->distance, 250);
  EXPECT_FLOAT_EQ(r.DayBest("2027-01-14")->score, 2500);
  EXPECT_FALSE(r.DayBest("2027-01-15"));
  // Counts back from the 14th over the 13th and 12th and stops at the missing 11th, which gives 3.
  EXPECT_EQ(r.Streak("2027-01-14"), 3);
  EXPECT_EQ(r.Streak("2027-01-15"), 3) << "today's run may still come";
  // The 15th has passed without a daily run, the ordinary one not counting, so the streak is
  // broken.
  EXPECT_EQ(r.Streak("2027-01-16"), 0);
  EXPECT_EQ(r.Streak("2027-01-11"), 1);
}

TEST(RunRecordsTest, DamageThatStillParsesIsRefusedAndTheLastGoodCopyLoads) {
  RunRecords r;
  r.Add(Flown(Mode::Highway, 1234));
  r.Add(Flown(Mode::Invaders, 55));
  const std::string good = r.Encode();
  ASSERT_TRUE(RunRecords::Decode(good));
  std::string flipped = good;
  flipped[flipped.find("Wraith")] = 'X';  // a bit flip inside a name still reads as a name
  EXPECT_FALSE(RunRecords::Decode(flipped));
  std::string bigger = good;
  // 9234 is as believable a number as 1234, so only the checksum can tell the change.
  bigger.replace(bigger.find("1234"), 4, "9234");
  EXPECT_FALSE(RunRecords::Decode(bigger));
  for (const char* value : {"nan", "inf", "-5", "1e30"}) {
    // A well-formed file (its checksum fits) with a number out of range is damage as well.
    RunRecords odd;
    odd.Add(Flown(Mode::Highway, 7));
    std::string text = odd.Encode();
    // Cuts off the checksum line so that a fitting one can be made for the altered text. The
    // refusal then comes from the number itself and not from the checksum.
    text = text.substr(0, text.rfind("crc\t"));
    // The tabs on both sides make the search hit the whole field 7 and not the score of 70.
    text.replace(text.find("\t7\t"), 3, std::string("\t") + value + "\t");
    char crc[32];
    // Must keep to the form Encode writes, a checksum over all the text before this line.
    // Otherwise Decode would refuse the text for its checksum and the range check would go
    // untested.
    std::snprintf(crc, sizeof crc, "crc\t%08x\n",
                  Crc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    EXPECT_FALSE(RunRecords::Decode(text + crc)) << value;
  }

  test::TempDir dir{"records-damage"};
  const std::string path = dir.File(RunRecords::kFileName);
  {
    RunRecords saved;
    // Loading first gives the object its path, so that the Add below reaches the disk.
    saved.Load(path);
    saved.Add(Flown(Mode::Highway, 1234));
  }
  // Damages the main file only. The copy beside it must already hold the entry after a single Add.
  test::WriteFileBytes(path, std::vector<std::uint8_t>(flipped.begin(), flipped.end()));
  RunRecords loaded;
  ASSERT_TRUE(loaded.Load(path));
  ASSERT_EQ(loaded.Top(Mode::Highway).size(), 1u);
  EXPECT_EQ(loaded.Top(Mode::Highway)[0].ship, "Wraith") << "the copy, not the damage";
  EXPECT_TRUE(RunRecords::Decode(test::ReadFileText(path))) << "the main file is written again from the copy";
}

TEST(RunRecordsTest, KillingTheGameWhileItWritesRecordsNeverLosesThem) {
  test::TempDir dir{"records-kill"};
  const std::string path = dir.File(RunRecords::kFileName);
  // The fixed seed repeats the same delays in every run, though where a kill lands still depends
  // on the machine.
  std::mt19937 rng(20270102);
  // A durable write takes milliseconds: the kills land before, inside and after them.
  std::uniform_int_distribution<int> delayUs(500, 40000);
  float best = 0;
  int advanced = 0;
  for (int kill = 0; kill < 30; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RunRecords r;
      r.Load(path);
      float v = r.Top(Mode::Highway).empty() ? 0 : r.Top(Mode::Highway).front().value;
      // The child goes on from the best value on disk and raises it by 1 with each Add, so the top
      // value grows with every finished write. The loop has no end: the child must not return into
      // the test framework, and SIGKILL stops it without any clean-up.
      for (;;) r.Add(Flown(Mode::Highway, v += 1));
    }
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone; before that it could still be writing the files read
    // below.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    RunRecords r;
    const bool any = std::filesystem::exists(path) || std::filesystem::exists(path + ".bak");
    // Loading must succeed exactly when the main file or its copy exists. A kill before the first
    // write may leave neither, and that is no loss.
    ASSERT_EQ(r.Load(path), any) << "kill " << kill;
    const float now = r.Top(Mode::Highway).empty() ? 0 : r.Top(Mode::Highway).front().value;
    // The write under way may be lost, but nothing seen after an earlier kill. An equal value is
    // therefore allowed.
    ASSERT_GE(now, best) << "kill " << kill << ": a record went missing";
    if (now > best) ++advanced;
    best = now;
  }
  // At least 8 of the 30 children must have saved something new; if they all died too early, the
  // checks above would prove little.
  EXPECT_GT(advanced, 7) << "the kills landed among the writes";
}

TEST(GhostTrackTest, AGhostReadsBackAndFollowsItsSamples) {
  GhostTrack t;
  t.level = 4;
  t.ship = "Corsair";
  t.value = 512;
  // Two seconds of flight at 60 samples a second, with z growing by 0.2 from sample to sample.
  for (int i = 0; i < 120; ++i)
    t.samples.push_back(
        {static_cast<float>(i) / 60, std::sin(static_cast<float>(i) * 0.1f), static_cast<float>(i) * 0.2f});
  std::string why;
  const auto back = GhostTrack::Decode(t.Encode(), &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->level, 4);
  EXPECT_EQ(back->ship, "Corsair");
  EXPECT_FLOAT_EQ(back->value, 512);
  ASSERT_EQ(back->samples.size(), t.samples.size());
  // At gets the same cursor on every call, and the loop asks in rising time order.
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < t.samples.size(); ++i) {
    const GhostTrack::Sample s = back->At(t.samples[i].time, cursor);
    EXPECT_FLOAT_EQ(s.x, t.samples[i].x) << i;
    EXPECT_FLOAT_EQ(s.z, t.samples[i].z) << i;
  }
  // Goes back to the start with the cursor left at the end, so At must cope with time running
  // backwards. Halfway between sample 0 (z = 0) and sample 1 (z = 0.2), z is 0.1.
  const GhostTrack::Sample mid = back->At(0.5f / 60, cursor);
  EXPECT_NEAR(mid.z, 0.1f, 1e-5f) << "between two samples";
  // The last sample lies at 119/60, just under 2 seconds. Time 100 is far beyond it, and the ghost
  // stays at its last place.
  EXPECT_FLOAT_EQ(back->At(100, cursor).z, t.samples.back().z) << "the last one after the end";
}

TEST(GhostTrackTest, DamagedOrForeignFilesAreRefusedWithAReason) {
  GhostTrack t;
  t.samples = {{0, 0, 0}, {1, 1, 1}};
  const std::vector<std::uint8_t> good = t.Encode();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"a records file", {'s', 't', 'a', 'r', 'v', 'a', 'n', 'e', '-', 'r', 'e', 'c', 'o', 'r', 'd', 's'}});
  auto flipped = good;
  // Changes a single bit in the middle byte and leaves the length as it was.
  flipped[flipped.size() / 2] ^= 0x10;
  cases.push_back({"a flipped bit", flipped});
  auto cut = good;
  cut.resize(cut.size() - 9);
  cases.push_back({"cut short", cut});
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(GhostTrack::Decode(c.bytes, &why)) << c.what;
    // A refusal must always say why, for the empty file too.
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace
}  // namespace starvane
