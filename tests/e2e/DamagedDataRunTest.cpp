// The real executable on a data directory whose stored numbers are damage: the game starts, the
// hangar shows a finite best and the report stays JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/LaneRun.h"
#include "platform/Json.h"

using namespace starvane;

namespace {

// A file that cannot be opened reads as an empty text, which then fails at the parse check of the
// caller.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The label of the first widget named `name` in a widget dump.
const JsonValue* FindWidget(const JsonValue& list, const std::string& name) {
  // Searches depth first, a widget before its children. The result points into the caller's tree,
  // so the parsed document has to outlive it.
  if (list.kind != JsonKind::Array) return nullptr;
  for (const JsonValue& w : list.items) {
    const JsonValue* n = w.Find("name");
    if (n && n->text == name) return &w;
    if (const JsonValue* children = w.Find("children"))
      if (const JsonValue* found = FindWidget(*children, name)) return found;
  }
  return nullptr;
}

// The last pattern is a finite number but negative, and it too has to come out as 0.
TEST(DamagedDataRunTest, AHighScoreThatIsNotAFiniteNumberShowsAFiniteBestAndTheReportIsJson) {
  for (const char* bits : {"0x7fc00000", "0x7f800000", "0xff800000", "0xc2c80000"}) {  // NaN, +inf, -inf, -100
    starvane::testing::ScratchDir dir("damaged-best");
    const std::string data = dir.Path() + "/data", ui = dir.Path() + "/ui.json", script = dir.Path() + "/s.txt";
    // Made by the test because opening a file for writing does not create its directory.
    std::filesystem::create_directories(data);
    // The preference holds the float as its bit pattern, which lets the test store values that are
    // not numbers. The temporary stream closes at the end of the statement, so the file is
    // complete before the game starts.
    std::ofstream(data + "/preferences.txt") << "starvane-preferences 1\nf\thighScoreLanes\t" << bits << "\n";
    // The waits for each screen keep the tap and the dump from running before their widgets are
    // up.
    std::ofstream(script)
        << "scene Hangar\nwait-until screen IntroMenu\ntap \"Enter hangar\"\nwait-until screen Hangar\n"
           "wait 1.5\ndump-ui "
        << ui << "\nreport\nquit\n";
    const std::string out = dir.Path() + "/out.txt";
    const int status = std::system((std::string(STARVANE_BINARY) + " --headless --data-dir " + data + " --script " +
                                    script + " >" + out + " 2>/dev/null")
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << bits;
    const std::string report = ReadAll(out);
    JsonParseResult parsed = ParseJson(report.substr(0, report.find_last_not_of('\n') + 1));
    ASSERT_TRUE(parsed.value) << bits << ": " << report;
    const JsonValue* best = parsed.value->Find("high_score");
    ASSERT_TRUE(best && best->kind == JsonKind::Number) << report;
    // The report and the label on screen are checked separately, since a bad value could reach
    // either.
    EXPECT_EQ(std::strtod(best->text.c_str(), nullptr), 0.0) << bits;
    JsonParseResult widgets = ParseJson(ReadAll(ui));
    ASSERT_TRUE(widgets.value && widgets.value->Find("widgets")) << bits;
    const JsonValue* label = FindWidget(*widgets.value->Find("widgets"), "HighScore");
    ASSERT_TRUE(label && label->Find("label")) << bits;
    EXPECT_EQ(label->Find("label")->text, "0") << bits;
  }
}

}  // namespace
