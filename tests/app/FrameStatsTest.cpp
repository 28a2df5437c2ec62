/*
 * Feeds frame times in by hand and checks the printed figures.
 */
#include <gtest/gtest.h>

#include "app/FrameStats.h"

using namespace starvane;

TEST(FrameStatsTest, WarmUpIsLeftOutAndPercentilesUseNearestRank) {
  FrameStats stats;
  EXPECT_EQ(stats.JsonFields(), "\"fps\": 0, \"frame_ms_p50\": 0, \"frame_ms_p99\": 0, \"frame_ms_worst\": 0");
  stats.Add(0.5, 0.1);  // the load
  double t = FrameStats::kWarmUp;
  for (int i = 0; i < 98; ++i, t += 0.01) stats.Add(0.01, t);
  stats.Add(0.02, t);
  stats.Add(0.1, t + 0.02);
  // The 100 frames take 0.98 + 0.02 + 0.1 = 1.1 s, hence 90.91 fps; the 99th in order is 20 ms.
  EXPECT_EQ(stats.Count(), 100u);
  EXPECT_EQ(stats.JsonFields(),
            "\"fps\": 90.91, \"frame_ms_p50\": 10.00, \"frame_ms_p99\": 20.00, \"frame_ms_worst\": 100.00");
}
