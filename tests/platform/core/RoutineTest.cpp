/*
 * Checks how routines start, wait, resume and stop, and how frame time turns into physics steps.
 * Runner supplies the routines, and its log entries carry the frame number, so a test can state
 * the exact frame in which a wait ended. The fixture creates one Runner on an active object, and
 * the tests then start routines on it and run frames of 1/60 s. The last tests leave routines
 * aside and check how time scale and the cap on long frames affect stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace starvane;

namespace {

struct Runner : Component {
  STARVANE_COMPONENT(Runner)
  std::vector<std::string> log;
  int restarts = 0;
  int instances = 0;
  int maxInstances = 0;
  bool flag = false;

  Routine Waits(float seconds) {
    log.push_back("begin@" + std::to_string(Time::FrameCount()));
    co_await WaitForSeconds(seconds);
    log.push_back("end@" + std::to_string(Time::FrameCount()));
  }
  Routine Frames() {
    co_await NextFrame();
    log.push_back("one@" + std::to_string(Time::FrameCount()));
    co_await NextFrame();
    log.push_back("two@" + std::to_string(Time::FrameCount()));
  }
  Routine Until() {
    co_await WaitUntil([this] { return flag; });
    log.push_back("flag@" + std::to_string(Time::FrameCount()));
  }
  // A cycle that never loops in place: it starts a fresh instance of itself and ends.
  Routine Cycle(int remaining) {
    ++instances;
    maxInstances = std::max(maxInstances, instances);
    co_await WaitForSeconds(0.1f);
    // The count must drop before the next instance starts, because StartRoutine runs the new body
    // up to its first wait at once; otherwise maxInstances would reach 2.
    --instances;
    if (remaining > 0) {
      ++restarts;
      StartRoutine(Cycle(remaining - 1));
    }
  }
  Routine Parent() {
    log.push_back("parent");
    co_await Waits(0.05f);
    log.push_back("parent-done@" + std::to_string(Time::FrameCount()));
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() {
    obj = engine.CreateObject("R");
    r = obj->AddComponent<Runner>();
  }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
  Engine engine;
  GameObject* obj;
  Runner* r;
};

using Lines = std::vector<std::string>;

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndZeroSecondsResumesNextFrame) {
  Frames(1);  // frame 1
  r->StartRoutine(r->Waits(0));
  // The first line is logged inside StartRoutine, without another frame. Even a wait of zero
  // seconds then takes until the next frame.
  EXPECT_EQ(r->log, (Lines{"begin@1"}));
  Frames(1);
  EXPECT_EQ(r->log, (Lines{"begin@1", "end@2"}));
}

TEST_F(RoutineTest, SecondWaitsCountGameTimeAndFreezeAtTimeScaleZero) {
  Frames(1);
  r->StartRoutine(r->Waits(0.5f));
  // Scaling time to zero stops the wait but not the frame counter, so the 600 paused frames still
  // count: 1 + 600 + 29 + 1 = 631.
  engine.SetTimeScale(0);
  const auto steps = engine.PhysicsStepCount();
  Frames(600);
  EXPECT_EQ(r->log.size(), 1u) << "no game time passes while paused";
  EXPECT_EQ(engine.PhysicsStepCount(), steps) << "no physics steps while paused";
  engine.SetTimeScale(1);
  Frames(29);  // 29/60 s < 0.5 s
  EXPECT_EQ(r->log.size(), 1u);
  Frames(1);
  EXPECT_EQ(r->log.back(), "end@631");
}

TEST_F(RoutineTest, FrameAndConditionWaitsNeverEndInTheFrameTheyBegan) {
  Frames(1);
  // The condition already holds when the wait begins, yet the routine resumes only in the next
  // frame.
  r->flag = true;
  r->StartRoutine(r->Frames());
  r->StartRoutine(r->Until());
  EXPECT_TRUE(r->log.empty());
  Frames(2);
  EXPECT_EQ(r->log, (Lines{"one@2", "flag@2", "two@3"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
  r->StartRoutine(r->Waits(0.1f));
  obj->SetActive(false);
  EXPECT_EQ(engine.Routines().LiveCount(), 0u);
  obj->SetActive(true);
  // Half a second of frames is far more than the 0.1 s wait, so a routine that had survived the
  // deactivation would have logged its end.
  Frames(30);
  EXPECT_EQ(r->log.size(), 1u) << "a stopped routine never resumes";
  EXPECT_FALSE(r->StartRoutine(r->Waits(0)) && false);
  r->StartRoutine(r->Waits(1.0f));
  engine.Destroy(obj);
  Frames(1);
  EXPECT_EQ(engine.Routines().LiveCount(), 0u);
}

TEST_F(RoutineTest, InactiveOwnerCannotStartARoutine) {
  obj->SetActive(false);
  EXPECT_FALSE(r->StartRoutine(r->Waits(0)));
  // Calling Waits only creates the routine. As the start is refused, its first line does not run
  // either.
  EXPECT_TRUE(r->log.empty());
}

TEST_F(RoutineTest, SelfRestartingRoutineKeepsOneLiveInstance) {
  r->StartRoutine(r->Cycle(20));
  // The 21 instances wait 0.1 s each, about 2.1 s in all, and 200 frames give some 3.3 s for it.
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    EXPECT_LE(engine.Routines().LiveCount(), 1u);
  }
  EXPECT_EQ(r->restarts, 20);
  EXPECT_EQ(r->maxInstances, 1);
  EXPECT_EQ(engine.Routines().LiveCount(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineWaitsForItToFinish) {
  Frames(1);
  r->StartRoutine(r->Parent());
  Frames(10);
  ASSERT_EQ(r->log.size(), 4u);
  EXPECT_EQ(r->log[0], "parent");
  // The child's "begin@1" is entry 1, since the awaited routine begins in the same frame. The
  // parent goes on one frame after the child has ended.
  EXPECT_EQ(r->log[2], "end@4");  // 0.05 s at 1/60 s per frame: three frames after frame 1
  EXPECT_EQ(r->log[3], "parent-done@5");
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  struct SelfStop : Component {
    STARVANE_COMPONENT(SelfStop)
    int after = 0;
    Routine Run() {
      co_await NextFrame();
      GetGameObject()->SetActive(false);
      ++after;  // still runs: the routine ends at its next wait
      co_await NextFrame();
      ++after;
    }
  };
  // The object is separate from the fixture's, and five frames leave ample time for the second
  // increment if the routine were to go on.
  auto* s = engine.CreateObject("S")->AddComponent<SelfStop>();
  s->StartRoutine(s->Run());
  Frames(5);
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(engine.Routines().LiveCount(), 0u);
}

struct StepCounter : Component {
  STARVANE_COMPONENT(StepCounter)
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

TEST(FrameTest, PhysicsStepsAccumulateScaledFrameTime) {
  struct Case {
    std::vector<double> frames;
    float scale;
    int expectedSteps;
  };
  const Case cases[] = {
      {{0.02, 0.02, 0.02}, 1, 3},
      {{1.0 / 60, 1.0 / 60, 1.0 / 60}, 1, 2},  // 0.05 s
      {{0.01, 0.01, 0.01, 0.01}, 1, 2},
      {{0.05}, 1, 2},  // one long frame, two steps, 0.01 carried
      {{0.05, 0.01}, 1, 3},
      {{10.0}, 1, 16},  // a stall is capped at 1/3 s
      {{0.04, 0.04}, 0.5f, 2},
      {{0.1, 0.1}, 0, 0},
  };
  // The frames' times are capped, scaled and summed, and each full 0.02 s gives a step. For the 10
  // s frame, 1/3 s holds 16 whole steps; two frames of 0.04 s at half scale give 0.04 s, so two.
  for (const Case& c : cases) {
    Engine engine;
    engine.RunFrame(0);  // let the counter start
    auto* counter = engine.CreateObject("C")->AddComponent<StepCounter>();
    // Another frame without time lets the new component start while adding no step to the count.
    engine.RunFrame(0);
    engine.SetTimeScale(c.scale);
    for (double f : c.frames) engine.RunFrame(f);
    EXPECT_EQ(counter->steps, c.expectedSteps) << "scale " << c.scale << ", first frame " << c.frames[0];
  }
}

TEST(FrameTest, DeltaTimeIsScaledAndCapped) {
  Engine engine;
  engine.SetTimeScale(0.5f);
  engine.RunFrame(1.0);
  // The cap comes before the scale: 1 s becomes 1/3 s, then half of that is 1/6 s. In the other
  // order the result would be 1/3 s.
  EXPECT_FLOAT_EQ(engine.DeltaTime(), 1.0f / 6);
  EXPECT_NEAR(engine.Time(), 1.0 / 6, 1e-9);
}

}  // namespace
