// The daily run: the date alone decides its seed and level, the same on every machine.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "progress/DailyRun.h"

namespace starvane {
namespace {

TEST(DailyRunTest, FixedDatesGiveFixedSeedsAndLevels) {
  struct Case {
    const char* date;
    std::uint64_t seed;
    int level;
  };
  // Pinned: a change here changes every player's daily run of these days.
  for (const Case& c : {Case{"2027-01-15", 1775698800808457870ull, 11}, Case{"2027-01-16", 1649173610272068926ull, 5},
                        Case{"2026-12-31", 4051704321456063754ull, 4}, Case{"2028-02-29", 7966023854805117263ull, 9}}) {
    // DailyRun::For gives an optional-like result. The ASSERT stops the test on a refused date,
    // because the lines below dereference it.
    const auto run = DailyRun::For(c.date);
    ASSERT_TRUE(run) << c.date;
    EXPECT_EQ(run->date, c.date);
    EXPECT_EQ(run->seed, c.seed) << c.date;
    EXPECT_EQ(run->level, c.level) << c.date;
  }
}

TEST(DailyRunTest, DaysDifferAndLevelsStayInTheirRange) {
  std::set<std::uint64_t> seeds;
  std::set<int> levels;
  std::string day = "2027-01-01";
  // Walks 366 days from 2027-01-01. The last day checked is 2028-01-01, and the step after it
  // leaves day at 2028-01-02, which the final check uses to prove that AddDays neither skipped nor
  // repeated a day.
  for (int i = 0; i < 366; ++i, day = DailyRun::AddDays(day, 1)) {
    const auto run = DailyRun::For(day);
    ASSERT_TRUE(run) << day;
    seeds.insert(run->seed);
    levels.insert(run->level);
    EXPECT_GE(run->level, DailyRun::kFirstLevel);
    // The range is half open: kFirstLevel + kLevelCount is the first number that is no longer a
    // level.
    EXPECT_LT(run->level, DailyRun::kFirstLevel + DailyRun::kLevelCount);
  }
  EXPECT_EQ(seeds.size(), 366u) << "every day its own run";
  EXPECT_EQ(levels.size(), static_cast<std::size_t>(DailyRun::kLevelCount)) << "every level comes round";
  EXPECT_EQ(day, "2028-01-02") << "2027 has 365 days";
}

TEST(DailyRunTest, OnlyRealCalendarDaysAreRuns) {
  // The texts cover missing zero padding, days and months out of range, February 29 in a common
  // year, years on both sides of the accepted span, a trailing blank, wrong separators and
  // non-digits.
  for (const char* bad : {"", "2027-1-15", "2027-01-32", "2027-02-29", "2027-13-01", "1999-12-31", "3000-01-01",
                          "2027-01-15 ", "2027/01/15", "20x7-01-15", "+027-01-15", "2027-00-10"})
    EXPECT_FALSE(DailyRun::For(bad)) << '"' << bad << '"';
  EXPECT_TRUE(DailyRun::For("2028-02-29"));
  EXPECT_EQ(DailyRun::AddDays("2028-02-28", 1), "2028-02-29");
  EXPECT_EQ(DailyRun::AddDays("2027-03-01", -1), "2027-02-28");
  EXPECT_EQ(DailyRun::AddDays("2026-12-31", 1), "2027-01-01");
  EXPECT_EQ(DailyRun::AddDays("not a date", 1), "");
  // Today's date must come in the same form that For accepts.
  EXPECT_TRUE(DailyRun::For(DailyRun::TodayUtc()));
}

}  // namespace
}  // namespace starvane
