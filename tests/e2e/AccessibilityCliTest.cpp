// The accessibility settings through the real program and session scripts, as a player (or a
// player's automation) works them: fire remapped to another key in the settings and fired with it,
// and a run steered and fired with the on-screen buttons, switched on in the settings.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/LaneRun.h"
#include "platform/Json.h"

using namespace starvane;

namespace {

// A file that cannot be opened gives an empty string, so a missing output shows up in the caller's
// checks.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `out` holds standard output and error output together; `code` is -1 unless the command exited
// normally.
struct Session {
  int code = -1;
  std::string out;
};

// Plays `script` in the real program with the data directory `dir` and `args`.
Session Play(const std::string& dir, const std::string& script, const std::string& args) {
  { std::ofstream(dir + "/script.txt") << script; }
  // The stream above is a temporary and is closed by now, so the script is complete on disk before
  // the program starts. The data directory stays in place between calls with the same `dir`, which
  // is how settings saved in one session reach the next.
  const std::string cmd = std::string(STARVANE_BINARY) + " --headless --data-dir " + dir + "/data --script " + dir +
                          "/script.txt " + args + " >" + dir + "/out.txt 2>&1";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir + "/out.txt")};
}

// Leads from the intro to the open accessibility dialog. Each step ends in a newline, so a test
// can append its own steps directly.
constexpr const char* kToAccessibility =
    "wait-until screen IntroMenu timeout 20\n"
    "tap \"Enter hangar\"\n"
    "wait-until screen Hangar\n"
    "wait 1\n"
    "tap \"Not now\"\n"
    "wait 0.3\n"
    "tap Settings\n"
    "wait 0.3\n"
    "tap ACCESSIBILITY\n"
    "wait 0.3\n";

// The primary weapon's ammunition bar (the slider labelled PRIMARY) in a dump of the widgets, or -1.
double PrimaryAmmo(const std::string& dumpFile) {
  JsonParseResult parsed = ParseJson(Slurp(dumpFile));
  if (!parsed.value) return -1;
  // Cannot be confused with a reading the tests accept: they want exactly 1 for a full bar, or a
  // value between 0 and 1 after a shot.
  double found = -1;
  // A std::function because the lambda calls itself for nested widgets. The whole tree is visited,
  // so if several sliders carry the label, the last one with a value counts.
  std::function<void(const JsonValue&)> walk = [&](const JsonValue& list) {
    for (const JsonValue& w : list.items) {
      const JsonValue* label = w.Find("label");
      if (label && label->text == "PRIMARY")
        if (const JsonValue* v = w.Find("value")) found = std::strtod(v->text.c_str(), nullptr);
      if (const JsonValue* c = w.Find("children")) walk(*c);
    }
  };
  if (const JsonValue* widgets = parsed.value->Find("widgets")) walk(*widgets);
  return found;
}

TEST(AccessibilityCliTest, FireRemappedInTheSettingsFiresWithItsNewKey) {
  starvane::testing::ScratchDir dir("remap");
  const Session menu = Play(dir.Path(),
                            std::string(kToAccessibility) +
                                "tap CONTROLS\n"
                                "wait 0.3\n"
                                "tap Space\n"  // the fire button shows its key
                                "key F\n"
                                "wait 0.2\n"
                                "quit\n",
                            "--scene Hangar");
  ASSERT_EQ(menu.code, 0) << menu.out;
  const std::string prefs = Slurp(dir.Path() + "/data/preferences.txt");
  // Key and value are separated by a tab and searched for together, so an F stored for another
  // action does not match.
  EXPECT_NE(prefs.find("Key.Fire\tF"), std::string::npos) << prefs;

  // The program quits 0.1 s after the key press, so the dump shows the bar shortly after the shot.
  const std::string run =
      "wait-until screen PlayGUI timeout 20\n"
      "wait 4\n"
      "key %KEY%\n"
      "wait 0.1\n"
      "quit\n";
  // Level and seed are the same for both flights, leaving the key as the only difference. Both
  // write the same ui.json, so the bar is read before the next flight replaces it.
  auto fly = [&](const std::string& key) {
    std::string s = run;
    // The placeholder is five characters long: "key %KEY%" becomes "key F".
    s.replace(s.find("%KEY%"), 5, key);
    const Session r = Play(dir.Path(), s, "--scene Game-Lanes --level 1 --seed 3 --dump-ui " + dir.Path() + "/ui.json");
    EXPECT_EQ(r.code, 0) << r.out;
    return PrimaryAmmo(dir.Path() + "/ui.json");
  };
  const double withF = fly("F");
  // Also rules out -1, the result when no bar was found.
  EXPECT_GT(withF, 0);
  EXPECT_LT(withF, 1) << "F fires: a shot left the ammunition bar";
  EXPECT_EQ(fly("Space"), 1) << "space no longer fires";
}

