/*
 * Measures physics on a synthetic road in three ways: a bare world step, a whole engine frame and
 * spatial queries. Highway owns the engine and builds the gates and cars; each benchmark
 * constructs its own, warms it up and then enters the measured loop. The step and query benchmarks
 * move the cars by calling Drive before a step, whereas the frame benchmark gives each car a
 * Driver and lets the engine move them. Allocation figures are differences between two counter
 * readings.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

using namespace starvane;

namespace {

// Counts what a gate hears, so that delivery is part of the cost.
struct GateCounter : Component {
  STARVANE_COMPONENT(GateCounter)
  int enters = 0, stays = 0, exits = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider&) override { ++exits; }
};

// Gates are triggers and cars are not, so a gate arrives through OnTriggerEnter and another car
// through OnCollisionEnter.
struct CarCounter : Component {
  STARVANE_COMPONENT(CarCounter)
  int contacts = 0, gates = 0;
  void OnTriggerEnter(Collider&) override { ++gates; }
  void OnCollisionEnter(const Collision&) override { ++contacts; }
};

// A busy highway: 300 boxes on five lanes, each lane at its own speed, through 20 trigger gates that
// span all lanes. Every seventh box is wide enough to scrape the neighbouring lanes.
struct Highway {
  static constexpr int kLanes = 5;
  static constexpr int kPerLane = 60;
  static constexpr float kLength = 120.0f;

  Engine engine;
  // Must stay declared after engine, because this initializer already calls into it. The engine
  // takes over the unique_ptr, and the raw pointer is only for direct access to the world.
  PhysicsWorld* world = engine.AddSystem(std::make_unique<PhysicsWorld>());
  std::vector<Transform*> cars;
  std::vector<float> speeds;
  std::vector<GateCounter*> gates;

  Highway() {
    for (int g = 0; g < 20; ++g) {
      GameObject* go = engine.CreateObject("gate");
      // Twenty gates 6 units apart, from z = -60 to z = 54. At 1.5 deep they never touch one
      // another.
      go->GetTransform().SetPosition({0, 0, -kLength / 2 + 6.0f * static_cast<float>(g)});
      auto* b = go->AddComponent<BoxCollider>();
      b->size = {2.6f, 1.0f, 1.5f};
      b->isTrigger = true;
      gates.push_back(go->AddComponent<GateCounter>());
    }
    for (int lane = 0; lane < kLanes; ++lane) {
      for (int i = 0; i < kPerLane; ++i) {
        GameObject* go = engine.CreateObject("car");
        const float x = -1.0f + 0.5f * static_cast<float>(lane);
        // Cars in a lane start 2 units apart (120 / 60). The 0.37 shift per lane keeps
        // neighbouring lanes from starting side by side.
        const float z = -kLength / 2 + kLength * static_cast<float>(i) / kPerLane + 0.37f * static_cast<float>(lane);
        go->GetTransform().SetPosition({x, 0, z});
        go->GetTransform().SetEulerAngles({0, static_cast<float>((i * 37) % 90), 0});
        auto* b = go->AddComponent<BoxCollider>();
        // Lanes lie 0.5 apart. An unrotated wide box reaches 0.4 from its centre, past the near
        // side of a small unrotated box in the next lane at 0.35; two small ones reach only 0.15
        // each and stay clear.
        b->size = (i % 7 == 0) ? glm::vec3(0.8f, 0.3f, 0.3f) : glm::vec3(0.3f, 0.3f, 0.3f);
        go->AddComponent<CarCounter>();
        cars.push_back(&go->GetTransform());
        // Lanes run at 8 to 12 units a second, so cars keep passing those of other lanes and the
        // touching pairs keep changing.
        speeds.push_back(8.0f + static_cast<float>(lane));
      }
    }
  }

  // One physics step of travel towards -z, wrapping round at the end of the road.
  void Drive(float dt) {
    for (std::size_t i = 0; i < cars.size(); ++i) {
      glm::vec3 p = cars[i]->LocalPosition();
      p.z -= speeds[i] * dt;
      // Adding the length, rather than resetting to the start, keeps the overshoot and so the
      // spacing within the lane: -60.1 becomes 59.9. One addition is enough as long as a step is
      // shorter than the road.
      if (p.z < -kLength / 2) p.z += kLength;
      cars[i]->SetLocalPosition(p);
    }
  }
};

// Detection and delivery of one physics step, with every box moved before it.
void BM_PhysicsStepBusyHighway(benchmark::State& state) {
  Highway h;
  const float dt = h.engine.FixedDeltaTime();
  for (int i = 0; i < 500; ++i) {  // warm-up: every pair configuration of the loop has been seen
    h.Drive(dt);
    h.world->PhysicsStep(h.engine, dt);
  }
  std::uint64_t allocs = 0, bulletHeap = 0;
  double stepNs = 0;
  std::uint64_t steps = 0;
  std::size_t events = 0, touching = 0;
  for (auto _ : state) {
    // Both counters are read before Drive, so its allocations are included, while the clock starts
    // after it and times PhysicsStep alone.
    const std::uint64_t allocs0 = bench::AllocCount();
    const std::uint64_t bullet0 = physics::BulletHeapRequests();
    h.Drive(dt);
    const auto t0 = std::chrono::steady_clock::now();
    h.world->PhysicsStep(h.engine, dt);
    stepNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    allocs += bench::AllocCount() - allocs0;
    bulletHeap += physics::BulletHeapRequests() - bullet0;
    // LastStepStats describes the latest step only, so events and touching pairs have to be summed
    // inside the loop to give an average. The collider and broad-phase figures below are simply
    // those of the final step.
    events += h.world->LastStepStats().events;
    touching += h.world->LastStepStats().touching;
    ++steps;
  }
  const double n = static_cast<double>(steps);
  state.counters["us_per_step"] = stepNs / n / 1000.0;
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / n;
  state.counters["bullet_heap_per_step"] = static_cast<double>(bulletHeap) / n;
  state.counters["events_per_step"] = static_cast<double>(events) / n;
  state.counters["pairs_per_step"] = static_cast<double>(touching) / n;
  state.counters["colliders"] = static_cast<double>(h.world->LastStepStats().colliders);
  state.counters["broadphase_pairs"] = static_cast<double>(h.world->LastStepStats().broadphasePairs);
}
BENCHMARK(BM_PhysicsStepBusyHighway)->Unit(benchmark::kMicrosecond);

// The whole frame of the same road: the boxes move in their own physics-step hooks.
struct Driver : Component {
  STARVANE_COMPONENT(Driver)
  float speed = 10;
  void FixedUpdate() override {
    Transform& t = GetTransform();
    glm::vec3 p = t.LocalPosition();
    p.z -= speed * Time::DeltaTime();
    if (p.z < -Highway::kLength / 2) p.z += Highway::kLength;
    t.SetLocalPosition(p);
  }
};

void BM_FrameBusyHighway(benchmark::State& state) {
  Highway h;
  // cars and speeds are filled in step, so index i names the same car in both. Drive must not be
  // called as well here, or the cars would move twice.
  for (std::size_t i = 0; i < h.cars.size(); ++i)
    h.cars[i]->GetGameObject()->AddComponent<Driver>()->speed = h.speeds[i];
  for (int i = 0; i < 500; ++i) h.engine.RunFrame(0.02);
  const std::uint64_t allocs0 = bench::AllocCount();
  const std::uint64_t bullet0 = physics::BulletHeapRequests();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    h.engine.RunFrame(0.02);  // exactly one physics step
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocCount() - allocs0) / n;
  state.counters["bullet_heap_per_frame"] = static_cast<double>(physics::BulletHeapRequests() - bullet0) / n;
  // Using a value that the hooks changed keeps it observable to the optimizer.
  benchmark::DoNotOptimize(h.gates.front()->stays);
}
BENCHMARK(BM_FrameBusyHighway)->Unit(benchmark::kMicrosecond);

// Queries against the same road, between steps.
void BM_QueriesBusyHighway(benchmark::State& state) {
  Highway h;
  const float dt = h.engine.FixedDeltaTime();
  for (int i = 0; i < 50; ++i) {
    h.Drive(dt);
    h.world->PhysicsStep(h.engine, dt);
  }
  std::vector<Collider*> found;
  // The result list is reused between queries, so its storage is paid for before counting starts.
  found.reserve(64);
  std::uint64_t allocs = 0;
  int hits = 0;
  std::uint64_t rounds = 0;
  const auto t0 = std::chrono::steady_clock::now();
  // Nothing moves in this loop, so each round puts the same ten questions to the same poses.
  for (auto _ : state) {
    const std::uint64_t allocs0 = bench::AllocCount();
    for (int lane = 0; lane < Highway::kLanes; ++lane) {
      const float x = -1.0f + 0.5f * static_cast<float>(lane);
      RaycastHit hit;
      // The ray starts 10 units before the road's end at z = -60 and looks along the lane's centre
      // line.
      hits += Physics::Raycast({x, 0, -70}, {0, 0, 1}, hit) ? 1 : 0;
      // Sphere centres step by 7 along z, from -14 in lane 0 to 14 in lane 4.
      Physics::OverlapSphere({x, 0, static_cast<float>(lane * 7 - 14)}, 1.0f, found, 1u);
      hits += static_cast<int>(found.size());
    }
    allocs += bench::AllocCount() - allocs0;
    ++rounds;
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  const double queries = static_cast<double>(rounds) * 2 * Highway::kLanes;  // a ray and a sphere per lane
  state.counters["us_per_query"] = us / queries;
  state.counters["allocs_per_query"] = static_cast<double>(allocs) / queries;
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_QueriesBusyHighway)->Unit(benchmark::kMicrosecond);

}  // namespace
