// Ghosts and records in the real lane scene: the furthest run of a level comes back as a ghost that
// retraces it frame by frame without touching the run, and a damaged ghost file is only logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/LaneRun.h"
#include "levels/RunRecorder.h"
#include "platform/physics/Physics.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "progress/GhostTrack.h"
#include "progress/ProgressTestUtil.h"
#include "progress/RunRecords.h"
#include "progress/ScoreManager.h"

namespace starvane::testing {
namespace {

constexpr int kLevel = 2;
constexpr std::uint64_t kSeed = 11;
constexpr double kLongest = 240;

struct Flown {
  std::vector<glm::vec2> path;  // the ship's x and z on every frame of play
  float score = 0;
  std::string state;
};

RunRecorder* Recorder() { return Engine::Get().FindObjectOfType<RunRecorder>(); }

// Flies the level with the bot; `eachFrame` sees every frame of play.
Flown Fly(const std::string& dir, const std::function<void(LaneRun&)>& eachFrame = {}) {
  LaneRun run("Game-Lanes", kLevel, kSeed, true, dir);
  Flown out;
  run.RunUntil(
      [&] {
        if (LaneRun::State() == GameState::Playing && run.Ship()) {
          const glm::vec3 p = run.Ship()->GetTransform().Position();
          out.path.emplace_back(p.x, p.z);
          if (eachFrame) eachFrame(run);
        }
        return LaneRun::Over();
      },
      kLongest);
  out.score = ScoreManager::_score;
  out.state = LaneRun::Over() ? "over" : "running";
  return out;
}

// The log of the runs in `dir`, kept while the object lives, as the program keeps it.
class RunLog {
 public:
  explicit RunLog(const std::string& dir) : file_(Files::Join(dir, "test.log")) { Log::Open(file_, false); }
  ~RunLog() { Log::Close(); }
  std::string Text() const { return test::ReadFileText(file_); }

 private:
  std::string file_;
};

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(GhostRunTest, TheNextRunShowsTheBestRunAsAGhostThatFollowsItFrameByFrame) {
  ScratchDir dir("ghost");
  const Flown first = Fly(dir.Path());
  ASSERT_EQ(first.state, "over");
  ASSERT_GT(first.path.size(), 600u);
  const std::string ghostFile = Files::Join(dir.Path(), GhostTrack::FileName(kLevel, ""));
  ASSERT_TRUE(Files::Exists(ghostFile));

  // The same seed and the same bot fly the same run: on every frame the ghost stands where this
  // run's own recorder has just put the ship, so it retraces the stored path frame by frame.
  // (A frame slowed down by a hit-stop may record no sample: those are skipped.)
  std::size_t frame = 0, shown = 0, recorded = 0;
  bool solid = false;
  const Flown second = Fly(dir.Path(), [&](LaneRun&) {
    RunRecorder* rec = Recorder();
    GameObject* ghost = rec ? rec->GhostObject() : nullptr;
    const std::size_t n = rec ? rec->Recording().samples.size() : 0;
    const bool sampled = n > recorded;
    recorded = n;
    if (ghost && ghost->IsActiveInHierarchy() && sampled) {
      const glm::vec3 g = ghost->GetTransform().Position();
      const GhostTrack::Sample& s = rec->Recording().samples.back();
      ASSERT_EQ(s.time, rec->Ghost()->samples[rec->Recording().samples.size() - 1].time) << "frame " << frame;
      EXPECT_FLOAT_EQ(g.x, s.x) << "frame " << frame;
      EXPECT_FLOAT_EQ(g.z, s.z) << "frame " << frame;
      if (ghost->GetComponentInChildren<Collider>(true)) solid = true;
      ++shown;
    }
    ++frame;
  });
  EXPECT_FALSE(solid) << "a ghost has no collider";
  EXPECT_GT(shown, first.path.size() * 9 / 10) << "the ghost is there the whole run";
  EXPECT_EQ(second.path, first.path) << "the ghost changed the run";
  EXPECT_EQ(second.score, first.score);
  RunRecords records;
  ASSERT_TRUE(records.Load(Files::Join(dir.Path(), RunRecords::kFileName)));
  const std::vector<RunRecords::Entry>& top = records.Top(RunRecords::Mode::Highway);
  ASSERT_EQ(top.size(), 2u) << "both runs are in the records";
  EXPECT_FLOAT_EQ(top[0].value, first.score);
  EXPECT_EQ(top[0].level, kLevel);
}

TEST(GhostRunTest, ADamagedOrForeignGhostIsIgnoredWithOneLogLine) {
  ScratchDir dir("ghost-damaged");
  Fly(dir.Path());
  const std::string ghostFile = Files::Join(dir.Path(), GhostTrack::FileName(kLevel, ""));
  for (const std::string& f : {ghostFile, ghostFile + ".bak"}) {
    std::vector<std::uint8_t> bytes = test::ReadFileBytes(f);
    ASSERT_GT(bytes.size(), 100u);
    bytes[bytes.size() / 2] ^= 0x40;
    test::WriteFileBytes(f, bytes);
  }
  bool ghostSeen = false;
  std::string logged;
  {
    RunLog log(dir.Path());
    const Flown damaged = Fly(dir.Path(), [&](LaneRun&) {
      if (RunRecorder* rec = Recorder(); rec && rec->Ghost()) ghostSeen = true;
    });
    EXPECT_EQ(damaged.state, "over");
    logged = log.Text();
  }
  EXPECT_FALSE(ghostSeen);
  EXPECT_EQ(Count(logged, "Ghost "), 1) << logged;

  // Another level's ghost under this level's name is foreign.
  ScratchDir other("ghost-foreign");
  GhostTrack t;
  t.level = kLevel + 5;
  t.samples = {{0, 0, 0}, {1, 0, 5}};
  const std::vector<std::uint8_t> bytes = t.Encode();
  test::WriteFileBytes(Files::Join(other.Path(), GhostTrack::FileName(kLevel, "")), bytes);
  ghostSeen = false;
  {
    RunLog log(other.Path());
    Fly(other.Path(), [&](LaneRun&) {
      if (RunRecorder* rec = Recorder(); rec && rec->Ghost()) ghostSeen = true;
    });
    logged = log.Text();
  }
  EXPECT_FALSE(ghostSeen);
  EXPECT_EQ(Count(logged, "another run"), 1) << logged;
}

}  // namespace
}  // namespace starvane::testing
