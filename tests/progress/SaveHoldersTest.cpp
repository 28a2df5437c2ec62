/*
 * Runs the eight save-file holders in an engine on a temporary data directory and checks what ends
 * up in memory, on disk, in the log and in the events. A test puts files in place and sets
 * configure, then Boot() creates the holders, which load or first write their files; Restart() and
 * another Boot() on the same directory act as the next start of the program. Holders are reached
 * through their static control members, and their events are static too, so both are shared by the
 * whole process and go with the engine. Damage is made by editing files between two starts, and
 * failing disks by lowering the process's file size limit for a block.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/Checksums.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "progress/HighwayLevelData.h"
#include "progress/InvadersLevelData.h"
#include "progress/LoadoutData.h"
#include "progress/ObjectData.h"
#include "progress/ProgressTestUtil.h"
#include "progress/PromotionalData.h"
#include "progress/RatingData.h"
#include "progress/ResourceData.h"
#include "progress/SaveStatus.h"
#include "progress/TutorialData.h"

using namespace starvane;
using test::DecodeFile;

namespace {

// Counts how often an event was raised. The counters belong to the fixture and Restart() does not
// reset them, so a count covers all the starts within one test.
struct Counter {
  int n = 0;
  void operator()() { ++n; }
};

// Flattens the list for comparison. An empty slot becomes {-999, -999}, which matches no record
// the tests expect, so it shows up as a difference instead of being dropped.
std::vector<HighwayLevel> Levels(const SaveList<HighwayLevel>& list) {
  std::vector<HighwayLevel> out;
  for (const auto& slot : list.items) out.push_back(slot.value_or(HighwayLevel{-999, -999}));
  return out;
}

// A boot scene with one object per holder, as the game's scenes place them.
class SaveHoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opened before the first engine, so that start-up messages are caught. The log lies in the
    // data directory itself, so it counts among the files there and goes when a test removes the
    // directory.
    Log::Open(dir.File("log.txt"), false);
    Restart();
  }
  // A fresh engine on the same data directory: the next start of the program.
  void Restart() {
    // Destroys the old engine first. The assignment below alone would construct the new one while
    // the old still lives, and the two would share the static control members and events.
    engine.reset();
    EngineConfig config;
    config.dataDir = dir.Path();
    engine = std::make_unique<Engine>(config);
    engine->RegisterScene("Boot", 0, [this](SceneSetup& s) {
      s.Populate([this] {
        Place<HighwayLevelData>();
        Place<InvadersLevelData>();
        Place<ResourceData>();
        Place<LoadoutData>();
        Place<ObjectData>();
        Place<PromotionalData>();
        Place<RatingData>();
        Place<TutorialData>();
      });
    });
    // Joined for each engine, because a new engine starts without subscribers, and before Boot(),
    // so that the saves made at start-up are counted.
    HighwayLevelData::_LevelUpdated.Join(hwUpdated);
    InvadersLevelData::_LevelUpdated.Join(invUpdated);
    ResourceData::_ResourceUpdated.Join(resourceUpdated);
    PromotionalData::_CodeUsed.Join(codeUsed);
    RatingData::_RatingUpdated.Join(ratingUpdated);
  }
  void TearDown() override {
    // The engine goes first, so the log is still open while the holders are destroyed.
    engine.reset();
    Log::Close();
  }

  template <class H>
  void Place() {
    // The creation step of a component added here runs only after the Populate function has ended,
    // so what configure sets counts as scene data: the holder sees it before it loads, saves or
    // clears anything.
    H* h = engine->CreateObject("Holder")->AddComponent<H>();
    if (configure) configure(*h);
  }
  // Loads the boot scene and runs to the end of the holders' first frame.
  void Boot() {
    engine->LoadScene("Boot");
    for (int i = 0; i < 2; ++i) engine->RunFrame(1.0 / 60);
  }
  std::string File(std::string_view name) const { return dir.File(name); }
  // Puts only the save file itself in place, with no .bak and no checksum. Such a file is accepted
  // as it parses, and the first start that loads it makes its last good copy.
  void Install(std::string_view vector, std::string_view as) {
    std::filesystem::copy_file(test::VectorPath(vector), File(as), std::filesystem::copy_options::overwrite_existing);
  }
  std::string LogText() const { return test::ReadFileText(dir.File("log.txt")); }

  // Declared before engine, so it is constructed first and destroyed last: the directory exists
  // for as long as the engine does.
  test::TempDir dir{"holders"};
  std::unique_ptr<Engine> engine;
  // Called for each holder of the boot scene, through the base class, so a test picks its holder
  // with dynamic_cast. It must be set before Boot(), and it stays set across Restart(), so the
  // holders of a later start get the same scene values.
  std::function<void(IPersistantData&)> configure;
  Counter hwUpdated, invUpdated, resourceUpdated, codeUsed, ratingUpdated;
};

TEST_F(SaveHoldersTest, FirstStartWritesEveryFileWithTheInitialContentAndRaisesEachEventOnce) {
  // Gives two holders content of their own, to show that a first file stores what the scene gave
  // the holder and not a blank record.
  configure = [](IPersistantData& h) {
    if (auto* hw = dynamic_cast<HighwayLevelData*>(&h)) hw->levelInfo.Add({1, 40.0f});
    if (auto* r = dynamic_cast<RatingData*>(&h)) r->rateCount = 2;
  };
  Boot();
  for (const SaveFileInfo& f : kSaveFiles) {
    // Decoded without naming a type, so that the root found in the file can be compared with the
    // one the table lists for it.
    const auto decoded = nrbf::DecodeSave(test::ReadFileBytes(File(f.name)));
    ASSERT_TRUE(decoded.Ok()) << f.name;
    EXPECT_EQ(decoded->Root(), f.root) << f.name;
    EXPECT_EQ(decoded->library, nrbf::kDefaultLibrary);
  }
  EXPECT_EQ(Levels(*DecodeFile<HighwayLevels>(File("sv-hwlevel.dat")).levels), (std::vector<HighwayLevel>{{1, 40.0f}}));
  EXPECT_EQ(DecodeFile<Rating>(File("sv-rating.dat")), (Rating{false, 2}));
  EXPECT_EQ(DecodeFile<Resource>(File("sv-resource.dat"))._darkMatter, 0);
  EXPECT_TRUE(DecodeFile<SaveList<ShipLoadout>>(File("sv-loadout.dat")).items.empty());
  EXPECT_EQ((std::array{hwUpdated.n, invUpdated.n, resourceUpdated.n, codeUsed.n, ratingUpdated.n}),
            (std::array{1, 1, 1, 1, 1}));
  EXPECT_NE(LogText().find("Saving..."), std::string::npos);
  // The eight files, their last good copies and checksums besides the log; no temporaries.
  for (const SaveFileInfo& f : kSaveFiles) {
    const std::vector<std::uint8_t> bytes = test::ReadFileBytes(File(f.name));
    EXPECT_EQ(bytes, test::ReadFileBytes(File(std::string(f.name) + ".bak"))) << f.name;
    EXPECT_EQ(Checksums::Of(File(f.name)).Check(bytes), Checksums::Verdict::Good) << f.name;
  }
  // Eight saves, eight .bak copies, eight checksums and the log: 3 * 8 + 1 = 25. A temporary file
  // left behind by a save would make it 26.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 25);
}

TEST_F(SaveHoldersTest, StoredFilesLoadAtStartUpAndAreNotRewritten) {
  // Six of the eight files are installed. The invaders and unlocked-object holders find none and
  // write their first files at start-up, which is why invUpdated is missing from the sum of events
  // checked below.
  Install("hw_capacity8_size3", "sv-hwlevel.dat");
  Install("res_typical", "sv-resource.dat");
  Install("loadout_several", "sv-loadout.dat");
  Install("codes_null_list", "sv-promo.dat");
  Install("rating_true_three", "sv-rating.dat");
  Install("tutorial_repeated_key", "sv-tutorial.dat");
  const auto hwBefore = test::ReadFileBytes(File("sv-hwlevel.dat"));
  Boot();
  HighwayLevelData* hw = HighwayLevelData::control;
  ASSERT_NE(hw, nullptr);
  EXPECT_EQ(hw->RetrieveLevels().items.size(), 3u);
  // The capacity is stored beside the three records and has to survive loading, or the save at the
  // end of this test could not give the same bytes.
  EXPECT_EQ(hw->levelInfo.capacity, 8);
  EXPECT_EQ(ResourceData::control.Value()->_darkMatter, 2500);
  EXPECT_EQ(LoadoutData::control.Value()->_shipLoadoutObjects.items.size(), 3u);
  EXPECT_TRUE(PromotionalData::control.Value()->_usedCodes.items.empty());  // a null list reads as empty
  EXPECT_TRUE(RatingData::control.Value()->rated);
  EXPECT_EQ(RatingData::control.Value()->rateCount, 3);
  ASSERT_EQ(TutorialData::control.Value()->_tutorialObjects.items.size(), 4u);
  // Entries 0 and 2 have the same key: loading keeps duplicates as separate entries in their
  // stored order.
  EXPECT_EQ(TutorialData::control.Value()->_tutorialObjects.items[2]->key,
            TutorialData::control.Value()->_tutorialObjects.items[0]->key);
  // Loading raises nothing and leaves the files as they were.
  EXPECT_EQ(hwUpdated.n + resourceUpdated.n + codeUsed.n + ratingUpdated.n, 0);
  // Compares bytes rather than decoded content, so even a rewrite with equal content but another
  // layout would be noticed.
  EXPECT_EQ(test::ReadFileBytes(File("sv-hwlevel.dat")), hwBefore);
  // A load followed by a save rewrites the same content, capacity and version included.
  ASSERT_TRUE(hw->Save());
  EXPECT_EQ(test::ReadFileBytes(File("sv-hwlevel.dat")), hwBefore);
}

TEST_F(SaveHoldersTest, AddToLevelsKeepsTheBestScorePerLevelAndAlwaysSaves) {
  Boot();
  HighwayLevelData* hw = HighwayLevelData::control;
  InvadersLevelData* inv = InvadersLevelData::control;
  ASSERT_TRUE(hw && inv);
  struct Case {
    std::vector<HighwayLevel> before;
    int level;
    float score;
    std::vector<HighwayLevel> after;
  };
  // A record is raised only by a better score, and a level without a record gets a new one at the
  // end. In the fifth case the score 10 lifts the first record of level 3 from 1, leaves the later
  // one at 20 and appends nothing. In the last, even a score of 0 makes a record.
  const Case cases[] = {
      {{{3, 12}}, 3, 10, {{3, 12}}},
      {{{3, 12}}, 3, 12, {{3, 12}}},
      {{{3, 12}}, 3, 30, {{3, 30}}},
      {{{3, 12}}, 4, 5, {{3, 12}, {4, 5}}},
      {{{3, 1}, {2, 9}, {3, 20}}, 3, 10, {{3, 10}, {2, 9}, {3, 20}}},  // every record of the level is visited
      {{}, 1, 0, {{1, 0}}},
  };
  for (const Case& c : cases) {
    hw->levelInfo = {};
    for (const HighwayLevel& l : c.before) hw->levelInfo.Add(l);
    const int raisedBefore = hwUpdated.n;
    // With the file gone, finding it again after the call proves that AddToLevels wrote it, also
    // in the cases where no score changed.
    std::filesystem::remove(File("sv-hwlevel.dat"));
    hw->AddToLevels(c.level, c.score);
    EXPECT_EQ(Levels(hw->levelInfo), c.after) << c.level << " " << c.score;
    EXPECT_EQ(Levels(*DecodeFile<HighwayLevels>(File("sv-hwlevel.dat")).levels), c.after);
    EXPECT_EQ(hwUpdated.n, raisedBefore + 1);
  }
  // The second, lower score changes nothing in the list but is still saved and announced: one
  // record with 7.5 remains, while the event count goes from 1 to 3.
  inv->AddToLevels(2, 7.5f);
  inv->AddToLevels(2, 7.0f);
  const auto stored = DecodeFile<InvadersLevels>(File("sv-sinlevel.dat"));
  ASSERT_EQ(stored.levels->items.size(), 1u);
  EXPECT_EQ(*stored.levels->items[0], (InvadersLevel{2, 7.5f}));
  EXPECT_EQ(invUpdated.n, 3);  // start-up and both records
}

TEST_F(SaveHoldersTest, ClearDataReplacesTheStoredFileAndLaterLoadsKeepMemory) {
  Install("res_typical", "sv-resource.dat");
  Install("rating_true_three", "sv-rating.dat");
  Install("hw_several", "sv-hwlevel.dat");
  configure = [](IPersistantData& h) {
    // Set on all the holders, so none of the installed files is read; each is replaced by the
    // content its holder has from the scene.
    h._clearData = true;
    if (auto* r = dynamic_cast<ResourceData*>(&h)) r->_darkMatter = 7;
  };
  Boot();
  EXPECT_EQ(DecodeFile<Resource>(File("sv-resource.dat"))._darkMatter, 7);
  EXPECT_EQ(DecodeFile<Rating>(File("sv-rating.dat")), (Rating{false, 0}));
  EXPECT_TRUE(DecodeFile<HighwayLevels>(File("sv-hwlevel.dat")).levels->items.empty());
  // The balance and the rating record are never reloaded while the flag is set.
  test::WriteFileBytes(File("sv-resource.dat"), test::ReadFileBytes(test::VectorPath("res_int_max")));
  test::WriteFileBytes(File("sv-rating.dat"), test::ReadFileBytes(test::VectorPath("rating_true_int_max")));
  // Reading the balance normally loads the file first. Getting 7 here, and not the value just
  // written to the file, shows that the flag suppresses that load.
  EXPECT_EQ(ResourceData::control.Value()->GetResourceValue(), 7);
  RatingData::control.Value()->Load();
  EXPECT_FALSE(RatingData::control.Value()->rated);
}

// Makes writes past `bytes` fail (EFBIG) while alive; works for root as well.
class FileSizeLimit {
 public:
  // The limit holds for the whole process, so while the object lives it also applies to the log
  // and to files a test writes itself. Keep its block as small as possible.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process at the first write past the limit. Ignored, it lets the
    // write return the error EFBIG, which the save code can handle.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Lowers only the soft limit. A process without privileges cannot raise a lowered hard limit
    // again, and the destructor could not restore it.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    // Comes after the limit is restored. In the other order, a write past the limit between the
    // two calls would end the process.
    std::signal(SIGXFSZ, previous_);
  }

 private:
  // The limits found at construction. They serve both as the base for the lowered limit, which
  // keeps their hard value, and as what the destructor puts back.
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// The damaged copies of one save file beside it, oldest first.
std::vector<std::string> DamagedCopies(const std::string& dir, std::string_view file) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The names come without their directory; callers pass them through File() again.
    if (name.rfind(std::string(file) + ".damaged-", 0) == 0) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(SaveHoldersTest, DamagedFilesWithoutALastGoodCopyKeepTheContentAndAreCopiedBeforeTheNextSave) {
  const auto resource = test::ReadFileBytes(test::VectorPath("res_typical"));
  // Cut after 60 bytes, so that decoding runs out of data part way and the log can name an offset.
  const std::vector<std::uint8_t> truncated(resource.begin(), resource.begin() + 60);
  test::WriteFileBytes(File("sv-resource.dat"), truncated);
  Install("rating_true_three", "sv-hwlevel.dat");  // a readable file of the wrong shape
  // An empty file counts as damaged. A missing one would be taken for a first start and written at
  // once.
  test::WriteFileBytes(File("sv-loadout.dat"), {});
  configure = [](IPersistantData& h) {
    if (auto* r = dynamic_cast<ResourceData*>(&h)) r->_darkMatter = 3;
    if (auto* hw = dynamic_cast<HighwayLevelData*>(&h)) hw->levelInfo.Add({5, 1.0f});
  };
  Boot();
  ResourceData* res = ResourceData::control;
  ASSERT_NE(res, nullptr);  // the game starts all the same
  EXPECT_EQ(res->_darkMatter, 3);
  EXPECT_EQ(Levels(HighwayLevelData::control.Value()->levelInfo), (std::vector<HighwayLevel>{{5, 1.0f}}));
  const std::string log = LogText();
  EXPECT_NE(log.find("sv-resource.dat: damaged ("), std::string::npos) << log;
  EXPECT_NE(log.find("at offset"), std::string::npos) << log;
  EXPECT_NE(log.find("sv-hwlevel.dat: damaged"), std::string::npos) << log;
  EXPECT_NE(log.find("sv-loadout.dat: damaged"), std::string::npos) << log;
  EXPECT_NE(log.find("no last good copy (there is none), content kept"), std::string::npos) << log;
  const std::vector<std::string> copies = DamagedCopies(dir.Path(), "sv-resource.dat");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(test::ReadFileBytes(File(copies[0])), truncated);
  // Reloads of the same damage (every balance read) neither log nor copy it again.
  const std::size_t lines = std::count(log.begin(), log.end(), '\n');
  for (int i = 0; i < 3; ++i) EXPECT_EQ(res->GetResourceValue(), 3);
  const std::string later = LogText();
  // Each balance read tries the file again and logs one line for it, so three reads add exactly
  // three lines; a repeated damage report would add more.
  EXPECT_EQ(std::count(later.begin(), later.end(), '\n'), lines + 3);  // "Loading..." only
  EXPECT_EQ(DamagedCopies(dir.Path(), "sv-resource.dat").size(), 1u);
  // The files stay as they were until a save replaces them.
  EXPECT_EQ(test::ReadFileBytes(File("sv-resource.dat")), truncated);
  // Nor do later starts: the newest copy holds these bytes already.
  Restart();
  Boot();
  EXPECT_EQ(DamagedCopies(dir.Path(), "sv-resource.dat").size(), 1u);
  res = ResourceData::control;
  // The file is still damaged after the restart, so the holder has the 3 that configure gave it
  // again, and 3 + 10 = 13 is stored.
  res->SetResourceValue(res->GetResourceValue() + 10);
  EXPECT_EQ(DecodeFile<Resource>(File("sv-resource.dat"))._darkMatter, 13);
  EXPECT_EQ(DecodeFile<Resource>(File("sv-resource.dat.bak"))._darkMatter, 13);
  // The one event comes from SetResourceValue. Neither of the two starts saved over the damaged
  // file.
  EXPECT_EQ(resourceUpdated.n, 1);
}

TEST_F(SaveHoldersTest, EveryDamagedFileLoadsItsLastGoodCopy) {
  // Pairs each save file with the test vector that fills it. The vector is also the expected
  // content after every kind of damage below.
  const std::pair<const char*, const char*> stored[] = {
      {"sv-hwlevel.dat", "hw_several"},       {"sv-sinlevel.dat", "inv_several"},
      {"sv-resource.dat", "res_typical"},     {"sv-loadout.dat", "loadout_several"},
      {"sv-unlocked.dat", "unlock_several"},  {"sv-promo.dat", "codes_several"},
      {"sv-rating.dat", "rating_true_three"}, {"sv-tutorial.dat", "tutorial_several"}};
  for (const auto& [file, vector] : stored) Install(vector, file);
  Boot();  // the first start with these files makes their last good copies
  struct Damage {
    const char* name;
    std::function<void(const std::string&)> apply;
    // False where no copy is wanted or possible: the 4 GiB file is too large to duplicate, a pipe
    // has no content to keep, and a removed file leaves nothing behind.
    bool copied;  // a damaged copy is kept
  };
  const Damage damages[] = {
      {"last byte removed",
       [](const std::string& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) - 1); }, true},
      {"emptied", [](const std::string& f) { std::filesystem::resize_file(f, 0); }, true},
      {"header byte changed",
       [](const std::string& f) {
         auto b = test::ReadFileBytes(f);
         // XOR with a mask that is not zero changes the byte whatever its value was.
         b[0] ^= 0x5A;
         test::WriteFileBytes(f, b);
       },
       true},
      {"wrong root",
       [](const std::string& f) {
         const bool rating = f.find("sv-rating") != std::string::npos;
         test::WriteFileBytes(f, test::ReadFileBytes(test::VectorPath(rating ? "res_typical" : "rating_true_three")));
       },
       true},
      {"4 GiB", [](const std::string& f) { std::filesystem::resize_file(f, 4ull << 30); }, false},
      {"a pipe in its place",
       [](const std::string& f) {
         // Opening a pipe for reading waits until a writer appears, so a loader that opened it
         // like a plain file would hang the start here.
         std::filesystem::remove(f);
         ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
       },
       false},
      {"removed", [](const std::string& f) { std::filesystem::remove(f); }, false},
  };
  // Grows by one for each kind of damage that is copied and ends at 4, below the limit of
  // Files::kDamagedCopies, so no copy is dropped during this test. The damaged bytes differ from
  // round to round, so none is skipped as a repeat either.
  std::size_t copies = 0;
  for (const Damage& d : damages) {
    for (const auto& [file, vector] : stored) d.apply(File(file));
    Restart();
    Boot();
    // What each holder has in memory, as its next save writes it.
    std::vector<IPersistantData*> holders;
    engine->FindObjectsOfType(holders, true);
    ASSERT_EQ(holders.size(), 8u);
    // Writes memory back to disk, so that the comparison below sees what was loaded. It also
    // leaves whole files for the next round to damage.
    for (IPersistantData* h : holders) ASSERT_TRUE(h->Save()) << d.name;
    for (const auto& [file, vector] : stored) {
      const auto now = nrbf::DecodeSave(test::ReadFileBytes(File(file)));
      const auto was = nrbf::DecodeSave(test::ReadFileBytes(test::VectorPath(vector)));
      ASSERT_TRUE(now && was) << d.name << " " << file;
      EXPECT_EQ(now->content, was->content) << d.name << " " << file;
    }
    const std::string log = LogText();
    EXPECT_NE(log.find("loaded the last good copy"), std::string::npos) << d.name;
    if (d.copied) ++copies;
    for (const auto& [file, vector] : stored) EXPECT_EQ(DamagedCopies(dir.Path(), file).size(), copies) << d.name;
  }
  // The size bound shows that the 4 GiB file was not among the copies.
  for (const std::string& copy : DamagedCopies(dir.Path(), "sv-resource.dat"))
    EXPECT_LT(std::filesystem::file_size(File(copy)), 1000u);
}

// Damage that still parses: one flipped byte inside a stored item name. Only the checksum saved
// with the file tells it; the last good copy loads, and the load leaves that copy alone.
TEST_F(SaveHoldersTest, AFlippedByteInsideAStoredNameLoadsTheLastGoodCopyAndLeavesItUnchanged) {
  Install("unlock_several", "sv-unlocked.dat");
  Boot();
  ASSERT_TRUE(ObjectData::control.Value()->Save());  // a save writes the checksums
  const std::vector<std::uint8_t> good = test::ReadFileBytes(File("sv-unlocked.dat"));
  ASSERT_EQ(test::ReadFileBytes(File("sv-unlocked.dat.bak")), good);
  std::vector<std::uint8_t> flipped = good;
  const std::string name = "shield.energy";
  // The name is stored as plain characters, so it can be found in the raw bytes.
  const auto at = std::search(flipped.begin(), flipped.end(), name.begin(), name.end());
  ASSERT_NE(at, flipped.end());
  // Index 10 is the 'r': 0x72 ^ 0x10 = 0x62, a 'b'. The length stays the same and the byte stays a
  // printable character, so the structure of the file is untouched.
  at[10] ^= 0x10;  // "shield.enurgy"
  ASSERT_TRUE(nrbf::DecodeSaveAs<SaveList<UnlockableObject>>(flipped).Ok()) << "the damage must still parse";
  test::WriteFileBytes(File("sv-unlocked.dat"), flipped);

  Restart();
  Boot();
  std::vector<std::string> names;
  for (const auto& item : ObjectData::control.Value()->_unlockedObjects.items) names.push_back(*item->_name);
  EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
  // Had the load refreshed the last good copy from the file before checking it, the flipped bytes
  // would have replaced the only whole version.
  EXPECT_EQ(test::ReadFileBytes(File("sv-unlocked.dat.bak")), good);
  const std::string log = LogText();
  EXPECT_NE(log.find("sv-unlocked.dat: damaged (it does not match the checksum saved with it)"), std::string::npos)
      << log;
  EXPECT_NE(log.find("loaded the last good copy"), std::string::npos) << log;
  const std::vector<std::string> copies = DamagedCopies(dir.Path(), "sv-unlocked.dat");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(test::ReadFileBytes(File(copies[0])), flipped);
  // The file was written again from its copy: the next start finds it whole and copies nothing.
  EXPECT_EQ(test::ReadFileBytes(File("sv-unlocked.dat")), good);
  Restart();
  Boot();
  EXPECT_EQ(DamagedCopies(dir.Path(), "sv-unlocked.dat").size(), 1u);
  EXPECT_EQ(test::ReadFileBytes(File("sv-unlocked.dat.bak")), good);
}

// A file put there by an install from before the checksums keeps loading; scores no run can make
// are damage all the same.
TEST_F(SaveHoldersTest, FilesWithoutChecksumsLoadAsTheyParseButImpossibleScoresAreDamage) {
  Install("res_typical", "sv-resource.dat");
  Install("hw_float_edge_values", "sv-hwlevel.dat");
  // Only the highway file gets a last good copy, so the two files with impossible scores take
  // different ways: this one is replaced by its copy, while sv-sinlevel.dat has to be used as it
  // parses, with its scores repaired.
  Install("hw_several", "sv-hwlevel.dat.bak");
  Install("inv_float_edge_values", "sv-sinlevel.dat");
  Boot();
  EXPECT_EQ(ResourceData::control.Value()->_darkMatter, 2500);
  EXPECT_EQ(HighwayLevelData::control.Value()->levelInfo,
            *test::DecodeFile<HighwayLevels>(test::VectorPath("hw_several")).levels);
  // Without a last good copy the records stay (their levels were won) with no score.
  const SaveList<InvadersLevel>& inv = InvadersLevelData::control.Value()->levelInfo;
  ASSERT_FALSE(inv.items.empty());
  // A NaN fails both conditions, an infinity the first and a negative score the second.
  for (const auto& r : inv.items) EXPECT_TRUE(std::isfinite(r->score) && r->score >= 0) << r->level;
  const std::string log = LogText();
  EXPECT_NE(log.find("sv-hwlevel.dat: damaged (level 1 holds the score NaN, which no run can make)"), std::string::npos)
      << log;
  EXPECT_NE(log.find("sv-sinlevel.dat: damaged ("), std::string::npos) << log;
  EXPECT_NE(log.find("loaded the file as it parses"), std::string::npos) << log;
  EXPECT_EQ(log.find("sv-resource.dat: damaged"), std::string::npos) << log;
}

// The data directory removed while the game runs: every file that was on the disk is written
// again from what the player has, and the player is told.
TEST_F(SaveHoldersTest, ADataDirectoryRemovedMidRunIsWrittenAgainWholeAndThePlayerIsTold) {
  const std::pair<const char*, const char*> stored[] = {
      {"sv-hwlevel.dat", "hw_several"},       {"sv-sinlevel.dat", "inv_several"},
      {"sv-resource.dat", "res_typical"},     {"sv-loadout.dat", "loadout_several"},
      {"sv-unlocked.dat", "unlock_several"},  {"sv-promo.dat", "codes_several"},
      {"sv-rating.dat", "rating_true_three"}, {"sv-tutorial.dat", "tutorial_several"}};
  // The files are brought back in two ways: by the next save of any holder, and by the call made
  // at the end of the program. Each round starts from an empty directory.
  for (const bool saveAfter : {true, false}) {
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    for (const auto& [file, vector] : stored) Install(vector, file);
    Restart();
    std::vector<std::string> notices;
    auto onNotice = [&](const std::string& text) { notices.push_back(text); };
    // Joined after Restart(), as the other events are, and left again at the end of the round,
    // because the handler and the list it fills are local to the round.
    SaveStatus::_SaveNoticeE.Join(onNotice);
    Boot();
    // Preferences are kept in the same directory, so they have to be written again along with the
    // progress.
    engine->Prefs().SetFloat("highScoreLanes", 812.0f);
    engine->Prefs().SetInt("SpaceVolume", 0);
    const int rewritesBefore = SaveStatus::rewrites.Value();

    std::filesystem::remove_all(dir.Path());
    ResourceData* res = ResourceData::control;
    if (saveAfter)
      res->SetResourceValue(res->GetResourceValue() + 5);  // the next save finds the others gone
    else
      EXPECT_TRUE(IPersistantData::RestoreVanishedFiles());  // as the end of the program does

    for (const auto& [file, vector] : stored) {
      const auto now = nrbf::DecodeSave(test::ReadFileBytes(File(file)));
      auto was = nrbf::DecodeSave(test::ReadFileBytes(test::VectorPath(vector)));
      ASSERT_TRUE(now && was) << file << (saveAfter ? " after a save" : " at the end");
      // In this round the balance was raised by 5 after loading, so the expected content is raised
      // too; the other seven files must match their vectors.
      if (saveAfter && std::string_view(file) == "sv-resource.dat") std::get<Resource>(was->content)._darkMatter += 5;
      EXPECT_EQ(now->content, was->content) << file;
      EXPECT_EQ(test::ReadFileBytes(File(std::string(file) + ".bak")), test::ReadFileBytes(File(file))) << file;
    }
    // A separate store reads the directory afresh, so these values come from the disk and not from
    // the engine's memory.
    PreferenceStore prefs(dir.Path());
    EXPECT_EQ(prefs.GetFloat("highScoreLanes"), 812.0f);
    // The fallback of 1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs.GetInt("SpaceVolume", 1), 0);
    // Counts the occasion, not the files: one rewrite, with one notice, covers all eight.
    EXPECT_EQ(SaveStatus::rewrites.Value(), rewritesBefore + 1);
    EXPECT_EQ(std::count(notices.begin(), notices.end(), SaveStatus::kRewrittenText), 1);
    EXPECT_FALSE(IPersistantData::RestoreVanishedFiles()) << "everything is back";
    // The log went with the directory and is there again, naming what was written.
    const std::string log = LogText();
    EXPECT_NE(log.find("progress written again from memory, its files were gone: "), std::string::npos) << log;
    EXPECT_NE(log.find("sv-promo.dat"), std::string::npos) << log;
    EXPECT_NE(log.find("preferences"), std::string::npos) << log;
    SaveStatus::_SaveNoticeE.Leave(onNotice);
  }
}

TEST_F(SaveHoldersTest, DamagedCopiesAreBoundedAndTheNewestAreKept) {
  const std::string path = File("sv-rating.dat");
  // Each copy holds one byte, its own number, so the copies can be told apart. Eight are made, 0
  // to 7, and with room for five the oldest three, 0 to 2, are dropped.
  for (int i = 0; i < Files::kDamagedCopies + 3; ++i) {
    std::string error;
    ASSERT_TRUE(Files::KeepDamagedCopy(path, {static_cast<std::uint8_t>(i)}, &error)) << error;
  }
  const std::vector<std::string> copies = DamagedCopies(dir.Path(), "sv-rating.dat");
  ASSERT_EQ(copies.size(), static_cast<std::size_t>(Files::kDamagedCopies));
  std::vector<std::uint8_t> kept;
  for (const std::string& c : copies) kept.push_back(test::ReadFileBytes(File(c)).at(0));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::uint8_t>{3, 4, 5, 6, 7}));
}

TEST_F(SaveHoldersTest, ADamagedFileIsNotOverwrittenBeforeItsCopyIsKept) {
  Boot();
  ResourceData::control.Value()->SetResourceValue(5);
  // At 4096 bytes the damaged file is larger than the limit of 2048 below, while a normal resource
  // save is well under it. Only the copy fails for lack of room.
  const std::vector<std::uint8_t> damaged(4096, 0xAB);
  test::WriteFileBytes(File("sv-resource.dat"), damaged);
  // Without a last good copy the start cannot repair the file from it, so the damaged bytes stay
  // in place.
  std::filesystem::remove(File("sv-resource.dat.bak"));
  // No room for the copy of the damaged file at the next start.
  {
    FileSizeLimit limit(2048);
    Restart();
    Boot();
  }
  ResourceData* res = ResourceData::control;
  EXPECT_TRUE(DamagedCopies(dir.Path(), "sv-resource.dat").empty());
  EXPECT_NE(LogText().find("its copy cannot be written yet"), std::string::npos) << LogText();
  {
    FileSizeLimit limit(2048);
    // The new balance would fit, but saving it would destroy the only version of the damaged
    // bytes. The save is refused and the holder stays marked as unsaved.
    res->SetResourceValue(7);
  }
  EXPECT_EQ(test::ReadFileBytes(File("sv-resource.dat")), damaged);
  EXPECT_TRUE(res->Unsaved());
  // With the limit gone the steps run in order: first the damaged bytes are copied, then the file
  // is replaced.
  res->SetResourceValue(8);
  ASSERT_EQ(DamagedCopies(dir.Path(), "sv-resource.dat").size(), 1u);
  EXPECT_EQ(test::ReadFileBytes(File(DamagedCopies(dir.Path(), "sv-resource.dat")[0])), damaged);
  EXPECT_EQ(DecodeFile<Resource>(File("sv-resource.dat"))._darkMatter, 8);
}

TEST_F(SaveHoldersTest, DuplicateHoldersDestroyThemselvesWithoutTouchingTheFiles) {
  Boot();
  ResourceData* res = ResourceData::control;
  LoadoutData* loadouts = LoadoutData::control;
  loadouts->_shipLoadoutObjects.Add(ShipLoadout{"Viper", "Laser", "Rocket", "Bubble"});
  ASSERT_TRUE(loadouts->Save());
  res->SetResourceValue(42);
  const auto loadoutBytes = test::ReadFileBytes(File("sv-loadout.dat"));
  const int savesBefore = resourceUpdated.n;
  // The scene loads again with holders whose scene data asks for a clean slate.
  configure = [](IPersistantData& h) {
    // A duplicate that acted on this flag before destroying itself would overwrite the stored
    // files with its own empty content.
    h._clearData = true;
    if (auto* r = dynamic_cast<ResourceData*>(&h)) r->_darkMatter = 0;
  };
  // Loads the scene again in the same engine, without Restart(), so the first holders are still
  // alive when the second set is created.
  Boot();
  EXPECT_EQ(ResourceData::control.Value(), res);
  EXPECT_EQ(LoadoutData::control.Value(), loadouts);
  std::vector<IPersistantData*> holders;
  engine->FindObjectsOfType(holders, true);
  // The first eight only; had the duplicates stayed there would be sixteen.
  EXPECT_EQ(holders.size(), 8u);
  EXPECT_EQ(res->GetResourceValue(), 42);
  EXPECT_EQ(test::ReadFileBytes(File("sv-loadout.dat")), loadoutBytes);
  EXPECT_EQ(DecodeFile<Resource>(File("sv-resource.dat"))._darkMatter, 42);
  EXPECT_EQ(resourceUpdated.n, savesBefore);
}

TEST_F(SaveHoldersTest, FailedSaveIsReportedRetriedAndTheNewerMemoryIsNotReloadedOver) {
  std::vector<std::string> notices;
  auto onNotice = [&](const std::string& text) { notices.push_back(text); };
  SaveStatus::_SaveNoticeE.Join(onNotice);
  Boot();
  HighwayLevelData* hw = HighwayLevelData::control;
  // A thousand records take the file well past the limit of 8192 used below, so the next save must
  // fail.
  for (int level = 1; level <= 1000; ++level) hw->levelInfo.Add({level, 1.0f});
  ASSERT_TRUE(hw->Save());  // about 22 KB
  const auto stored = test::ReadFileBytes(File("sv-hwlevel.dat"));
  const int raised = hwUpdated.n;
  {
    FileSizeLimit limit(8192);
    hw->AddToLevels(1001, 2.0f);
  }
  // The baseline was taken after the last good save, so an unchanged count means that the failed
  // one raised nothing.
  EXPECT_EQ(hwUpdated.n, raised);  // nothing announces a save that did not happen
  EXPECT_NE(LogText().find("sv-hwlevel.dat: not saved"), std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(File("sv-hwlevel.dat")), stored);
  EXPECT_EQ(SaveStatus::failedSaves.Value(), 1);
  EXPECT_EQ(notices, (std::vector<std::string>{"Progress could not be saved: File too large"}));
  // Reloading the older file would silently drop level 1001.
  hw->Load();
  EXPECT_EQ(hw->levelInfo.items.size(), 1001u);
  // Once the disk takes writes again, the next save of any holder stores the failed one as well.
  ResourceData::control.Value()->SetResourceValue(4);
  EXPECT_FALSE(hw->Unsaved());
  EXPECT_EQ(DecodeFile<HighwayLevels>(File("sv-hwlevel.dat")).levels->items.size(), 1001u);
  EXPECT_EQ(DecodeFile<HighwayLevels>(File("sv-hwlevel.dat.bak")).levels->items.size(), 1001u);
  EXPECT_EQ(notices.back(), "");  // the notice goes
  hw->AddToLevels(1002, 3.0f);
  // One event for the retried save that the resource holder set off, and one for level 1002.
  EXPECT_EQ(hwUpdated.n, raised + 2);
  EXPECT_EQ(DecodeFile<HighwayLevels>(File("sv-hwlevel.dat")).levels->items.size(), 1002u);
  hw->Load();
  EXPECT_EQ(hw->levelInfo.items.size(), 1002u);
  // A file removed behind the game's back leaves memory as it is.
  std::filesystem::remove(File("sv-hwlevel.dat"));
  hw->Load();
  EXPECT_EQ(hw->levelInfo.items.size(), 1002u);
}

TEST_F(SaveHoldersTest, TheEndOfTheProgramRetriesFailedSaves) {
  Boot();
  {
    // Too small for either save file, so both holders fail, as does the retry made inside this
    // block.
    FileSizeLimit limit(64);
    ResourceData::control.Value()->SetResourceValue(77);
    RatingData::control.Value()->rateCount = 5;
    RatingData::control.Value()->Save();
    EXPECT_FALSE(IPersistantData::RetryFailedSaves());
  }
  // Counts failed attempts rather than files: two holders, but four attempts including those of
  // the retry.
  EXPECT_EQ(SaveStatus::failedSaves.Value(), 4);
  EXPECT_TRUE(IPersistantData::RetryFailedSaves());
  EXPECT_EQ(DecodeFile<Resource>(File("sv-resource.dat"))._darkMatter, 77);
  EXPECT_EQ(DecodeFile<Rating>(File("sv-rating.dat")).rateCount, 5);
  EXPECT_TRUE(SaveStatus::notice.Value().empty());
}

TEST_F(SaveHoldersTest, LoadoutAndTutorialContentIsReadyAtCreation) {
  Install("loadout_one", "sv-loadout.dat");
  Install("tutorial_one", "sv-tutorial.dat");
  std::size_t seenLoadouts = 0, seenTutorials = 0;
  // A component created after the holders in the same scene reads them in its own creation step.
  struct Reader : Component {
    STARVANE_COMPONENT(Reader)
    std::size_t* loadouts = nullptr;
    std::size_t* tutorials = nullptr;
    void Awake() override {
      *loadouts = LoadoutData::control.Value()->_shipLoadoutObjects.items.size();
      *tutorials = TutorialData::control.Value()->_tutorialObjects.items.size();
    }
  };
  // A scene of its own, so that the boot scene's holders are not created and the two placed here
  // are the ones in control.
  engine->RegisterScene("Reader", 1, [&](SceneSetup& s) {
    s.Populate([&] {
      engine->CreateObject("Loadouts")->AddComponent<LoadoutData>();
      engine->CreateObject("Tutorials")->AddComponent<TutorialData>();
      // Added after both holders, since creation steps run in that order: placed earlier, it would
      // look for holders that are not ready. Its two pointers are set after AddComponent and still
      // in time for Awake, which waits until this function ends.
      Reader* r = engine->CreateObject("Reader")->AddComponent<Reader>();
      r->loadouts = &seenLoadouts;
      r->tutorials = &seenTutorials;
    });
  });
  engine->LoadScene("Reader");
  engine->RunFrame(1.0 / 60);
  EXPECT_EQ(seenLoadouts, 1u);
  EXPECT_EQ(seenTutorials, 1u);
}

TEST_F(SaveHoldersTest, ANewEngineForgetsTheHolders) {
  Boot();
  ASSERT_NE(ResourceData::control.Value(), nullptr);
  // Builds the engine by hand instead of calling Restart(), which would join the fixture's
  // counters to the events and make the check for subscribers fail.
  engine.reset();
  EngineConfig config;
  config.dataDir = dir.Path();
  engine = std::make_unique<Engine>(config);
  EXPECT_EQ(ResourceData::control.Value(), nullptr);
  EXPECT_EQ(HighwayLevelData::control.Value(), nullptr);
  EXPECT_FALSE(ResourceData::_ResourceUpdated.HasSubscribers());
}

}  // namespace
