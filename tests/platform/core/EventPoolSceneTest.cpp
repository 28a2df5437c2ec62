/*
 * Tests events, reuse of spawned objects, scene loading, random numbers and the preference store.
 * The events are static and outlive any engine, so the tests rely on a new Engine to clear them.
 * Destruction and scene switches are carried out by RunFrame, which is why a frame is run before
 * their results are checked. The preference tests work on real files in a directory per test: they
 * write through one store, alter the files, and open another store on the same directory to stand
 * for a restart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/Preferences.h"

using namespace starvane;
using namespace std::string_view_literals;

namespace {

// Appends its name and the raised value to a log it does not own, so the order of the entries
// shows the order of the calls.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void operator()(int v) { log->push_back(name + std::to_string(v)); }
};

TEST(EventTest, JoinAndLeaveDuringARaiseAreSafe) {
  static Event<int> evt;
  Engine engine;  // a new engine clears class-wide events
  std::vector<std::string> log;
  Listener a{&log, "a"}, c{&log, "c"}, late{&log, "late"};
  // Changes the subscriptions from inside the raise: it logs first, then takes the victim off and
  // puts the joiner on.
  struct Remover {
    Event<int>* e;
    Listener* victim;
    Listener* joiner;
    std::vector<std::string>* log;
    void operator()(int v) {
      log->push_back("b" + std::to_string(v));
      e->Leave(*victim);
      e->Join(*joiner);
    }
  } b{&evt, &c, &late, &log};
  evt.Join(a);
  evt.Join(b);
  evt.Join(c);
  evt.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"})) << "c left during the raise; late joined after it";
  log.clear();
  // The remover has to go before the second raise, or it would run again and join the late
  // listener a second time.
  evt.Leave(b);
  evt.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "late2"}));
  // The listeners are locals while the event is static, so they are taken off before they go out
  // of scope.
  evt.Leave(a);
  evt.Leave(late);
  EXPECT_FALSE(evt.HasSubscribers());
}

TEST(EventTest, ANewEngineStartsWithNoSubscribers) {
  static Event<> evt;
  int calls = 0;
  auto f = [&calls] { ++calls; };
  {
    Engine engine;
    evt.Join(f);
    evt.Join(f);
    evt.Leave(f);  // one matching subscription goes
    evt.Raise();
    EXPECT_EQ(calls, 1);
  }
  // The first engine ended with one subscription still in place. Creating this one must drop it,
  // so the raise below reaches nobody and the count stays at 1.
  Engine engine;
  evt.Raise();
  EXPECT_EQ(calls, 1);
}

// Joins when enabled and, carelessly, never leaves.
struct Forgetful : Component {
  STARVANE_COMPONENT(Forgetful)
  static inline Event<int> evt;
  int heard = 0;
  // Runs on each activation; the subscription names this very instance, while the event is shared
  // by the whole class.
  void OnEnable() override { evt.Join<&Forgetful::Hear>(this); }
  void Hear(int v) { heard += v; }
};

TEST(EventTest, ADestroyedSubscriberThatNeverLeftIsSkippedAndDropped) {
  Engine engine;
  GameObject* first = engine.CreateObject("first");
  Forgetful* gone = first->AddComponent<Forgetful>();
  Forgetful* kept = engine.CreateObject("kept")->AddComponent<Forgetful>();
  Forgetful::evt.Raise(1);
  EXPECT_EQ(gone->heard, 1);
  engine.Destroy(first);
  // Destroy only marks the object; this frame removes it. The pointer to its component must not be
  // read from here on.
  engine.RunFrame(0.02);
  EXPECT_EQ(Forgetful::evt.Count(), 1u) << "the destroyed subscriber no longer counts";
  // A new component of the same class may take the freed storage: it must not hear the old subscription.
  GameObject* next = engine.CreateObject("next");
  // Made inactive before the component is added, so OnEnable does not run and the component has no
  // subscription of its own. Anything it heard now could only come through the old one.
  next->SetActive(false);
  Forgetful* fresh = next->AddComponent<Forgetful>();
  Forgetful::evt.Raise(2);
  // The sum of the first two raises, 1 + 2; the new component has heard neither.
  EXPECT_EQ(kept->heard, 3);
  EXPECT_EQ(fresh->heard, 0);
  next->SetActive(true);
  Forgetful::evt.Raise(4);
  EXPECT_EQ(fresh->heard, 4);
  EXPECT_EQ(Forgetful::evt.Count(), 2u);
}

struct Counter : Component {
  STARVANE_COMPONENT(Counter)
  int enables = 0;
  void OnEnable() override { ++enables; }
};

TEST(PoolTest, ReuseRunsTheEnabledHookAgainAndForeignObjectsAreDestroyed) {
  if (!kRecycling) GTEST_SKIP() << "this build hands nothing back for reuse";
  Engine engine;
  GameObject* tmpl = engine.CreateTemplate("Rock");
  tmpl->AddComponent<Counter>();
  GameObject* a = engine.Spawn(tmpl, {1, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(a->IsActiveInHierarchy());
  EXPECT_EQ(a->GetComponent<Counter>()->enables, 1);
  engine.Unspawn(a);
  EXPECT_FALSE(a->IsActiveSelf());
  // A different position from the first spawn shows that a reused copy is placed anew and does not
  // keep its old x of 1.
  GameObject* b = engine.Spawn(tmpl, {2, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(b, a) << "the handed-back copy is reused";
  EXPECT_EQ(b->GetComponent<Counter>()->enables, 2);
  EXPECT_FLOAT_EQ(b->GetTransform().Position().x, 2);
  // The only copy is in use again, so this spawn has nothing to reuse and must make another.
  GameObject* c = engine.Spawn(tmpl, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_NE(c, b);

  GameObject* hiddenOriginal = engine.CreateObject("Hidden");
  // Deactivated before the counter is added, so the original's count stays at 0 and the 1 found in
  // the copy comes from the copy's own activation.
  hiddenOriginal->SetActive(false);
  hiddenOriginal->AddComponent<Counter>();
  GameObject* fromHidden = engine.Spawn(hiddenOriginal, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(fromHidden->IsActiveInHierarchy()) << "a copy of an inactive object comes out active";
  EXPECT_EQ(fromHidden->GetComponent<Counter>()->enables, 1);

  GameObject* foreign = engine.CreateObject("Foreign");
  Ref<GameObject> ref(foreign);
  // This object was not made by Spawn, so it is destroyed instead of kept for reuse. The weak
  // reference reads empty once the frame has run.
  engine.Unspawn(foreign);
  engine.RunFrame(0.02);
  EXPECT_FALSE(ref);
}

TEST(SceneTest, AsyncLoadReportsRealPreparationAndHoldsAtNinetyPercent) {
  Engine engine;
  int prepared = 0;
  bool populated = false;
  engine.RegisterScene("Big", 3, [&](SceneSetup& s) {
    // Four preparation steps, of which each frame runs one. Progress is the finished share of 90%:
    // 0.9 * 1/4 = 0.225 after the first frame and 0.9 after the fourth.
    for (int i = 0; i < 4; ++i) s.Prepare([&] { ++prepared; });
    s.Populate([&] { populated = true; });
  });
  auto op = engine.LoadSceneAsync("Big");
  ASSERT_TRUE(op);
  // Must be set before the frames run; it keeps the load from switching scenes once the
  // preparation is done.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  std::vector<bool> working;  // whether each frame did load work (it is slow for that)
  for (int i = 0; i < 8; ++i) {
    // Only a change in this counter matters here, so it is read before and after the frame.
    const std::uint64_t work = engine.SceneLoadWork();
    engine.RunFrame(0.02);
    working.push_back(engine.SceneLoadWork() != work);
    progress.push_back(op->Progress());
    EXPECT_LE(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
  }
  EXPECT_EQ(working, (std::vector<bool>{true, true, true, true, false, false, false, false}))
      << "a load held at 90% works no more";
  EXPECT_EQ(prepared, 4);
  EXPECT_FALSE(populated);
  EXPECT_FLOAT_EQ(progress[0], 0.225f);
  EXPECT_FLOAT_EQ(progress[3], 0.9f);
  EXPECT_NE(engine.ActiveScene().Name(), "Big");
  op->allowSceneActivation = true;
  const std::uint64_t beforeSwitch = engine.SceneLoadWork();
  engine.RunFrame(0.02);
  EXPECT_NE(engine.SceneLoadWork(), beforeSwitch) << "the switch";
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(populated);
  EXPECT_EQ(engine.ActiveScene().Name(), "Big");
  EXPECT_EQ(engine.ActiveScene().BuildIndex(), 3);
  EXPECT_FALSE(engine.LoadSceneAsync("Missing"));
  EXPECT_FALSE(engine.LoadScene("Missing"));
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHoldTheirBounds) {
  RandomGenerator a(42), b(42);
  bool sawLow = false;
  for (int i = 0; i < 10000; ++i) {
    const int x = a.Range(0, 5);
    EXPECT_EQ(x, b.Range(0, 5));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 5);
    const float f = a.Range(-1.0f, 1.0f);
    // The result is dropped, but the draw keeps the second generator in step with the first;
    // without it the integers would differ from the next round on.
    b.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    sawLow |= x == 0;
  }
  EXPECT_TRUE(sawLow);
  // An empty integer range gives its bound back. Otherwise the upper bound is left out for
  // integers, so Range(0, 5) yields 0 to 4, while the float check admits both ends.
  EXPECT_EQ(a.Range(3, 3), 3);
  EXPECT_NEAR(glm::length(a.Rotation()), 1.0f, 1e-5);
}

// Reads the bytes as they are, without newline translation. A file that can't be opened reads as
// an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("starvane-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted earlier run may have left under the same name; a missing
    // directory is no error.
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
  {
    PreferenceStore p(dir.string());
    // Zero is stored and later read with a fallback of 1, so a lost value can't pass for a stored
    // one.
    p.SetInt("SpaceVolume", 0);
    p.SetFloat("highScoreLanes", 1234.5f);
    // Tabs separate the fields and newlines the entries of the file, so such characters must be
    // escaped on writing and restored on reading.
    p.SetString("name\twith\ttabs", "line\nbreak\\");
    EXPECT_TRUE(p.LastWriteSucceeded());
  }
  PreferenceStore p(dir.string());
  EXPECT_TRUE(p.HasKey("SpaceVolume"));
  EXPECT_EQ(p.GetInt("SpaceVolume", 1), 0);
  EXPECT_EQ(p.GetFloat("highScoreLanes"), 1234.5f);
  EXPECT_EQ(p.GetString("name\twith\ttabs"), "line\nbreak\\");
  EXPECT_EQ(p.GetInt("highScoreLanes", -1), -1) << "a value of another type reads as the fallback";
  p.DeleteAll();
  EXPECT_FALSE(PreferenceStore(dir.string()).HasKey("SpaceVolume"));
}

TEST_F(PreferencesTest, ADamagedFileLoadsTheLastGoodCopyOrWithoutChecksumsKeepsEveryLineThatParses) {
  struct Case {
    // A view keeps the NUL byte in the last row, where a plain character pointer would end the
    // text.
    std::string_view text;
    // In the second row, for example, a and c come from the file as 7 and 9, while the line for b
    // does not parse and its 2 comes from the last good copy.
    std::map<std::string, int> older;  // an install without checksums: -1 absent
    // When true and without checksums, the file is taken as it stands: a key it lacks stays
    // absent, and no damaged copy is made.
    bool parses = false;               // every line parses: without checksums it is no damage
  };
  // The last good copy holds a=1, b=2, c=3. With its checksums it gives every value (damage that
  // still parses is damage too); an older install takes each line of the file that parses.
  const Case cases[] = {
      {"garbage", {{"a", 1}, {"b", 2}, {"c", 3}}},
      {"starvane-preferences 1\ni\ta\t7\ni\tb\tnot-a-number\ni\tc\t9\n", {{"a", 7}, {"b", 2}, {"c", 9}}},
      {"starvane-preferences 1\ni\ta\t7\ni\tb\t5", {{"a", 7}, {"b", 2}, {"c", 3}}},  // torn: "5" may be cut
      {"starvane-preferences 1\nx\ta\t5\ni\tz\t4\n", {{"a", 1}, {"z", 4}}},
      {"i\ta\t8\n", {{"a", 8}, {"b", 2}}},  // no header
      {"starvane-preferences 1\ni\ta\t1\ni\tb\t2\ni\tx\t3\n", {{"a", 1}, {"b", 2}, {"c", -1}, {"x", 3}}, true},
      {"starvane-preferences 1\ni\ta\t1\ni\tb\t2\ni\tc\t3\0\n"sv, {{"a", 1}, {"b", 2}, {"c", 3}}},
  };
  // With checksums each row must read like this, x and z included: they stand in some of the
  // damaged texts but were never stored.
  const std::map<std::string, int> good{{"a", 1}, {"b", 2}, {"c", 3}, {"x", -1}, {"z", -1}};
  for (const bool checksums : {true, false}) {
    for (const Case& c : cases) {
      const std::string text(c.text);
      std::filesystem::remove_all(dir);
      {
        PreferenceStore p(dir.string());
        p.SetInt("a", 1);
        p.SetInt("b", 2);
        p.SetInt("c", 3);
      }
      // Taken before the file is damaged, to show later that loading left the copy byte for byte
      // the same.
      const std::string backup = ReadText(dir / "preferences.txt.bak");
      // Without its checksum file the directory looks like an older install.
      if (!checksums) std::filesystem::remove(dir / "preferences.txt.sum");
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // the next store opens.
      std::ofstream(dir / "preferences.txt", std::ios::binary) << text;
      const std::map<std::string, int>& expected = checksums ? good : c.older;
      PreferenceStore p(dir.string());
      for (const auto& [key, value] : expected) EXPECT_EQ(p.GetInt(key, -1), value) << c.text << " " << key;
      // A load never writes over the last good copy.
      EXPECT_EQ(ReadText(dir / "preferences.txt.bak"), backup) << c.text;
      // One copy is expected for each row with checksums, and without them for each row but the
      // one that parses in full.
      const int damaged = checksums || !c.parses ? 1 : 0;
      int copies = 0;
      for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("preferences.txt.damaged-", 0) == 0) {
          ++copies;
          EXPECT_EQ(ReadText(e.path()), text);
        }
      EXPECT_EQ(copies, damaged) << c.text;
      // The file was written again at the load: the next start makes no second damaged copy.
      { PreferenceStore next(dir.string()); }
      copies = 0;
      for (const auto& e : std::filesystem::directory_iterator(dir))
        copies += e.path().filename().string().rfind("preferences.txt.damaged-", 0) == 0;
      EXPECT_EQ(copies, damaged) << c.text;
      // The next write stores everything that was recovered.
      p.SetInt("other", 3);
      // The first store is still open here, so the value must have reached the file in SetInt
      // itself, not when the store is destroyed.
      PreferenceStore again(dir.string());
      for (const auto& [key, value] : expected) EXPECT_EQ(again.GetInt(key, -1), value) << c.text << " " << key;
      EXPECT_EQ(again.GetInt("other"), 3);
    }
  }
}

TEST_F(PreferencesTest, NumbersThatAreNotFiniteAreDamageAndNeverStored) {
  {
    PreferenceStore p(dir.string());
    p.SetFloat("highScoreLanes", 500.0f);
  }
  // An install from before the checksums holding a best that could never be beaten.
  std::filesystem::remove(dir / "preferences.txt.sum");
  // Both float entries hold the bit patterns of numbers that are not finite, so neither line
  // counts as parsed, though the text is well formed. Only the first of the two keys has no
  // earlier value to return to.
  std::ofstream(dir / "preferences.txt") << "starvane-preferences 1\nf\thighScoreInvaders\t0x7f800000\n"
                                            "f\thighScoreLanes\t0x7fc00000\ni\tSpaceVolume\t0\n";
  PreferenceStore p(dir.string());
  EXPECT_EQ(p.GetFloat("highScoreLanes"), 500.0f) << "from the last good copy";
  EXPECT_FALSE(p.HasKey("highScoreInvaders"));
  EXPECT_EQ(p.GetInt("SpaceVolume", 1), 0) << "the lines that parse are kept";
  // Storing such a number changes nothing: a key with a value keeps it, and a new key is not
  // created. The last check opens another store to see that the file agrees.
  p.SetFloat("highScoreLanes", std::numeric_limits<float>::infinity());
  p.SetFloat("other", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(p.GetFloat("highScoreLanes"), 500.0f);
  EXPECT_FALSE(p.HasKey("other"));
  EXPECT_EQ(PreferenceStore(dir.string()).GetFloat("highScoreLanes"), 500.0f);
}

TEST_F(PreferencesTest, AnOversizedOrMissingFileIsNotCopiedAndTheLastGoodCopyHoldsTheValues) {
  {
    PreferenceStore p(dir.string());
    p.SetFloat("highScoreLanes", 99.0f);
  }
  // Grows the file to 4 GiB, far more than a store should read or copy. The unsigned long long
  // literal keeps the shift from overflowing an int.
  std::filesystem::resize_file(dir / "preferences.txt", 4ull << 30);
  EXPECT_EQ(PreferenceStore(dir.string()).GetFloat("highScoreLanes"), 99.0f);
  std::filesystem::remove(dir / "preferences.txt");
  EXPECT_EQ(PreferenceStore(dir.string()).GetFloat("highScoreLanes"), 99.0f);
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".damaged"), std::string::npos);
}

}  // namespace