TEST(AccessibilityCliTest, ARunSteeredAndFiredWithTheOnScreenButtons) {
  starvane::testing::ScratchDir dir("touch-buttons");
  const Session menu =
      Play(dir.Path(), std::string(kToAccessibility) + "tap TouchButtons\nwait 0.2\nquit\n", "--scene Hangar");
  // The menu session must succeed first: it stores the setting that brings up the buttons tapped
  // in the run.
  ASSERT_EQ(menu.code, 0) << menu.out;
  const Session run = Play(dir.Path(),
                           "wait-until screen PlayGUI timeout 20\n"
                           "wait 4\n"
                           "tap TouchRight\n"
                           "wait 0.6\n"
                           "tap TouchRight\n"
                           "wait 0.6\n"
                           "tap TouchFire\n"
                           "wait 0.1\n"
                           "quit\n",
                           "--scene Game-Lanes --level 1 --seed 3 --report json --dump-ui " + dir.Path() + "/ui.json");
  ASSERT_EQ(run.code, 0) << run.out;
  // The captured output may have other lines before the report, so parsing starts at the first
  // brace. Without a brace, substr throws and the test fails.
  JsonParseResult report = ParseJson(run.out.substr(run.out.find('{')));
  ASSERT_TRUE(report.value) << run.out;
  const JsonValue* ship = report.value->Find("ship");
  // Stops the test before the pointers are used below.
  ASSERT_TRUE(ship && ship->Find("x")) << run.out;
  // The tolerance is tight enough that the ship must have finished its lane change: 0.998 would
  // fail.
  EXPECT_NEAR(std::strtod(ship->Find("x")->text.c_str(), nullptr), 1.0, 1e-3) << "two lanes to the right";
  const double ammo = PrimaryAmmo(dir.Path() + "/ui.json");
  EXPECT_GT(ammo, 0);
  EXPECT_LT(ammo, 1) << "a shot";
}

// The volumes, the high-contrast look and the larger text are chosen with taps and kept, each on its own key,
// while the master sound switch stays as it was.
TEST(AccessibilityCliTest, VolumesStepDownAndContrastAndTextSizeTurnOnFromTheDialogs) {
  starvane::testing::ScratchDir dir("volumes");
  const Session menu = Play(dir.Path(),
                            std::string(kToAccessibility) +
                                "tap \"SIGHT & SOUND\"\n"
                                "wait 0.3\n"
                                "tap HighContrast\n"
                                "tap LargerText\n"
                                "tap MusicVolume\n"
                                "tap MusicVolume\n"
                                "tap EffectsVolume\n"
                                "wait 0.2\n"
                                "tap BACK\n"
                                "wait 0.3\n"
                                "tap CLOSE\n"
                                "wait 0.2\n"
                                "quit\n",
                            "--scene Hangar");
  ASSERT_EQ(menu.code, 0) << menu.out;
  const std::string prefs = Slurp(dir.Path() + "/data/preferences.txt");
  // These entries are read from the file after the program has ended, so they prove that the
  // choices were saved and not just shown.
  EXPECT_NE(prefs.find("HighContrast\t1"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("LargerText\t1"), std::string::npos) << prefs;
  // Each tap takes off 25: two taps bring the music from 100 to 75 and then 50, while one tap
  // leaves the effects at 75. The different results also show that each button changes its own
  // entry.
  EXPECT_NE(prefs.find("MusicVolume\t50"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("EffectsVolume\t75"), std::string::npos) << prefs;
  // The session taps only the music and effects volumes, so no entry may appear under this key.
  EXPECT_EQ(prefs.find("SpaceVolume"), std::string::npos) << prefs;
}

}  // namespace
