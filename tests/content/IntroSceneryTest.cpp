/*
 * Runs the title scenery for 420 frames, then compares each drifting object's local position with
 * its start and with its own box.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/IntroScenery.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

using namespace starvane;
using namespace starvane::content;

namespace {

TEST(IntroSceneryTest, RocksStreamPastAndShipsCrossTheTitleWithoutLeavingTheirBox) {
  Engine engine;
  engine.CreateObject("Camera")->AddComponent<Camera>();
  GameObject* scenery = BuildIntroScenery();
  std::vector<IntroDrift*> drifts;
  scenery->GetComponentsInChildren<IntroDrift>(drifts);
  ASSERT_GE(drifts.size(), 8u) << "a field of rocks and a few ships";
  std::vector<glm::vec3> start;
  for (IntroDrift* d : drifts) start.push_back(d->GetTransform().LocalPosition());
  for (int i = 0; i < 420; ++i) engine.RunFrame(1.0 / 60);  // seven seconds: the fast ones wrap round
  int moved = 0;
  for (std::size_t i = 0; i < drifts.size(); ++i) {
    const glm::vec3 p = drifts[i]->GetTransform().LocalPosition();
    // An object that had wrapped to within half a unit of its start would not be counted, and the
    // equality at the end would fail.
    moved += glm::distance(p, start[i]) > 0.5f ? 1 : 0;
    for (int a = 0; a < 3; ++a) {
      // Positions are read after the last frame only, with a thousandth of a unit of slack for
      // rounding.
      EXPECT_GE(p[a], drifts[i]->boxMin[a] - 1e-3f);
      EXPECT_LE(p[a], drifts[i]->boxMax[a] + 1e-3f);
    }
  }
  EXPECT_EQ(moved, static_cast<int>(drifts.size()));
}

}  // namespace
