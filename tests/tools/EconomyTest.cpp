// The economy model: a fresh player climbs one level at a time, plays the highest level it wins at
// least half of the time, and buys the cheapest item it can afford.
#include <gtest/gtest.h>

#include "tools/Economy.h"

using namespace starvane;

namespace {

// `n` measured runs of one outcome at a level.
EconomyLevel Measured(int runs, int wins, double minutes, int darkMatter) {
  EconomyLevel l;
  for (int i = 0; i < runs; ++i) l.Add(i < wins, minutes, darkMatter);
  return l;
}

TEST(EconomyTest, PlayersClimbToTheHighestLevelTheyWinHalfTheTimeAndBuyTheCheapestFirst) {
  EconomyTable t;
  t.ships = {"Starter", "Bought"};
  // The starter wins levels 1 and 2 always and level 3 too rarely to play it: its riches stay out
  // of reach. The bought ship is no better.
  t.levels = {{Measured(4, 4, 2, 100), Measured(4, 4, 3, 400), Measured(10, 4, 1, 1'000'000)},
              {Measured(4, 4, 2, 100), Measured(4, 4, 3, 400), Measured(10, 4, 1, 1'000'000)}};
  const EconomyPlan plan = PlanEconomy(t, {0}, {{"Gun", 800, -1}, {"Ship", 300, 1}}, 5, 1);
  ASSERT_EQ(plan.items.size(), 2u);
  // Run 1 at level 1 (100), run 2 at level 2 (500): the ship. Runs 3 and 4 at level 2 (600, 1000):
  // the gun.
  EXPECT_EQ(plan.items[0].name, "Ship");
  EXPECT_DOUBLE_EQ(plan.items[0].runs, 2);
  EXPECT_DOUBLE_EQ(plan.items[0].minutes, 5);
  EXPECT_EQ(plan.items[1].name, "Gun");
  EXPECT_DOUBLE_EQ(plan.items[1].runs, 4);
  EXPECT_DOUBLE_EQ(plan.items[1].minutes, 11);
  EXPECT_EQ(plan.first.name, "Ship");
  EXPECT_DOUBLE_EQ(plan.everything.runs, 4);
  EXPECT_EQ(plan.everything.cost, 1100);
  EXPECT_DOUBLE_EQ(plan.everything.share, 1);
}

TEST(EconomyTest, APlayerWhoCannotAffordEverythingWithinTheLimitIsNotCountedAsDone) {
  EconomyTable t;
  t.ships = {"Starter"};
  t.levels = {{Measured(2, 0, 1, 1)}};  // never won: one dark matter a run
  const EconomyPlan plan = PlanEconomy(t, {0}, {{"Gun", 3, -1}, {"Dear", 1000, -1}}, 3, 1, /*maxRuns=*/50);
  EXPECT_DOUBLE_EQ(plan.items[0].runs, 3) << "the losses' figures count";
  EXPECT_DOUBLE_EQ(plan.items[1].share, 0);
  EXPECT_DOUBLE_EQ(plan.everything.share, 0);
}

}  // namespace
