// The headless report names the screens on show, so a bot run's end can be checked without a
// picture: a seeded run that dies ends on the death screen; one that wins ends on the victory
// screen with the run's dark matter banked in sv-resource.dat.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/LaneRun.h"
#include "platform/Json.h"

using namespace starvane;

namespace {

// Runs the game with `args` on a data directory of its own; returns what it printed.
std::string Starvane(const std::string& data, const std::string& args) {
  const std::string out = data + ".out";
  const std::string cmd =
      std::string(STARVANE_BINARY) + " --data-dir " + data + " " + args + " >" + out + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(out);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

JsonValue Parse(const std::string& text) {
  JsonParseResult r = ParseJson(text.substr(0, text.find_last_not_of('\n') + 1));
  EXPECT_TRUE(r.value) << text;
  return r.value ? *r.value : JsonValue{};
}

std::vector<std::string> Screens(const JsonValue& report) {
  std::vector<std::string> names;
  if (const JsonValue* s = report.Find("screens"); s && s->kind == JsonKind::Array)
    for (const JsonValue& v : s->items) names.push_back(v.text);
  return names;
}

double Number(const JsonValue& v, const char* key) {
  const JsonValue* m = v.Find(key);
  return m ? std::strtod(m->text.c_str(), nullptr) : -1;
}

TEST(RunScreensCliTest, ADyingBotRunEndsOnTheDeathScreen) {
  starvane::testing::ScratchDir dir("cli-dead");
  const JsonValue r = Parse(Starvane(dir.Path() + "/data",
                                     "--headless --scene Game-Lanes --level 40 --autoplay --seed 4 --seconds 600 "
                                     "--report json"));
  ASSERT_EQ(r.Find("state") ? r.Find("state")->text : "", "Dead");
  EXPECT_EQ(Screens(r), std::vector<std::string>{"UIDeadGUI"});
}

TEST(RunScreensCliTest, AWinningBotRunEndsOnTheVictoryScreenWithItsDarkMatterBanked) {
  starvane::testing::ScratchDir dir("cli-won");
  const std::string data = dir.Path() + "/data";
  const JsonValue r =
      Parse(Starvane(data, "--headless --scene Game-Lanes --level 1 --autoplay --seed 1 --seconds 600 --report json"));
  ASSERT_EQ(r.Find("state") ? r.Find("state")->text : "", "Won");
  EXPECT_EQ(Screens(r), (std::vector<std::string>{"UIPlayGUI", "UIWonGUI"}));

  // What the victory screen banks: the run's dark matter and its bonus.
  const double score = Number(r, "score"), coins = Number(r, "coins");
  const int expected = static_cast<int>(coins) + static_cast<int>(coins) * static_cast<int>(score) / 250;
  const JsonValue saved = Parse(Starvane(data, "saves dump " + data + "/sv-resource.dat"));
  const JsonValue* value = saved.Find("value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(Number(*value, "_darkMatter"), expected);
  EXPECT_GT(expected, 0);
}

}  // namespace
