/*
 * Checks the order in which components receive their hooks, and the references, look-ups,
 * transforms and scene switches around them. Probe components write each hook to a log that the
 * fixture owns; a test changes the objects, runs a frame where the engine puts work off, then
 * takes the log and compares it line by line. Waking and disabling are logged at once on live
 * objects, while Start, destruction and scene switches need a frame. Further tests follow weak
 * references through copying and destruction, and measure how unloading time grows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace starvane;

namespace {

// Points at the running fixture's log and is null at other times, when probes record nothing.
std::vector<std::string>* gLog = nullptr;

// Records every hook as "<object>.<component>:<hook>".
class Probe : public Component {
  STARVANE_COMPONENT(Probe)
 public:
  explicit Probe(std::string tag = "p") : tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  // An entry reads like "A.1:Awake": object name, the tag that tells apart several probes on one
  // object, then the hook.
  void Note(const char* hook) {
    if (gLog) gLog->push_back(std::string(GetGameObject()->Name()) + "." + tag_ + ":" + hook);
  }
  std::string tag_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  // Runs before the engine member is destroyed, so hooks called during that clean-up are not
  // logged.
  void TearDown() override { gLog = nullptr; }
  // Hands over the entries and leaves the log empty, so each comparison sees only what happened
  // since the previous call.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  // The time step decides how many FixedUpdate passes run: in these tests 0.02 gives one, 0.04 two
  // and 0 none.
  void Frame(double dt = 0.02) { engine.RunFrame(dt); }

  std::vector<std::string> log;
  // Declared after the log, so it is destroyed first and the log outlives every probe.
  Engine engine;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, SceneLoadWakesObjectsInCreationOrderThenStartsBeforeThePhysicsAndFrameSteps) {
  engine.RegisterScene("S", 0, [](SceneSetup& s) {
    s.Populate([] {
      Engine& e = Engine::Get();
      GameObject* a = e.CreateObject("A");
      a->AddComponent<Probe>("1");
      a->AddComponent<Probe>("2");
      GameObject* b = e.CreateObject("B");
      b->AddComponent<Probe>("1");
      GameObject* hidden = e.CreateObject("H");
      hidden->AddComponent<Probe>("1");
      // The probe is added while the object is still active, yet it does not wake: during
      // population waking waits until the scene is filled, and by then this object is inactive.
      hidden->SetActive(false);
    });
  });
  engine.LoadScene("S");
  EXPECT_TRUE(Take().empty()) << "the switch waits for the end of the frame";
  Frame();  // the switch happens at the end of this frame
  // Each component gets Awake and OnEnable together before the next one wakes; it is not one pass
  // for each hook.
  EXPECT_EQ(Take(), (Lines{"A.1:Awake", "A.1:OnEnable", "A.2:Awake", "A.2:OnEnable", "B.1:Awake", "B.1:OnEnable"}));
  Frame(0.02);
  // The frame hooks do run as separate passes: all Starts, then all FixedUpdates, then all
  // Updates.
  EXPECT_EQ(Take(), (Lines{"A.1:Start", "A.2:Start", "B.1:Start", "A.1:FixedUpdate", "A.2:FixedUpdate",
                           "B.1:FixedUpdate", "A.1:Update", "A.2:Update", "B.1:Update"}));
  // An object created inactive wakes only when first activated.
  GameObject* hidden = engine.ActiveScene().Roots()[2];
  // Roots are listed in creation order, so index 2 is H. It wakes inside SetActive, without a
  // frame.
  hidden->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"H.1:Awake", "H.1:OnEnable"}));
}

TEST_F(LifecycleTest, DeactivateActivateAndDestroyRunTheirHooks) {
  GameObject* parent = engine.CreateObject("P");
  parent->AddComponent<Probe>();
  GameObject* child = engine.CreateObject("C", &parent->GetTransform());
  child->AddComponent<Probe>();
  EXPECT_EQ(Take(), (Lines{"P.p:Awake", "P.p:OnEnable", "C.p:Awake", "C.p:OnEnable"}))
      << "components added to a live object wake at once";
  // The copy keeps the name "C" and sits beside the original, so from here on each hook is logged
  // twice for C. The frame after it gets Start out of the way.
  engine.Instantiate(child, &parent->GetTransform());
  Take();
  Frame();
  Take();

  parent->SetActive(false);
  // Deactivating the parent reaches the children at once, parent first, although their own active
  // flags were not touched.
  EXPECT_EQ(Take(), (Lines{"P.p:OnDisable", "C.p:OnDisable", "C.p:OnDisable"}));
  Frame();
  EXPECT_TRUE(Take().empty()) << "inactive objects get no frame hooks";
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"P.p:OnEnable", "C.p:OnEnable", "C.p:OnEnable"})) << "no second Awake";
  // A step of zero leaves out FixedUpdate and shows the Update pass alone.
  Frame(0.0);
  EXPECT_EQ(Take(), (Lines{"P.p:Update", "C.p:Update", "C.p:Update"})) << "no second Start";

  Ref<GameObject> ref(child);
  engine.Destroy(parent);
  EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
  Frame(0.0);
  // The frame may log other hooks before the destruction, so only the last six entries are
  // compared. All OnDisable calls come before the first OnDestroy.
  const Lines tail(log.end() - 6, log.end());
  EXPECT_EQ(tail, (Lines{"P.p:OnDisable", "C.p:OnDisable", "C.p:OnDisable", "P.p:OnDestroy", "C.p:OnDestroy",
                         "C.p:OnDestroy"}));
  EXPECT_FALSE(ref) << "a destroyed object reads as none";
}

TEST_F(LifecycleTest, CopyWakesEachComponentOfEachObjectInOrder) {
  GameObject* tmpl = engine.CreateTemplate("T");
  tmpl->AddComponent<Probe>("1");
  tmpl->AddComponent<Probe>("2");
  // A child of the first template, so that the copy has to wake a whole tree and not just one
  // object.
  GameObject* sub = engine.CreateTemplate("U", &tmpl->GetTransform());
  sub->AddComponent<Probe>("1");
  Frame();
  EXPECT_TRUE(Take().empty()) << "templates never run";
  engine.Instantiate(tmpl, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(Take(), (Lines{"T.1:Awake", "T.1:OnEnable", "T.2:Awake", "T.2:OnEnable", "U.1:Awake", "U.1:OnEnable"}));
}

TEST_F(LifecycleTest, ComponentEnabledDuringTheFrameStartsOnlyNextFrame) {
  struct Spawner : Component {
    STARVANE_COMPONENT(Spawner)
    void Update() override {
      // Creates one object only, from inside the Update pass, where a new component could wrongly
      // be drawn into the running frame.
      if (!spawned) {
        spawned = true;
        Engine::Get().CreateObject("New")->AddComponent<Probe>();
      }
    }
    bool spawned = false;
  };
  engine.CreateObject("S")->AddComponent<Spawner>();
  Frame();
  // The new component wakes within the same Update call but gets neither Start nor Update in that
  // frame.
  EXPECT_EQ(Take(), (Lines{"New.p:Awake", "New.p:OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Lines{"New.p:Start", "New.p:FixedUpdate", "New.p:Update"}));
}

// Holds one reference of each sort that copying must treat differently: to an object inside the
// copied tree, to one outside it, to itself, and several in a vector.
struct Holder : Component {
  STARVANE_COMPONENT(Holder)
  Ref<GameObject> inside;
  Ref<GameObject> outside;
  Ref<Holder> self;
  std::vector<Ref<Component>> list;
  int value = 0;
};

TEST_F(LifecycleTest, CopyOfACopyRepointsInternalReferencesAndKeepsExternalOnes) {
  GameObject* external = engine.CreateObject("External");
  GameObject* root = engine.CreateObject("Barrel");
  GameObject* muzzle = engine.CreateObject("Muzzle", &root->GetTransform());
  Holder* h = root->AddComponent<Holder>();
  h->inside = muzzle;
  h->outside = external;
  h->self = h;
  // The list mixes the root's own component with one on the child, so elements of a vector have to
  // be repointed one by one.
  h->list = {Ref<Component>(h), Ref<Component>(muzzle->AddComponent<Holder>())};
  h->value = 7;

  GameObject* copy = engine.Instantiate(root, glm::vec3(0), glm::quat(1, 0, 0, 0));
  // Copied from the first copy, not from the original, so its inner references must be repointed
  // from the copy's objects to its own.
  GameObject* copy2 = engine.Instantiate(copy, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  for (GameObject* c : {copy, copy2}) {
    Holder* ch = c->GetComponent<Holder>();
    ASSERT_NE(ch, h);
    EXPECT_EQ(ch->value, 7);
    // The expected target is looked up in the copy's own tree; a reference still leading to the
    // original's muzzle would fail.
    EXPECT_EQ(ch->inside.Get(), c->FindChild("Muzzle"));
    EXPECT_EQ(ch->outside.Get(), external);
    EXPECT_EQ(ch->self.Get(), ch);
    EXPECT_EQ(ch->list[0].Get(), ch);
    EXPECT_EQ(ch->list[1].Get(), c->FindChild("Muzzle")->GetComponent<Holder>());
  }
  EXPECT_FLOAT_EQ(copy2->GetTransform().Position().x, 5);
  EXPECT_EQ(h->inside.Get(), muzzle) << "the original is untouched";
}

TEST_F(LifecycleTest, OnlyTheCopyOfATreeRepointsReferencesAndTakesReservedIdentities) {
  GameObject* root = engine.CreateObject("Barrel");
  GameObject* muzzle = engine.CreateObject("Muzzle", &root->GetTransform());
  Holder* h = root->AddComponent<Holder>();
  h->inside = muzzle;
  h->self = h;
  // The result is not needed: the copy is made for the state it might leave behind, which the
  // lines below would pick up.
  engine.Instantiate(root, glm::vec3(0), glm::quat(1, 0, 0, 0));
  // After the copy, and outside any copy, a copied reference keeps its target and a copied
  // component gets an identity of its own.
  const Ref<GameObject> later = h->inside;
  EXPECT_EQ(later.Get(), muzzle);
  // A component cloned directly belongs to the caller and is attached to no object, so the unique
  // pointer has to delete it.
  std::unique_ptr<Component> loose(h->Clone());
  auto* lh = static_cast<Holder*>(loose.get());
  EXPECT_NE(lh->GetId().index, h->GetId().index);
  EXPECT_EQ(lh->inside.Get(), muzzle);
  // Outside a tree copy even a reference to itself still leads to the original, not to the clone.
  EXPECT_EQ(lh->self.Get(), h);
  // The clone's own identity resolves, although no object holds it.
  EXPECT_EQ(Ref<Holder>(lh).Get(), lh);
}

TEST_F(LifecycleTest, WeakReferencesReadEmptyAfterDestructionAndSlotReuse) {
  GameObject* a = engine.CreateObject("A");
  Holder* comp = a->AddComponent<Holder>();
  Ref<GameObject> ra(a);
  Ref<Holder> rc(comp);
  engine.Destroy(a);
  // Destruction happens in this frame; both raw pointers are dangling afterwards, and only the
  // weak references may still be asked.
  Frame();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc);
  // New objects may reuse the memory and the slot; old handles stay empty.
  for (int i = 0; i < 10; ++i) engine.CreateObject("B")->AddComponent<Holder>();
  EXPECT_EQ(ra.Get(), nullptr);
  EXPECT_EQ(rc.Get(), nullptr);
}

// A lower layer holds a higher layer's component by a handle of a class it only declares and
// reads it through an interface the component implements.
namespace {
class Named {
 public:
  virtual const std::string& Title() const = 0;

 protected:
  // Protected and not virtual: nobody can delete a component through the interface, so ownership
  // stays with the object that holds it.
  ~Named() = default;
};
class Badge final : public Component, public Named {
  STARVANE_COMPONENT(Badge)
 public:
  const std::string& Title() const override { return title; }
  std::string title = "badge";
};
}  // namespace

TEST_F(LifecycleTest, AHandleReadsThroughAnInterfaceAndReadsEmptyOnceTheTargetIsGone) {
  GameObject* a = engine.CreateObject("A");
  Badge* badge = a->AddComponent<Badge>();
  Holder* other = a->AddComponent<Holder>();
  const Ref<Badge> adopted = Ref<Badge>::Adopt(badge);
  EXPECT_EQ(adopted.Get(), badge);
  // The handle finds the interface on the target itself, so the reader needs no cast from the
  // component class.
  ASSERT_NE(adopted.As<Named>(), nullptr);
  EXPECT_EQ(adopted.As<Named>()->Title(), "badge");
  EXPECT_EQ(Ref<Holder>(other).As<Named>(), nullptr) << "a target without the interface reads as none";
  EXPECT_FALSE(Ref<Badge>::Adopt(nullptr));
  engine.Destroy(a);
  Frame();
  EXPECT_EQ(adopted.As<Named>(), nullptr);
}

TEST_F(LifecycleTest, KeptAliveObjectsSurviveSceneLoads) {
  engine.RegisterScene("One", 0, [](SceneSetup& s) { s.Populate([] { Engine::Get().CreateObject("Local"); }); });
  engine.RegisterScene("Two", 1, [](SceneSetup&) {});
  engine.LoadScene("One");
  Frame();
  Ref<GameObject> local(engine.ActiveScene().Roots()[0]);
  GameObject* keeper = engine.CreateObject("Keeper");
  keeper->AddComponent<Probe>();
  engine.KeepAlive(keeper);
  Ref<GameObject> kept(keeper);
  // Loads by build index this time; the checks below show that it leads to the scene registered
  // with 1.
  engine.LoadScene(1);
  Frame();
  EXPECT_EQ(engine.ActiveScene().Name(), "Two");
  EXPECT_EQ(engine.ActiveScene().BuildIndex(), 1);
  EXPECT_FALSE(local);
  EXPECT_TRUE(kept);
  // The kept object can still be found after the switch, not merely reached through the old
  // reference.
  EXPECT_NE(engine.FindObjectOfType<Probe>(), nullptr);
}

// CPU seconds of this thread: a busy machine's preemptions do not count.
double ThreadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds to unload a scene of `roots` objects with a child each.
double UnloadSeconds(int roots) {
  Engine engine;
  engine.RegisterScene("Many", 0, [&](SceneSetup& s) {
    s.Populate([&] {
      // Makes two objects per round, so 5,000 roots mean 10,000 objects.
      for (int i = 0; i < roots; ++i) engine.CreateObject("Child", &engine.CreateObject("Root")->GetTransform());
    });
  });
  engine.RegisterScene("Empty", 1, [](SceneSetup&) {});
  engine.LoadScene("Many");
  // The first scene is filled in this frame, before the clock is read, so creating the objects is
  // not counted.
  engine.RunFrame(0.02);
  const double t0 = ThreadSeconds();
  engine.LoadScene("Empty");
  engine.RunFrame(0.02);
  // The time is read before the local engine is destroyed, so only the switch and its frame are
  // measured.
  return ThreadSeconds() - t0;
}

TEST_F(LifecycleTest, UnloadingASceneDestroysItsRootsInCreationOrder) {
  engine.RegisterScene("One", 0, [](SceneSetup& s) {
    s.Populate([] {
      for (const char* name : {"A", "B", "C"}) Engine::Get().CreateObject(name)->AddComponent<Probe>();
    });
  });
  engine.RegisterScene("Two", 1, [](SceneSetup&) {});
  engine.LoadScene("One");
  Frame();
  Take();
  engine.LoadScene("Two");
  Frame();
  Lines destroyed;
  // Keeps the OnDestroy entries alone; the OnDisable calls that go with the unload don't matter
  // for this order.
  for (const std::string& line : Take())
    if (line.find(":OnDestroy") != std::string::npos) destroyed.push_back(line);
  EXPECT_EQ(destroyed, (Lines{"A.p:OnDestroy", "B.p:OnDestroy", "C.p:OnDestroy"}));
}

TEST(SceneUnloadTest, TakesTimeLinearInTheObjects) {
  // 32 times the objects: 60 to 75 times the time once they outgrow the caches; a quadratic unload
  // took 765 times. The best of five, taken in turns.
  double small = 1e9, large = 1e9;
  for (int round = 0; round < 5; ++round) {
    // Other load can only add time, so the smallest value is the nearest to the true cost.
    small = std::min(small, UnloadSeconds(5000));
    large = std::min(large, UnloadSeconds(160000));
  }
  // The limit stands about three times above the 75 seen for a linear unload and about three times
  // below the 765 of a quadratic one.
  EXPECT_LT(large / small, 250.0) << small << " s for 5,000 roots, " << large << " s for 160,000";
}

TEST_F(LifecycleTest, LookUpsSearchChildrenDepthFirstAndParentsNearestFirst) {
  GameObject* root = engine.CreateObject("R");
  GameObject* a = engine.CreateObject("A", &root->GetTransform());
  GameObject* a1 = engine.CreateObject("A1", &a->GetTransform());
  GameObject* b = engine.CreateObject("B", &root->GetTransform());
  Holder* h1 = a1->AddComponent<Holder>();
  Holder* hb = b->AddComponent<Holder>();
  // A1 lies deeper than B but is found first, since the branch of A is searched to its end before
  // B.
  EXPECT_EQ(root->GetComponentInChildren<Holder>(), h1);
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Holder>(), hb) << "inactive branches are skipped";
  EXPECT_EQ(root->GetComponentInChildren<Holder>(true), h1);
  Holder* hr = root->AddComponent<Holder>();
  // The search upwards starts at the object itself, and finds it even though its parent is
  // inactive.
  EXPECT_EQ(a1->GetComponentInParent<Holder>(), h1);
  EXPECT_EQ(b->GetComponentInParent<Probe>(), nullptr);
  // The root's Holder is found although it was added last: its object comes before B, and the one
  // under A is inactive.
  EXPECT_EQ(engine.FindObjectOfType<Holder>(), hr);
  std::vector<Holder*> all;
  root->GetComponentsInChildren(all, true);
  EXPECT_EQ(all, (std::vector<Holder*>{hr, h1, hb}));
}

TEST_F(LifecycleTest, TransformHierarchyAndLookAt) {
  GameObject* p = engine.CreateObject("P");
  GameObject* c = engine.CreateObject("C", &p->GetTransform());
  c->GetTransform().SetLocalPosition({0, 0, 2});
  p->GetTransform().SetPosition({1, 0, 0});
  p->GetTransform().SetEulerAngles({0, 90, 0});
  // The quarter turn about y takes the child's local +z to world +x, so its offset of 2 ends at (1
  // + 2, 0, 0).
  const glm::vec3 w = c->GetTransform().Position();
  EXPECT_NEAR(w.x, 3, 1e-5);
  EXPECT_NEAR(w.z, 0, 1e-5);
  EXPECT_NEAR(c->GetTransform().EulerAngles().y, 90, 1e-3);
  c->GetTransform().SetParent(nullptr);
  EXPECT_NEAR(c->GetTransform().Position().x, 3, 1e-5) << "world pose stays";
  c->GetTransform().LookAt({3, 0, 5});
  EXPECT_NEAR(c->GetTransform().Forward().z, 1, 1e-5);
  // From (3, 0, 0) this target lies along +x, while the one before lay along +z; up stays +y in
  // both cases.
  c->GetTransform().LookAt({4, 0, 0});
  EXPECT_NEAR(c->GetTransform().Forward().x, 1, 1e-5);
  EXPECT_NEAR(c->GetTransform().Up().y, 1, 1e-5);
}

// Opt-in passes: a class takes part in a pass only when it (or a base) overrides that hook.
struct Quiet : Component {
  STARVANE_COMPONENT(Quiet)
};
struct Stepper : Component {
  STARVANE_COMPONENT(Stepper)
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};
struct Pauser : Component {
  STARVANE_COMPONENT(Pauser)
  int pauses = 0;
  void OnApplicationPause(bool) override { ++pauses; }
};
// Overrides nothing itself, so its place in the FixedUpdate pass comes from the base class alone.
struct InheritsStep : Stepper {
  STARVANE_COMPONENT(InheritsStep)
};

TEST_F(LifecycleTest, OnlyOverriddenHooksAreCalledAndInheritedOverridesCount) {
  EXPECT_EQ(Quiet().Hooks(), 0);
  EXPECT_EQ(Stepper().Hooks(), kHookFixedUpdate);
  EXPECT_EQ(Pauser().Hooks(), kHookPause);
  EXPECT_EQ(InheritsStep().Hooks(), kHookFixedUpdate);
  // Probe overrides Awake, OnEnable and others too, but the mask shows just two bits: hooks tied
  // to an object's own changes are not part of it.
  EXPECT_EQ(Probe().Hooks(), kHookUpdate | kHookFixedUpdate);

  GameObject* go = engine.CreateObject("O");
  go->AddComponent<Quiet>();
  auto* inherited = go->AddComponent<InheritsStep>();
  auto* pauser = go->AddComponent<Pauser>();
  Frame(0.04);
  EXPECT_EQ(inherited->steps, 2);
  engine.NotifyApplicationPause(true);
  EXPECT_EQ(pauser->pauses, 1);
  // Leaving and joining again keeps each list consistent.
  go->SetActive(false);
  Frame(0.04);
  EXPECT_EQ(inherited->steps, 2);
  go->SetActive(true);
  Frame(0.04);
  // Two more steps, not four: the time spent inactive is not made up.
  EXPECT_EQ(inherited->steps, 4);
  // The component without any hooks counts as live too, although no pass ever calls it.
  EXPECT_EQ(engine.LiveComponentCount(), 3u);
  Take();
}

}  // namespace
