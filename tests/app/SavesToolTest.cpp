/*
 * Drives the program's saves commands (dump, write and list) as a user would and compares their
 * output with stored pairs of a binary save and its JSON text. The fixture's Run() starts the
 * executable and collects exit code and streams, while Vector() finds the stored pairs. Dump and
 * write are checked in opposite directions against the same kind of pair, so together they pin
 * both halves of the conversion. The remaining tests feed damaged, oversized or misplaced input
 * and expect exit code 1, a short message on the error stream and no output file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/Json.h"
#include "platform/services/Checksums.h"
#include "platform/services/Files.h"
#include "progress/ProgressTestUtil.h"

using namespace starvane;

namespace {

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

// The test framework builds a new fixture for each test, so the scratch directory and the files in
// it are not carried from one test to the next. Within a test, every Run() overwrites out.txt and
// err.txt.
class SavesToolTest : public ::testing::Test {
 protected:
  // Runs the real executable with `args`, capturing both streams.
  ToolRun Run(const std::string& args) {
    const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
    const std::string cmd = std::string(STARVANE_BINARY) + " " + args + " >" + out + " 2>" + err;
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFileText(out), test::ReadFileText(err)};
  }
  static std::string Vector(const std::string& name, const char* ext = ".dat") {
    std::string path = std::string(STARVANE_VECTORS_DIR) + "/" + name + ext;
    // The tool answers a missing file with exit code 1, just what some tests expect. Throwing here
    // keeps lost test data from passing as a correct refusal.
    if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("missing test data: " + path);
    return path;
  }
  static long Lines(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }
  // The number after "offset " in a message, or -1.
  static long Offset(const std::string& s) {
    const std::size_t at = s.find("offset ");
    // 7 is the length of "offset ", and strtol stops at the first character after the digits.
    // Callers require a result above 0, which also rules out the -1.
    return at == std::string::npos ? -1 : std::strtol(s.c_str() + at + 7, nullptr, 10);
  }

  test::TempDir dir{"tool"};
};

TEST_F(SavesToolTest, DumpPrintsTheSidecarText) {
  for (const char* name : {"hw_float_edge_values", "inv_trim_excess", "loadout_non_ascii", "loadout_long_strings",
                           "tutorial_punctuation", "codes_null_list", "rating_true_int_max", "unlock_null_name"}) {
    const ToolRun r = Run("saves dump " + Vector(name));
    EXPECT_EQ(r.code, 0) << name << ": " << r.err;
    // The whole text is compared, so spacing, number format and the final newline are part of what
    // dump must keep.
    EXPECT_EQ(r.out, test::ReadFileText(Vector(name, ".json"))) << name;
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
}

TEST_F(SavesToolTest, WriteProducesTheFileTheJsonDescribes) {
  for (const char* name : {"hw_large_capacity", "codes_int_extremes", "loadout_null_secondary", "res_int_min"}) {
    const std::string out = dir.File(std::string(name) + ".dat");
    const ToolRun r = Run("saves write " + Vector(name, ".json") + " " + out);
    EXPECT_EQ(r.code, 0) << name << ": " << r.err;
    // Byte equality is stricter than reading the file back: a file with the same values in another
    // layout fails.
    EXPECT_EQ(test::ReadFileBytes(out), test::ReadFileBytes(Vector(name))) << name;
  }
}

// A file written into the game's data directory is listed beside the game's checksums, so that
// the game takes the edit rather than the damage it would otherwise look like.
TEST_F(SavesToolTest, WriteIntoADataDirectoryAddsTheNewFileToItsChecksums) {
  const std::string out = dir.File("sv-resource.dat");
  std::filesystem::copy_file(Vector("res_typical"), out);
  // The list starts with the checksum of the old contents alone. After the write both old and new
  // contents must pass, which shows that write adds an entry and does not replace the list.
  ASSERT_TRUE(Checksums::Save(out, {Files::Checksum(test::ReadFileBytes(out))}, nullptr));
  const ToolRun r = Run("saves write " + Vector("res_int_min", ".json") + " " + out);
  ASSERT_EQ(r.code, 0) << r.err;
  const Checksums sums = Checksums::Of(out);
  EXPECT_EQ(sums.Check(test::ReadFileBytes(out)), Checksums::Verdict::Good);
  EXPECT_EQ(sums.Check(test::ReadFileBytes(Vector("res_typical"))), Checksums::Verdict::Good) << "its copy still";
}

TEST_F(SavesToolTest, DamagedInputGetsOneLineNamingTheOffsetAndExitCodeOne) {
  const auto bytes = test::ReadFileBytes(Vector("hw_several"));
  test::WriteFileBytes(dir.File("cut.dat"), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 300));
  // The text is {"root":} and its closing brace, at offset 8 counted from 0, stands where a value
  // should begin. That is why this case allows an offset of at most 8, as the cut file allows at
  // most its 300 bytes.
  test::WriteFileBytes(dir.File("bad.json"), {'{', '"', 'r', 'o', 'o', 't', '"', ':', '}'});
  struct Case {
    std::string args;
    std::string mention;
    long maxOffset;  // -1: no offset to name
  };
  for (const Case& c : {Case{"saves dump " + dir.File("cut.dat"), "cut.dat", 300},
                        Case{"saves dump " + dir.File("missing.dat"), "missing.dat", -1},
                        Case{"saves write " + dir.File("bad.json") + " " + dir.File("x.dat"), "bad.json", 8}}) {
    const ToolRun r = Run(c.args);
    EXPECT_EQ(r.code, 1) << c.args;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    if (c.maxOffset >= 0) {
      EXPECT_GT(Offset(r.err), 0) << r.err;
      EXPECT_LE(Offset(r.err), c.maxOffset) << r.err;
    }
    EXPECT_TRUE(r.out.empty());
  }
  // The input is refused before the output is created, so a failed write leaves no half-made save.
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.dat")));
}

TEST_F(SavesToolTest, DumpRefusesPipesDevicesAndOversizedFilesAtOnce) {
  // Opening a pipe that has no writer blocks, and /dev/zero never ends, so the tool has to look at
  // the kind of file before it reads.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  const std::string big = dir.File("sv-resource.dat");
  test::WriteFileBytes(big, test::ReadFileBytes(Vector("res_typical")));
  // Growing the file adds zeros, without taking disk space where the file system supports holes. 4
  // << 30 is the 4294967296 bytes named in the message. The file begins with a valid save under a
  // valid name, so its size is what is wrong with it.
  std::filesystem::resize_file(big, 4ull << 30);
  for (const std::string& file : {dir.File("pipe"), std::string("/dev/zero"), big}) {
    const ToolRun r = Run("saves dump " + file);  // would block or read without end
    EXPECT_EQ(r.code, 1) << file;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_NE(Run("saves dump " + big).err.find("4294967296 bytes"), std::string::npos);
}

TEST_F(SavesToolTest, WriteRefusesACapacityTheReferenceFormatterCannotLoad) {
  std::string json = test::ReadFileText(Vector("hw_large_capacity", ".json"));
  // 16 is the length of the replaced text. If the stored JSON no longer contained it, replace
  // would throw and the test would fail at once, not go on with an unchanged file.
  json.replace(json.find("\"capacity\": 1000"), 16, "\"capacity\": 2147483647");
  test::WriteFileBytes(dir.File("huge.json"), std::vector<std::uint8_t>(json.begin(), json.end()));
  const ToolRun r = Run("saves write " + dir.File("huge.json") + " " + dir.File("out.dat"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("capacity 2147483647"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.dat")));
}

TEST_F(SavesToolTest, WriteRefusesAShapeThatDoesNotBelongUnderASaveFileName) {
  const ToolRun r = Run("saves write " + Vector("rating_true_three", ".json") + " " + dir.File("sv-resource.dat"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("sv-resource.dat")));
  // The same JSON is accepted under the matching name, which proves that the refusal above came
  // from the file name and not from the contents.
  EXPECT_EQ(Run("saves write " + Vector("rating_true_three", ".json") + " " + dir.File("sv-rating.dat")).code, 0);
}

TEST_F(SavesToolTest, ListShowsAllEightFilesOfTheDataDirectory) {
  const std::string data = dir.File("data");
  std::filesystem::create_directories(data);
  std::filesystem::copy_file(Vector("hw_several"), data + "/sv-hwlevel.dat");
  std::filesystem::copy_file(Vector("res_typical"), data + "/sv-resource.dat");
  const ToolRun clean = Run("--data-dir " + data + " saves list");
  EXPECT_EQ(clean.code, 0) << clean.err;
  const JsonParseResult parsed = ParseJson(clean.out);
  ASSERT_TRUE(parsed.value) << parsed.error << " at " << parsed.errorOffset << "\n" << clean.out;
  EXPECT_EQ(parsed.value->Find("directory")->text, data);
  const JsonValue* files = parsed.value->Find("files");
  ASSERT_TRUE(files);
  // Files that do not exist still get an entry, as null, so the count is 8 although two were
  // copied in.
  ASSERT_EQ(files->members.size(), 8u);
  for (const char* name :
       {"sv-sinlevel.dat", "sv-loadout.dat", "sv-unlocked.dat", "sv-promo.dat", "sv-rating.dat", "sv-tutorial.dat"})
    EXPECT_EQ(files->Find(name)->kind, JsonKind::Null) << name;
  EXPECT_EQ(files->Find("sv-resource.dat")->Find("value")->Find("_darkMatter")->text, "2500");
  EXPECT_EQ(files->Find("sv-hwlevel.dat")->Find("value")->Find("levels")->Find("size")->text, "3");

  // A damaged file and a file of the wrong shape: one line each, the others still listed, exit code 1.
  const auto bytes = test::ReadFileBytes(Vector("codes_several"));
  test::WriteFileBytes(data + "/sv-promo.dat", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 200));
  // This file is intact but holds another type than its name calls for, so it tests the shape
  // check, while the cut file before it tests the reading.
  std::filesystem::copy_file(Vector("tutorial_one"), data + "/sv-unlocked.dat");
  const ToolRun damaged = Run("--data-dir " + data + " saves list");
  EXPECT_EQ(damaged.code, 1);
  EXPECT_EQ(Lines(damaged.err), 2) << damaged.err;
  EXPECT_NE(damaged.err.find("sv-promo.dat"), std::string::npos);
  // The search starts at the file's own name, because the other complaint may come first on the
  // error stream.
  const long offset = Offset(damaged.err.substr(damaged.err.find("sv-promo.dat")));
  EXPECT_GT(offset, 0) << damaged.err;
  EXPECT_LE(offset, 200) << damaged.err;
  const JsonParseResult again = ParseJson(damaged.out);
  ASSERT_TRUE(again.value) << damaged.out;
  // The listing and the error stream must name the same offset for the same damage.
  EXPECT_EQ(again.value->Find("files")->Find("sv-promo.dat")->Find("offset")->text, std::to_string(offset));
  const JsonValue* wrongShape = again.value->Find("files")->Find("sv-unlocked.dat");
  ASSERT_TRUE(wrongShape && wrongShape->Find("error"));
  EXPECT_NE(wrongShape->Find("error")->text.find("List<Tutorial>"), std::string::npos);
  EXPECT_EQ(again.value->Find("files")->Find("sv-resource.dat")->Find("value")->Find("_darkMatter")->text, "2500");
}

}  // namespace
