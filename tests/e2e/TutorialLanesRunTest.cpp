// The lanes tutorial under a long burst of fire presses: its shots come from the pool and go back
// to it, so neither the objects nor the memory they hold grow with the presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "e2e/LaneRun.h"
#include "platform/core/Memory.h"
#include "platform/input/Input.h"
#include "ships/ShootObject.h"

using namespace starvane;

namespace {

std::size_t Shots(Engine& engine) {
  std::vector<ShootObject*> all;
  engine.FindObjectsOfType(all, /*includeInactive=*/true);
  return all.size();
}

TEST(TutorialLanesRunTest, ShotsAreRecycledSoThousandsOfPressesHoldNoMoreObjects) {
  starvane::testing::LaneRun run("Tutorial-Lanes", 1, 3, /*bot=*/false);
  const auto press = [&](int times) {
    std::size_t most = 0;
    for (int i = 0; i < times; ++i) {
      ScriptedInput::TapKey(Key::Space);
      run.Run(2.0 / 60);
      most = std::max(most, Shots(run.engine()));
    }
    return most;
  };
  run.Run(3);
  const std::size_t warm = press(500);
  ASSERT_GT(warm, 0u) << "the presses fire";
  const std::size_t reserved = FreeListAllocator::ReservedBytes();
  const std::size_t later = press(3000);
  // The shots a second of fire keeps in flight, however long the fire goes on.
  EXPECT_LE(later, std::max<std::size_t>(warm, 64)) << warm << " shots after 500 presses";
  // Waves may need a few more objects at once; a shot kept per press would take megabytes.
  EXPECT_LT(FreeListAllocator::ReservedBytes(), reserved + (256u << 10));
}

}  // namespace
