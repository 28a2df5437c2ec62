/*
 * Runs small scenes through the engine's physics and checks the callbacks and query answers they
 * give. Recorder components append a line for each callback to the vector that gLog points at,
 * Steps advances the engine frame by frame, and Take hands over the lines so far and empties the
 * log. Each line begins with the step count, so comparing lists pins down when an event came as
 * well as who heard it. Tests outside the fixture build their own engine, and add the physics
 * world themselves.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

using namespace starvane;

namespace {

// Null means that events are dropped. The fixture points it at its own log and RunScripted at a
// local vector, and both reset it before that vector dies.
std::vector<std::string>* gLog = nullptr;

// Inside a callback this is the number of the step that sends it, counted from 1. After a frame it
// is the last step that ran.
std::string Step() { return std::to_string(Engine::Get().PhysicsStepCount()); }

// Writes "<step> <object> <event> <other>" for every trigger and contact callback.
class Recorder : public Component {
  STARVANE_COMPONENT(Recorder)
 public:
  void OnTriggerEnter(Collider& c) override { Note("enter", c); }
  void OnTriggerStay(Collider& c) override { Note("stay", c); }
  void OnTriggerExit(Collider& c) override { Note("exit", c); }
  void OnCollisionEnter(const Collision& c) override {
    Note("contact", *c.collider);
    // Each new contact overwrites the last, so an object touched twice in one step keeps only the
    // later contact.
    lastContact = c;
  }
  Collision lastContact;

 private:
  void Note(const char* what, Collider& c) {
    if (gLog)
      gLog->push_back(Step() + " " + std::string(GetGameObject()->Name()) + " " + what + " " +
                      std::string(c.GetGameObject()->Name()));
  }
};

// Moves its object by a fixed offset each physics step.
class Mover : public Component {
  // The position is computed from start each time instead of being added up, so rounding errors
  // don't accumulate. Set start as well as the object's own position: the first step overwrites
  // that position with start + perStep, and a start left at zero would make the object jump to the
  // origin.
  STARVANE_COMPONENT(Mover)
 public:
  glm::vec3 start{0.0f};
  glm::vec3 perStep{0.0f};
  int steps = 0;
  void FixedUpdate() override {
    ++steps;
    GetTransform().SetPosition(start + perStep * static_cast<float>(steps));
  }
};

// Gives each test a fresh engine with a physics world and an empty log. Members are built in
// declaration order, so engine must stay above world, whose initializer calls it.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  // The log is destroyed before the engine, so the pointer is cleared here, ahead of both.
  void TearDown() override { gLog = nullptr; }
  // Leaves the log empty, so the next comparison sees only the lines written after this call.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  void Steps(int n) {
    // A frame of 0.02 s holds one physics step, so n frames advance the step count by n; a frame
    // of 0.04 s holds two.
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
  }

  // Sizes are full edge lengths, so a box of size 1 reaches 0.5 from its centre, and the angles
  // are in degrees. The order in which a test creates its objects matters, because colliders
  // registered earlier come first in the expected lists.
  GameObject* Box(const char* name, glm::vec3 pos, glm::vec3 size, bool trigger = false, glm::vec3 euler = {}) {
    GameObject* go = engine.CreateObject(name);
    go->GetTransform().SetPosition(pos);
    go->GetTransform().SetEulerAngles(euler);
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    go->AddComponent<Recorder>();
    return go;
  }
  // Takes a radius where Box takes full edge lengths: a ball as wide as a box of size s needs s /
  // 2.
  GameObject* Ball(const char* name, glm::vec3 pos, float radius, bool trigger = false) {
    GameObject* go = engine.CreateObject(name);
    go->GetTransform().SetPosition(pos);
    auto* s = go->AddComponent<SphereCollider>();
    s->radius = radius;
    s->isTrigger = trigger;
    go->AddComponent<Recorder>();
    return go;
  }

  Engine engine;
  PhysicsWorld* world = engine.AddSystem(std::make_unique<PhysicsWorld>());
  std::vector<std::string> log;
};

TEST(PhysicsHostTest, TheHostAddsThePhysicsWorldAndWithoutOneQueriesFindNothing) {
  Engine engine;
  EXPECT_EQ(PhysicsWorld::Current(), nullptr);
  GameObject* box = engine.CreateObject("box");
  box->AddComponent<BoxCollider>();
  // The null entry shows that the query empties the vector even when there is no world to search.
  std::vector<Collider*> found{nullptr};
  Physics::OverlapSphere({0, 0, 0}, 1, found);
  EXPECT_TRUE(found.empty());
  engine.RunFrame(0.02);
  PhysicsWorld* world = engine.AddSystem(std::make_unique<PhysicsWorld>());
  EXPECT_EQ(PhysicsWorld::Current(), world);
  GameObject* later = engine.CreateObject("later");
  later->AddComponent<BoxCollider>();
  // Both boxes sit at the origin, well within the radius, so finding one instead of two shows that
  // the first was never registered.
  Physics::OverlapSphere({0, 0, 0}, 1, found);
  EXPECT_EQ(found.size(), 1u) << "a collider enabled before the world existed stays out";
}

TEST_F(PhysicsTest, BoxMovingThroughATriggerEntersStaysAndLeavesAtTheRightSteps) {
  Box("gate", {0, 0, 0}, {1, 1, 1}, true);
  GameObject* car = Box("car", {0, 0, -1}, {0.25f, 0.25f, 0.25f});
  auto* m = car->AddComponent<Mover>();
  m->start = {0, 0, -1};
  m->perStep = {0, 0, 0.1f};
  // After step k the car is at z = -1 + 0.1 k; it overlaps while |z| < 0.625: steps 4 to 16.
  Steps(20);
  // The limit 0.625 is half the gate plus half the car, 0.5 + 0.125. Step 3 leaves the car at
  // -0.7, still outside, step 4 at -0.6, inside, and step 17 at 0.7, where the exit is reported.
  // The gate was created first, so its line precedes the car's in each step.
  std::vector<std::string> expected;
  for (int k = 4; k <= 17; ++k) {
    const char* what = k == 4 ? "enter" : k == 17 ? "exit" : "stay";
    expected.push_back(std::to_string(k) + " gate " + what + " car");
    expected.push_back(std::to_string(k) + " car " + what + " gate");
  }
  EXPECT_EQ(Take(), expected);
}

TEST_F(PhysicsTest, TwoStepsInOneFrameReportEachStep) {
  Box("gate", {0, 0, 0}, {1, 1, 1}, true);
  GameObject* car = Box("car", {0, 0, -1}, {0.2f, 0.2f, 0.2f});
  auto* m = car->AddComponent<Mover>();
  m->start = {0, 0, -0.85f};
  // The shapes overlap while |z| is below 0.5 + 0.1 = 0.6, so -0.65 is just outside.
  m->perStep = {0, 0, 0.2f};
  engine.RunFrame(0.02);  // Start runs; step 1 puts the car at z = -0.65: no overlap yet
  engine.RunFrame(0.04);  // steps 2 and 3: z = -0.45 (enter), -0.25 (stay)
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"2 gate enter car", "2 car enter gate", "3 gate stay car", "3 car stay gate"}));
}

// One placement of two cubes and whether they should touch. The name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct BoxPairCase {
  const char* name;
  glm::vec3 eulerA, eulerB, offset;  // B sits at `offset` from A; both are unit cubes
  bool touch;
};

// Adds a parameter to the fixture, so its cases can use Box, Steps and Take. The cases are listed
// further down.
class RotatedBoxTest : public PhysicsTest, public ::testing::WithParamInterface<BoxPairCase> {};

TEST_P(RotatedBoxTest, ContactOrTriggerOnlyWhenTheShapesReallyOverlap) {
  const BoxPairCase& c = GetParam();
  // Solid pairs go through Bullet's box-box test, trigger pairs through the overlap test: same answer.
  GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1}, false, c.eulerA);
  Box("b", c.offset, {1, 1, 1}, false, c.eulerB);
  // Fifty units keep the trigger pair clear of the solid pair, so that each object meets only its
  // own partner.
  const glm::vec3 far(50, 0, 0);
  Box("ta", far, {1, 1, 1}, true, c.eulerA);
  Box("tb", far + c.offset, {1, 1, 1}, false, c.eulerB);
  // Three steps show the difference between the two kinds: a lasting contact is reported once,
  // while a trigger pair reports a stay in each later step.
  Steps(3);
  if (c.touch) {
    EXPECT_EQ(Take(), (std::vector<std::string>{"1 a contact b", "1 b contact a", "1 ta enter tb", "1 tb enter ta",
                                                "2 ta stay tb", "2 tb stay ta", "3 ta stay tb", "3 tb stay ta"}))
        << "contact begins once";
    const Collision& hit = a->GetComponent<Recorder>()->lastContact;
    EXPECT_EQ(hit.gameObject->Name(), "b");
    // The offset points from a to b, so a normal pointing back towards a has a negative dot
    // product with it.
    EXPECT_LT(glm::dot(hit.normal, c.offset), 0.0f) << "the normal points towards the receiver";
  } else {
    EXPECT_EQ(Take(), std::vector<std::string>{});
  }
}

// Counts the contacts and trigger entries its object gets.
class Hits : public Component {
  STARVANE_COMPONENT(Hits)
 public:
  // The random test reads this only as zero or not zero; the exact number doesn't matter there.
  int count = 0;
  void OnTriggerEnter(Collider&) override { ++count; }
  void OnCollisionEnter(const Collision&) override { ++count; }
};

TEST_F(PhysicsTest, TriggerOverlapAgreesWithBulletContactsOnRandomShapes) {
  // Each random pair is placed four times: as a trigger pair and as solid pairs at 99 %, 100 % and 101 %
  // size. Away from the borderline (where the 99 % and 101 % answers differ) both tests must agree.
  RandomGenerator& rng = engine.Rng();
  // Points at the counters on the first object of each pair. The engine owns them, and nothing is
  // destroyed while the samples are in use.
  struct Sample {
    Hits* trigger;
    Hits* solid[3];
  };
  std::vector<Sample> samples;
  const float scales[3] = {0.99f, 1.0f, 1.01f};
  for (int i = 0; i < 300; ++i) {
    // Four cases in turn: i % 4 of 0 gives two boxes, 1 a ball and a box, 2 and 3 a box and a
    // ball. Two balls never meet here.
    const bool ballA = i % 4 == 1, ballB = i % 4 >= 2;
    const glm::vec3 sizeA(rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f));
    const glm::vec3 sizeB(rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f));
    // Sizes, rotations and offset are drawn once per sample, outside make, so the four copies
    // differ only in place, scale and trigger flag.
    const glm::quat rotA = rng.Rotation(), rotB = rng.Rotation();
    const glm::vec3 offset(rng.Range(-1.2f, 1.2f), rng.Range(-1.2f, 1.2f), rng.Range(-1.2f, 1.2f));
    auto make = [&](glm::vec3 at, float scale, bool trigger) {
      Hits* first = nullptr;
      for (int k = 0; k < 2; ++k) {
        GameObject* go = engine.CreateObject(k ? "b" : "a");
        go->GetTransform().SetPosition(at + (k ? offset : glm::vec3(0.0f)));
        go->GetTransform().SetRotation(k ? rotB : rotA);
        // Each object is scaled about its own centre while the offset between the two stays the
        // same. At 0.99 the surfaces therefore draw slightly apart, and at 1.01 they move slightly
        // together.
        go->GetTransform().SetLocalScale(glm::vec3(scale));
        const bool ball = k ? ballB : ballA;
        const glm::vec3 size = k ? sizeB : sizeA;
        Collider* c;
        if (ball) {
          auto* sc = go->AddComponent<SphereCollider>();
          // A ball uses only the x size, as its diameter, so its radius lies between 0.05 and
          // 0.75.
          sc->radius = size.x / 2;
          c = sc;
        } else {
          auto* bc = go->AddComponent<BoxCollider>();
          bc->size = size;
          c = bc;
        }
        // One trigger is enough to make a trigger pair, so the second object stays solid.
        c->isTrigger = trigger && k == 0;
        Hits* h = go->AddComponent<Hits>();
        if (!first) first = h;
      }
      return first;
    };
    // Samples stand 10 apart in x and their copies 10 apart in y. An object reaches at most about
    // 2.6 from its pair's origin (offset 1.2 plus half the diagonal of a 1.5 cube), so different
    // pairs can't touch.
    const float x = 10.0f * static_cast<float>(i);
    Sample sm;
    sm.trigger = make({x, 0, 0}, 1.0f, true);
    for (int v = 0; v < 3; ++v) sm.solid[v] = make({x, 10.0f * static_cast<float>(v + 1), 0}, scales[v], false);
    samples.push_back(sm);
  }
  Steps(1);
  int decided = 0, touching = 0;
  // Must be a reference: the message finds the sample's index by subtracting the address of the
  // vector's first element.
  for (const Sample& sm : samples) {
    if ((sm.solid[0]->count > 0) != (sm.solid[2]->count > 0)) continue;  // borderline
    ++decided;
    touching += sm.solid[1]->count > 0;
    EXPECT_EQ(sm.trigger->count > 0, sm.solid[1]->count > 0) << "sample " << (&sm - samples.data());
  }
  // These bounds keep the loop from passing without testing much. More than 250 of the 300 samples
  // must be clear cases, with more than 50 touching and more than 50 apart.
  EXPECT_GT(decided, 250);
  EXPECT_GT(touching, 50);
  EXPECT_LT(touching, decided - 50);
  Take();
}

TEST_F(PhysicsTest, SphereContactsCarryNormalsTowardsEachReceiver) {
  GameObject* box = Box("box", {0, 0, 0}, {2, 1, 2});
  GameObject* ball = Ball("ball", {0.3f, 0.9f, 0}, 0.5f);     // dips 0.1 into the top face
  GameObject* other = Ball("other", {0.3f, 1.8f, 0}, 0.45f);  // sits on the first ball, 0.05 deep
  Steps(1);
  std::vector<std::string> got = Take();
  EXPECT_EQ(got, (std::vector<std::string>{"1 box contact ball", "1 ball contact box", "1 ball contact other",
                                           "1 other contact ball"}));
  EXPECT_NEAR(box->GetComponent<Recorder>()->lastContact.normal.y, -1, 1e-4);
  // The ball touches the box first and the other ball second, so lastContact holds the second
  // contact, whose normal points down from the ball above.
  EXPECT_NEAR(ball->GetComponent<Recorder>()->lastContact.normal.y, -1, 1e-4) << "from other towards ball";
  EXPECT_NEAR(other->GetComponent<Recorder>()->lastContact.normal.y, 1, 1e-4);
  // The tolerance accepts a point anywhere in the overlap, from the ball's lowest point at 0.4 to
  // the box's top at 0.5.
  EXPECT_NEAR(box->GetComponent<Recorder>()->lastContact.point.y, 0.45f, 0.06f);
}

const float kDiag = 0.70710678f;
// In the corner cases the limit is half a face plus half a diagonal, 0.5 + 0.707 = 1.207, so an
// offset of 1.25 stays clear and 1.15 goes in.
INSTANTIATE_TEST_SUITE_P(
    Physics, RotatedBoxTest,
    ::testing::Values(
        // Two cubes turned 45 degrees face each other along the diagonal: faces 0.5 from the centre,
        // bounding boxes 0.707 wide.
        BoxPairCase{"DiagonalApartBoundsOverlap", {0, 45, 0}, {0, 45, 0}, {1.2f * kDiag, 0, 1.2f * kDiag}, false},
        BoxPairCase{"DiagonalTouching", {0, 45, 0}, {0, 45, 0}, {0.9f * kDiag, 0, 0.9f * kDiag}, true},
        // An upright cube's corner towards a turned cube's face.
        BoxPairCase{"CornerShortOfFace", {0, 0, 0}, {0, 45, 0}, {1.25f, 0, 0}, false},
        BoxPairCase{"CornerIntoFace", {0, 0, 0}, {0, 45, 0}, {1.15f, 0, 0}, true},
        BoxPairCase{"TiltedAboutTwoAxes", {30, 0, 45}, {0, 0, 0}, {1.3f, 0.1f, 0}, false},
        BoxPairCase{"TiltedAboutTwoAxesClose", {30, 0, 45}, {0, 0, 0}, {1.1f, 0.1f, 0}, true}),
    [](const ::testing::TestParamInfo<BoxPairCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsTest, SmallShapesNearEachOtherButApartReportNothing) {
  // 0.1 to 0.5 units, gaps from 0.002 to 0.05: all well inside Bullet's margins and thresholds.
  const float gaps[] = {0.002f, 0.01f, 0.05f};
  const float sizes[] = {0.1f, 0.2f, 0.5f};
  float x = 0;
  for (float s : sizes)
    for (float g : gaps) {
      // Four neighbours surround this box, each with its centre s + g away. Two half widths add up
      // to s, so the gap is exactly g: for s = 0.1 and g = 0.002 the centres are 0.102 apart.
      Box("box", {x, 0, 0}, glm::vec3(s));
      Box("box", {x + s + g, 0, 0}, glm::vec3(s), true);
      Box("box", {x, 0, s + g}, glm::vec3(s));
      Ball("ball", {x, s + g, 0}, s / 2);
      Ball("ball", {x, -(s + g), 0}, s / 2, true);
      x += 5;
    }
  // Two small balls and a small box side by side.
  Ball("ball", {100, 0, 0}, 0.05f);
  // The radii add up to 0.1, which leaves 0.001 between the balls; the box after them starts 0.009
  // beyond the second ball.
  Ball("ball", {100.101f, 0, 0}, 0.05f);
  Box("box", {100.21f, 0, 0}, {0.1f, 0.1f, 0.1f}, true);
  Steps(5);
  EXPECT_EQ(Take(), std::vector<std::string>{});

  // The same shapes overlapping by a hair do report.
  Box("p", {200, 0, 0}, {0.1f, 0.1f, 0.1f});
  Box("q", {200.098f, 0, 0}, {0.1f, 0.1f, 0.1f});
  // Both q and r overlap p by 0.002 but miss each other: the nearest point of q is about 0.068
  // from r's centre, more than the radius of 0.05.
  Ball("r", {200, 0.098f, 0}, 0.05f, true);
  Steps(1);
  std::vector<std::string> got = Take();
  // Sorted because this test checks which events come, not how trigger and contact lines are
  // interleaved. They carry step 6, since five steps ran before.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"6 p contact q", "6 p enter r", "6 q contact p", "6 r enter p"}));
}

TEST_F(PhysicsTest, ChildColliderFollowsScaledRotatedParentAndItsCentre) {
  GameObject* parent = engine.CreateObject("parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  GameObject* child = engine.CreateObject("child", &parent->GetTransform());
  child->GetTransform().SetLocalPosition({0, 0, 0});
  auto* b = child->AddComponent<BoxCollider>();
  b->size = {1, 1, 1};
  // The parent's scale applies to the collider's centre as well as its size: the world centre is
  // 10 + 0.5 * 2 = 11 and the half size is 1.
  b->center = {0.5f, 0, 0};  // world box spans x 10 .. 12
  child->AddComponent<Recorder>();
  GameObject* probe = Box("probe", {12.15f, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
  Steps(1);
  EXPECT_EQ(Take(), std::vector<std::string>{}) << "probe spans 12.05 .. 12.25";
  // The probe now spans 11.95 to 12.15 and dips 0.05 into the box.
  probe->GetTransform().SetPosition({12.05f, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"2 child enter probe", "2 probe enter child"}));
  // Turning the parent swings the offset box away from the probe.
  parent->GetTransform().SetEulerAngles({0, 90, 0});
  // A quarter turn about y carries the centre's offset from +x to -z, so the box now spans x 9 to
  // 11 and the probe at 12.05 is clear of it.
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"3 child exit probe", "3 probe exit child"}));
  // WorldBounds fills in the centre and the half size, so h.x is 1 for a box 2 units wide.
  glm::vec3 c, h;
  b->WorldBounds(c, h);
  EXPECT_NEAR(c.x, 10, 1e-4);
  EXPECT_NEAR(c.z, -1, 1e-4);
  EXPECT_NEAR(h.x, 1, 1e-4);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestHitWithDistanceMaskAndTriggers) {
  GameObject* near = Box("near", {0, 0, 5}, {1, 1, 1});
  near->SetLayer(3);
  GameObject* gate = Box("gate", {0, 0, 10}, {2, 2, 1}, true);
  gate->SetLayer(4);
  Ball("ball", {0, 0, 15}, 0.5f);
  RaycastHit hit;
  // The direction has length 2, yet the distance is 4.5 in world units, to the face at 5 - 0.5:
  // the length of the direction has no influence.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
  EXPECT_EQ(hit.collider->GetGameObject(), near);
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-5);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5);

  // A maximum distance of 0 means no limit. The mask has one bit per layer, so this one leaves out
  // only layer 3 and the ray passes through the nearer box.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 0, ~(1u << 3)));
  EXPECT_EQ(hit.collider->GetGameObject(), gate) << "triggers are hit";
  EXPECT_FLOAT_EQ(hit.distance, 9.5f);

  // Objects start on layer 0, so only the ball passes this mask, and its surface begins at 15 -
  // 0.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 0, 1u << 0));
  EXPECT_EQ(hit.collider->GetGameObject()->Name(), "ball");
  EXPECT_FLOAT_EQ(hit.distance, 14.5f);

  // The face is exactly 4.5 away: 4.4 falls short, and the next call shows that a hit at the very
  // end of the ray counts.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f)) << "short ray";
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.5f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit)) << "nothing behind";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction";

  // A ray that starts inside a collider ignores it and finds the next one.
  ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->GetGameObject(), gate);
  // Going backwards from the ball's centre, the ray meets the gate's rear face at z = 10.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 15}, {0, 0, -1}, hit));
  EXPECT_EQ(hit.collider->GetGameObject(), gate);
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);

  // Unlimited length reaches far objects; a turned box gives its face normal.
  GameObject* far = Box("far", {0, 30000, 0}, {4, 4, 4}, false, {0, 0, 45});
  ASSERT_TRUE(Physics::Raycast({0.5f, 0, 0}, {0, 1, 0}, hit));
  EXPECT_EQ(hit.collider->GetGameObject(), far);
  // Turned by 45 degrees, the box's lowest edge is 2 * 1.41421356 below its centre. The ray runs
  // 0.5 beside that edge and meets the sloping face 0.5 higher up, hence the correction and the
  // normal that points right and down.
  EXPECT_NEAR(hit.distance, 30000 - (2 * 1.41421356f - 0.5f), 0.01f);
  EXPECT_NEAR(hit.normal.x, kDiag, 1e-4);
  EXPECT_NEAR(hit.normal.y, -kDiag, 1e-4);
}

TEST_F(PhysicsTest, QueriesSeeObjectsMovedSinceTheLastStep) {
  GameObject* a = Box("a", {0, 0, 5}, {1, 1, 1});
  Steps(1);
  a->GetTransform().SetPosition({0, 0, 8});
  RaycastHit hit;
  // No step has run since the move, so the query itself must pick up the new position, with the
  // front face at 8 - 0.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_FLOAT_EQ(hit.distance, 7.5f);
  std::vector<Collider*> found;
  Physics::OverlapSphere({0, 0, 5}, 1, found);
  EXPECT_TRUE(found.empty());
  auto* box = a->GetComponent<BoxCollider>();
  box->size = {1, 1, 7};  // spans z 4.5 .. 11.5
  Physics::OverlapSphere({0, 0, 5}, 1, found);
  EXPECT_TRUE(found.empty()) << "an edited field waits for the next step";
  // Makes the edited size count at once. Without this call the change takes effect at the next
  // step, as the second edit below shows.
  box->ShapeChanged();
  Physics::OverlapSphere({0, 0, 5}, 1, found);
  EXPECT_EQ(found.size(), 1u);
  box->size = {1, 1, 1};
  Steps(1);
  Physics::OverlapSphere({0, 0, 5}, 1, found);
  EXPECT_TRUE(found.empty());
  // A parent's move reaches the queries through its child's collider.
  GameObject* parent = engine.CreateObject("parent");
  // The flag keeps the world position, so the box stays at z = 8 until the parent moves it to 5.
  a->GetTransform().SetParent(&parent->GetTransform(), true);
  Steps(1);
  parent->GetTransform().SetPosition({0, 0, -3});
  Physics::OverlapSphere({0, 0, 5}, 1, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->GetGameObject(), a);
}

TEST_F(PhysicsTest, LentResultsOfANestedQueryLeaveTheOuterOnesAlone) {
  GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1});
  GameObject* b = Box("b", {10, 0, 0}, {1, 1, 1});
  const Collider* inner = nullptr;
  std::size_t outerSize = 0;
  for (int round = 0; round < 3; ++round) {
    // Held for the whole round while nested queries come and go, so the loop's iterators must stay
    // valid. Later rounds run after the earlier results have been released.
    const OverlapResults outer = Physics::OverlapSphere({0, 0, 0}, 1);
    for (Collider* c : outer) {
      const OverlapResults nested = Physics::OverlapSphere({10, 0, 0}, 1);
      ASSERT_EQ(nested.size(), 1u);
      inner = nested[0];
      EXPECT_EQ(c->GetGameObject(), a);
    }
    outerSize = outer.size();
  }
  EXPECT_EQ(outerSize, 1u);
  EXPECT_EQ(inner->GetGameObject(), b);
}

TEST_F(PhysicsTest, OverlapSphereOrdersByDistanceThenRegistrationAndFiltersByLayer) {
  GameObject* late = engine.CreateObject("late-inside");  // created first, registered last
  GameObject* far = Box("far", {2.5f, 0, 0}, {1, 1, 1});
  Ball("near", {0, 1.5f, 0}, 1);  // surface 0.5 away
  Box("inside", {0, 0, 0}, {2, 2, 2}, true);
  GameObject* pickup = Ball("pickup", {-1.2f, 0, 0}, 0.5f, true);  // surface 0.7 away
  pickup->SetLayer(31);
  Box("outside", {0, 0, 4}, {1, 1, 1});
  // Adding the collider is what registers the object, so this one comes after "inside" although
  // its object is older. Both contain the sphere's centre and tie at distance 0, and registration
  // order decides.
  auto* lb = late->AddComponent<BoxCollider>();
  lb->size = {0.5f, 0.5f, 0.5f};
  std::vector<Collider*> found;
  Physics::OverlapSphere({0, 0, 0}, 2.0f, found);
  std::vector<std::string> names;
  for (Collider* c : found) names.push_back(std::string(c->GetGameObject()->Name()));
  // Distances run to the surface, not the centre: near 1.5 - 1 = 0.5, pickup 1.2 - 0.5 = 0.7, far
  // 2.5 - 0.5 = 2.0.
  EXPECT_EQ(names, (std::vector<std::string>{"inside", "late-inside", "near", "pickup", "far"}));

  // The vector still holds the five earlier results; a size of 1 shows that a query replaces the
  // content instead of adding to it.
  Physics::OverlapSphere({0, 0, 0}, 2.0f, found, 1u << 31);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->GetGameObject(), pickup);
  Physics::OverlapSphere({0, 0, 0}, 1.9f, found, ~(1u << 31));
  EXPECT_EQ(found.size(), 3u) << "far's face is 2 away";
  Physics::OverlapSphere({0, 0, 0}, 2.0f, found);
  EXPECT_EQ(found.back()->GetGameObject(), far) << "touching counts";
}

TEST_F(PhysicsTest, IgnoredLayersNeitherTriggerNorTouch) {
  Physics::IgnoreLayerCollision(8, 9);
  // Asked in the opposite order, because ignoring a pair of layers works both ways.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
  // a and b form a trigger pair, c and d a solid pair 20 units away, so both kinds are tested
  // against the same ignored layers.
  GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1}, true);
  a->SetLayer(8);
  GameObject* b = Box("b", {0.5f, 0, 0}, {1, 1, 1});
  b->SetLayer(9);
  GameObject* c = Box("c", {20, 0, 0}, {1, 1, 1});
  c->SetLayer(8);
  GameObject* d = Box("d", {20.5f, 0, 0}, {1, 1, 1});
  d->SetLayer(9);
  Steps(2);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  const PhysicsWorld& world = *engine.GetSystem<PhysicsWorld>();
  EXPECT_EQ(world.LastStepStats().broadphasePairs, 0u) << "ignored pairs stay out of the broad phase's table";
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit)) << "the matrix does not filter queries";

  // None of the four has moved: lifting the ignore must still pair them at once.
  Physics::IgnoreLayerCollision(8, 9, false);
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"3 a enter b", "3 b enter a", "3 c contact d", "3 d contact c"}));
  EXPECT_EQ(world.LastStepStats().broadphasePairs, 2u);
  // Moving an object onto an ignored layer ends its trigger pair.
  Physics::IgnoreLayerCollision(8, 10);
  b->SetLayer(10);
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"4 a exit b", "4 b exit a"}));
  // An object that arrives on an ignored layer pairs once it leaves that layer, without moving.
  GameObject* e = Box("e", {-0.6f, 0, 0}, {1, 1, 1});
  e->SetLayer(10);
  Steps(3);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  e->SetLayer(9);
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"8 a enter e", "8 e enter a"}));
  // Out-of-range layers are refused.
  Physics::IgnoreLayerCollision(-1, 40);
  // The refused call must leave nothing behind, and asking about such layers answers false.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(-1, 40));
}

TEST(PhysicsLayerTest, ANewEngineStartsWithAFreshMatrix) {
  {
    // The inner scope destroys this engine and its world before the next check, so an ignored pair
    // that outlived them would show up below.
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    Physics::IgnoreLayerCollision(1, 2);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(1, 2));
  }
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 2)) << "no engine, no world";
  Engine engine;
  engine.AddSystem(std::make_unique<PhysicsWorld>());
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 2));
}

TEST_F(PhysicsTest, DeactivatedOrDisabledCollidersLeaveSilentlyAndRejoinWithAnEnter) {
  Box("gate", {0, 0, 0}, {2, 2, 2}, true);
  GameObject* car = Box("car", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  // The gate stays on layer 0, so the queries below can look for the car alone.
  car->SetLayer(5);
  Steps(2);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"1 gate enter car", "1 car enter gate", "2 gate stay car", "2 car stay gate"}));
  car->SetActive(false);
  Steps(2);
  EXPECT_EQ(Take(), std::vector<std::string>{}) << "no leave, no stay while inactive";
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit, 0, 1u << 5)) << "inactive objects are not hit";
  std::vector<Collider*> found;
  Physics::OverlapSphere({0, 0, 0}, 0.1f, found, 1u << 5);
  EXPECT_TRUE(found.empty());
  car->SetActive(true);
  // Steps 3 and 4 passed while the car was inactive, so this is step 5. It reports an enter, not a
  // stay, because leaving the world ended the old pair.
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"5 gate enter car", "5 car enter gate"}));

  car->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(1);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  car->GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"7 gate enter car", "7 car enter gate"}));

  // An object created inactive never takes part.
  GameObject* ghost = engine.CreateObject("ghost");
  ghost->SetActive(false);
  ghost->AddComponent<BoxCollider>();
  Steps(1);
  // Only the gate and the car are counted, although the ghost has a collider too.
  EXPECT_EQ(engine.GetSystem<PhysicsWorld>()->LastStepStats().colliders, 2u);
}

TEST_F(PhysicsTest, PooledCopyReusedInPlaceEntersAgain) {
  if (!kRecycling) GTEST_SKIP() << "this build hands nothing back for reuse";
  Box("gate", {0, 0, 0}, {2, 2, 2}, true);
  GameObject* tpl = engine.CreateTemplate("pickup");
  tpl->AddComponent<SphereCollider>()->radius = 0.2f;
  tpl->AddComponent<Recorder>();
  GameObject* a = engine.Spawn(tpl, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  Steps(1);
  engine.Unspawn(a);
  GameObject* b = engine.Spawn(tpl, {0.5f, 0, 0}, glm::quat(1, 0, 0, 0));
  // The same address shows that the object was really reused, which is the case this test needs.
  EXPECT_EQ(a, b);
  // No step runs between the two lives, so a pair remembered by address would wrongly continue as
  // a stay. The new life must begin with an enter.
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"1 gate enter pickup", "1 pickup enter gate", "2 gate enter pickup",
                                              "2 pickup enter gate"}));
}

// Reacts to entering a trigger by destroying or deactivating the other object, and by creating a new box.
class Havoc : public Component {
  STARVANE_COMPONENT(Havoc)
 public:
  bool deactivate = false;
  int spawned = 0;
  void OnTriggerEnter(Collider& c) override {
    // Logged before the victim is touched, so the line shows where this callback falls between
    // those of the recorders.
    if (gLog) gLog->push_back(Step() + " havoc " + std::string(c.GetGameObject()->Name()));
    if (deactivate) {
      c.GetGameObject()->SetActive(false);
    } else {
      Engine::Get().Destroy(c.GetGameObject());
    }
    GameObject* fresh = Engine::Get().CreateObject("fresh");
    fresh->AddComponent<BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
    // Boxes land at z = 0.2, 0.4 and so on, all inside the trap, so that they have something to
    // report later.
    fresh->GetTransform().SetPosition({0, 0, 0.2f * static_cast<float>(++spawned)});
  }
};

TEST_F(PhysicsTest, CallbacksThatDestroyOrDeactivateOthersAreSafe) {
  for (bool deactivate : {false, true}) {
    SCOPED_TRACE(deactivate ? "deactivate" : "destroy");
    GameObject* trap = Box("trap", {0, 0, 0}, {2, 2, 2}, true);
    // Box has already added a Recorder, so the trap has one before this component and one after
    // it. The first hears of each victim before it is hit, and the second only if the victim is
    // still in the world.
    trap->AddComponent<Havoc>()->deactivate = deactivate;
    trap->AddComponent<Recorder>();  // hears of a victim only while the victim is still in the world
    // Each victim overlaps the trap and a second trigger, so it is in several pairs of the same step.
    Box("net", {0, 0, 0}, {3, 3, 3}, true);
    GameObject* v1 = Box("v1", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    GameObject* v2 = Box("v2", {-0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    Steps(1);
    std::vector<std::string> got = Take();
    // The trap, registered first, gets its calls first. Its victims hear nothing more in this step; a
    // destroyed victim stays in the world until the end of the frame, a deactivated one leaves at once.
    const std::string s = Step();
    std::vector<std::string> expected;
    // The net is a trigger, but it overlaps the trap as well and so becomes a victim like the
    // other two.
    for (const char* v : {"net", "v1", "v2"}) {
      expected.push_back(s + " trap enter " + v);
      expected.push_back(s + " havoc " + v);
      if (!deactivate) expected.push_back(s + " trap enter " + v);
    }
    EXPECT_EQ(got, expected);
    Steps(2);
    got = Take();
    for (const std::string& line : got) {
      EXPECT_EQ(line.find("v1"), std::string::npos) << line;
      EXPECT_EQ(line.find("v2"), std::string::npos) << line;
      EXPECT_EQ(line.find(" net"), std::string::npos) << "net is gone too: " << line;
    }
    EXPECT_FALSE(got.empty()) << "the boxes created in the callbacks take part from the next step";
    // Only this round may look at v1 and v2: in the other one the objects are gone by now and the
    // pointers must not be used.
    if (deactivate) {
      EXPECT_FALSE(v1->IsActiveSelf());
      EXPECT_FALSE(v2->IsActiveSelf());
    }
    // Clear the scene for the second round.
    std::vector<BoxCollider*> all;
    engine.FindObjectsOfType(all, true);
    for (BoxCollider* b : all) engine.Destroy(b->GetGameObject());
    // Destruction takes effect at the end of a frame, so one frame runs before the next round, and
    // the lines it produces are thrown away.
    Steps(1);
    Take();
  }
}

// Destroys its own object when it enters anything, as a shot does.
class OneShot : public Component {
  STARVANE_COMPONENT(OneShot)
 public:
  void OnTriggerEnter(Collider& c) override {
    if (gLog) gLog->push_back(Step() + " shot hits " + std::string(c.GetGameObject()->Name()));
    Engine::Get().Destroy(GetGameObject());
  }
};

TEST_F(PhysicsTest, AnObjectPendingDestructionGetsNoMoreCallsButOthersStillHearOfIt) {
  GameObject* shot = engine.CreateObject("shot");
  auto* s = shot->AddComponent<SphereCollider>();
  s->radius = 0.1f;
  s->isTrigger = true;
  shot->AddComponent<OneShot>();
  Box("ship1", {0.3f, 0, 0}, {0.5f, 0.5f, 0.5f});
  Box("ship2", {-0.3f, 0, 0}, {0.5f, 0.5f, 0.5f});
  engine.RunFrame(0.04);  // two steps in one frame: the shot stays in the world until the end of it
  // The shot overlaps both ships but is told only of the first, because it is pending destruction
  // from then on. Both ships still hear of it in step 1, and step 2 of the same frame adds
  // nothing.
  EXPECT_EQ(Take(), (std::vector<std::string>{"1 shot hits ship1", "1 ship1 enter shot", "1 ship2 enter shot"}));
}

TEST_F(PhysicsTest, ACallbackAddingAColliderToItsOwnObjectIsSafe) {
  struct Grow : Component {
    STARVANE_COMPONENT(Grow)
    void OnTriggerEnter(Collider&) override {
      auto* b = GetGameObject()->AddComponent<BoxCollider>();
      // Not a trigger, so it causes contacts. Its half size of 2.5 reaches c, whose near face is
      // at x = 2; the original box ends at 0.5 and can't.
      b->size = {5, 5, 5};
      GetGameObject()->AddComponent<Recorder>();
    }
  };
  GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1}, true);
  a->AddComponent<Grow>();
  Box("b", {0.5f, 0, 0}, {1, 1, 1});
  Box("c", {2.5f, 0, 0}, {1, 1, 1});
  // From step 2 on, a has two recorders, the one from Box and the one added by Grow, so each of
  // its events is logged twice while b and c log theirs once.
  Steps(2);
  std::vector<std::string> got = Take();
  // The collider added in step 1 pairs from step 2; the recorder added then hears events from step 2.
  EXPECT_EQ(got, (std::vector<std::string>{"1 a enter b", "1 b enter a", "2 a stay b", "2 a stay b", "2 b stay a",
                                           "2 b contact a", "2 a contact b", "2 a contact b", "2 c contact a",
                                           "2 a contact c", "2 a contact c"}))
      << ::testing::PrintToString(got);
}

TEST_F(PhysicsTest, SteadyStepsAndPoolChurnTakeNothingFromTheHeapForBullet) {
  if (!kRecycling) GTEST_SKIP() << "this build hands nothing back for reuse";
  GameObject* tpl = engine.CreateTemplate("rock");
  tpl->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
  for (int i = 0; i < 5; ++i) Box("gate", {0, 0, 4.0f * static_cast<float>(i)}, {3, 1, 1}, true);
  std::vector<GameObject*> rocks;
  auto cycle = [&](int frame) {
    // Every frame one rock goes back to the pool and one comes out at a new place.
    if (!rocks.empty()) {
      // The oldest rock leaves and one comes in, so the number stays at the 30 spawned before the
      // first cycle.
      engine.Unspawn(rocks.front());
      rocks.erase(rocks.begin());
    }
    // Positions repeat every 20 frames. The measured frames 400 to 799 therefore place rocks just
    // as the warm-up frames did, and need no more memory than those already took.
    const float z = static_cast<float>(frame % 20);
    rocks.push_back(engine.Spawn(tpl, {static_cast<float>(frame % 5) * 0.5f - 1, 0, z}, glm::quat(1, 0, 0, 0)));
    for (GameObject* r : rocks) r->GetTransform().Translate({0, 0, -0.1f});
    engine.RunFrame(0.02);
  };
  for (int f = 0; f < 30; ++f) rocks.push_back(engine.Spawn(tpl, {0, 0, static_cast<float>(f)}, glm::quat(1, 0, 0, 0)));
  for (int f = 0; f < 400; ++f) cycle(f);
  // The count is taken after 400 warm-up frames, in which the free lists grow to what this scene
  // needs. From here on it must not rise.
  const auto before = physics::BulletHeapRequests();
  EXPECT_GT(before, 0u) << "Bullet allocates through the free lists";
  for (int f = 400; f < 800; ++f) cycle(f);
  EXPECT_EQ(physics::BulletHeapRequests(), before);
  Take();
}

// Same scene, same inputs: same events and same query answers, run after run.
std::string RunScripted() {
  EngineConfig config;
  // Both runs must use the same seed, since shapes, movements and queries are all drawn from the
  // engine's generator.
  config.seed = 7;
  Engine engine(config);
  engine.AddSystem(std::make_unique<PhysicsWorld>());
  std::vector<std::string> events;
  gLog = &events;
  RandomGenerator& rng = engine.Rng();
  for (int i = 0; i < 60; ++i) {
    GameObject* go = engine.CreateObject("o" + std::to_string(i));
    go->GetTransform().SetPosition({rng.Range(-3.0f, 3.0f), rng.Range(-1.0f, 1.0f), rng.Range(-3.0f, 3.0f)});
    go->GetTransform().SetRotation(rng.Rotation());
    // Mixes the kinds: every third object is a ball, a trigger when i is even, and the others are
    // boxes, triggers when i % 4 is 1. Both enters and contacts can then occur.
    if (i % 3 == 0) {
      auto* s = go->AddComponent<SphereCollider>();
      s->radius = rng.Range(0.1f, 0.5f);
      s->isTrigger = i % 2 == 0;
    } else {
      auto* b = go->AddComponent<BoxCollider>();
      b->size = {rng.Range(0.1f, 1.0f), rng.Range(0.1f, 1.0f), rng.Range(0.1f, 1.0f)};
      b->isTrigger = i % 4 == 1;
    }
    // Spreads the objects over layers 0 to 3, so the masks in the queries below leave some of them
    // out.
    go->SetLayer(i % 4);
    go->AddComponent<Recorder>();
    auto* m = go->AddComponent<Mover>();
    m->start = go->GetTransform().Position();
    m->perStep = {rng.Range(-0.05f, 0.05f), 0, rng.Range(-0.05f, 0.05f)};
  }
  std::string out;
  char buf[160];
  std::vector<Collider*> found;
  for (int f = 0; f < 60; ++f) {
    engine.RunFrame(0.02);
    for (int q = 0; q < 8; ++q) {
      // Rays start at z = -6, in front of the area where the objects were placed, and point mostly
      // along +z.
      const glm::vec3 o(rng.Range(-4.0f, 4.0f), rng.Range(-1.0f, 1.0f), -6);
      const glm::vec3 d = glm::normalize(glm::vec3(rng.Range(-0.3f, 0.3f), 0, 1));
      RaycastHit hit;
      // Odd queries see only layers 0 and 2 (mask 0x5), even ones every layer.
      if (Physics::Raycast(o, d, hit, 0, q % 2 ? 0x5u : Physics::kAllLayers)) {
        std::snprintf(buf, sizeof buf, "ray %s %.6f %.6f %.6f %.6f\n",
                      std::string(hit.collider->GetGameObject()->Name()).c_str(), hit.distance, hit.normal.x,
                      hit.normal.y, hit.normal.z);
        out += buf;
      }
      // Six units along the ray is close to z = 0, the middle of the scene. Every third query sees
      // only layers 0 and 1 (mask 0x3).
      Physics::OverlapSphere(o + d * 6.0f, 1.0f, found, q % 3 ? Physics::kAllLayers : 0x3u);
      out += "sphere";
      for (Collider* c : found) out += " " + std::string(c->GetGameObject()->Name());
      out += "\n";
    }
  }
  for (const std::string& e : events) out += e + "\n";
  // Cleared before the return destroys events, because the pointer would otherwise outlive the
  // vector.
  gLog = nullptr;
  return out;
}

TEST(PhysicsDeterminismTest, SameInputsGiveTheSameEventsAndAnswers) {
  const std::string first = RunScripted();
  // Runs in the same process after the first engine is gone, so state left over from it would also
  // show as a difference.
  const std::string second = RunScripted();
  // Two empty texts would be equal as well, so the length and the three searches first prove that
  // events and ray hits really occurred.
  EXPECT_GT(first.size(), 2000u);
  EXPECT_NE(first.find(" enter "), std::string::npos);
  EXPECT_NE(first.find(" contact "), std::string::npos);
  EXPECT_NE(first.find("ray "), std::string::npos);
  EXPECT_EQ(first, second);
}

}  // namespace
