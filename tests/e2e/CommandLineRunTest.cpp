// The bot's Highway run through the real executable: one JSON report, won at level 1; and the
// same command without the bot leaves the ship to the player's (absent) input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/LaneRun.h"
#include "platform/Json.h"

using namespace starvane;

namespace {

// One finished call of the program. The json stays at its default when the output does not parse,
// so tests check its kind first and print the text on failure.
struct Report {
  int code = -1;
  std::string text;
  JsonValue json;
};

// Runs the executable to its end through the shell. Each call has its own scratch directory, so no
// save or preference carries over from one call to the next; a test that needs that has to build
// its own command, as the hangar test does.
Report Starvane(const std::string& args) {
  starvane::testing::ScratchDir dir("cli-run");
  const std::string out = dir.Path() + "/out.txt";
  // The arguments are pasted in unquoted and split by the shell. Error output is dropped, so the
  // file holds only what the program prints as its result.
  const std::string cmd =
      std::string(STARVANE_BINARY) + " --data-dir " + dir.Path() + "/data " + args + " >" + out + " 2>/dev/null";
  Report r;
  const int status = std::system(cmd.c_str());
  // The exit code is valid only after a normal exit; otherwise -1 is kept, which matches none of
  // the codes the tests expect.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  r.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Cuts the trailing newlines before parsing: for "{}\n" the last other character is at 1, so two
  // characters are kept. With no output the search gives npos, and adding 1 wraps to 0, an empty
  // text.
  JsonParseResult parsed = ParseJson(r.text.substr(0, r.text.find_last_not_of('\n') + 1));
  if (parsed.value) r.json = *parsed.value;
  return r;
}

// Numbers are held as their text and converted here. A missing field or one of another kind gives
// -1, so a check for at least 0 also proves that the field is there.
double Number(const JsonValue& v, const char* key) {
  const JsonValue* m = v.Find(key);
  return m && m->kind == JsonKind::Number ? std::strtod(m->text.c_str(), nullptr) : -1;
}

// A missing field and an empty string look the same to the caller, so tests compare with a text
// that is not empty.
std::string Text(const JsonValue& v, const char* key) {
  const JsonValue* m = v.Find(key);
  return m && m->kind == JsonKind::String ? m->text : std::string();
}

TEST(CommandLineRunTest, TheBotsSeededLevelOneRunIsWonAndReportedAsOneJsonObject) {
  const Report r = Starvane("--headless --scene Game-Lanes --level 1 --autoplay --seed 1 --seconds 600 --report json");
  ASSERT_EQ(r.code, 0);
  // Stops the test here, since every later check reads fields of this object.
  ASSERT_EQ(r.json.kind, JsonKind::Object) << r.text;
  EXPECT_EQ(Text(r.json, "state"), "Won");
  EXPECT_EQ(Number(r.json, "level"), 1);
  EXPECT_GE(Number(r.json, "score"), 125);
  EXPECT_GE(Number(r.json, "coins"), 0);
  const double game = Number(r.json, "game_seconds");
  EXPECT_GT(game, 25) << "countdown and 125 units of flight";
  EXPECT_LT(game, 600) << "a bot run ends shortly after it is won";
  // Kills stop the game's clock for a few frames each, so frames run a little ahead of game time.
  EXPECT_GE(Number(r.json, "frames"), game * 60 - 1);
  // At 60 frames a second this allows two seconds' worth of frames beyond the game's clock.
  EXPECT_LE(Number(r.json, "frames"), game * 60 + 120);
  EXPECT_GE(Number(r.json, "cpu_seconds"), 0);
  EXPECT_GT(Number(r.json, "realtime_factor"), 0);
  // The run's counters, as the simulator gathers them.
  const JsonValue* run = r.json.Find("run");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(Text(*run, "outcome"), "won");
  EXPECT_NEAR(Number(*run, "run_seconds"), game - 3, 1.6) << "the play after the countdown";
  EXPECT_GT(Number(*run, "obstacle_waves"), 5);
  EXPECT_GT(Number(*run, "longest_without_obstacle"), 0);
  EXPECT_LT(Number(*run, "longest_without_obstacle"), 10);
  EXPECT_GE(Number(*run, "boss_share"), 0);
  ASSERT_NE(run->Find("enemy_ships"), nullptr);

  // Deterministic for a seed.
  const Report again =
      Starvane("--headless --scene Game-Lanes --level 1 --autoplay --seed 1 --seconds 600 --report json");
  // Compared exactly, without a tolerance: the same seed has to give the same frames, not merely a
  // similar run.
  EXPECT_EQ(Number(again.json, "frames"), Number(r.json, "frames"));
  EXPECT_EQ(Number(again.json, "coins"), Number(r.json, "coins"));
}

// The report without what the machine measures: the rest is the run itself.
std::string RunPart(const std::string& report) {
  std::string out;
  // Cuts the report before each comma that starts a new key, so every piece but the first carries
  // its own separator. From {"a": 1, "cpu_seconds": 2, "b": 3} the middle piece is dropped and
  // {"a": 1, "b": 3} remains.
  for (std::size_t at = 0; at < report.size();) {
    // Searching from at + 1 steps over the separator the current piece starts with; from at it
    // would be found again and the loop would not advance.
    std::size_t end = report.find(", \"", at + 1);
    if (end == std::string::npos) end = report.size();
    const std::string field = report.substr(at, end - at);
    if (field.find("cpu_seconds") == std::string::npos && field.find("realtime_factor") == std::string::npos)
      out += field;
    at = end;
  }
  return out;
}

TEST(CommandLineRunTest, TheDailyRunOfADateIsTheSameRunEveryTimeAndAnotherDateIsAnother) {
  const char* kRun = "--headless --autoplay --seconds 900 --report json --daily ";
  const Report first = Starvane(std::string(kRun) + "2027-01-15");
  ASSERT_EQ(first.code, 0) << first.text;
  EXPECT_EQ(Text(first.json, "daily"), "2027-01-15");
  EXPECT_EQ(Number(first.json, "level"), 11) << "the date's level";
  const Report again = Starvane(std::string(kRun) + "2027-01-15");
  // Compares the text of the reports, so a difference in any field but the two measured ones fails
  // the test.
  EXPECT_EQ(RunPart(again.text), RunPart(first.text));
  const Report other = Starvane(std::string(kRun) + "2027-01-16");
  EXPECT_EQ(Text(other.json, "daily"), "2027-01-16");
  EXPECT_NE(RunPart(other.text), RunPart(first.text));
  // Exit code 2 is how the program refuses its arguments, here and in the later checks for a bad
  // ship, level range and mode.
  EXPECT_EQ(Starvane("--headless --daily 2027-02-30").code, 2) << "not a day";
  EXPECT_EQ(Starvane("--headless --daily 2027-01-15 --level 3").code, 2) << "the date picks the level";
}

TEST(CommandLineRunTest, TheBotsSeededInvadersRunAtLevelOneIsWon) {
  const Report r =
      Starvane("--headless --scene Game-Invaders --level 1 --autoplay --seed 1 --seconds 600 --report json");
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.json.kind, JsonKind::Object) << r.text;
  EXPECT_EQ(Text(r.json, "scene"), "Game-Invaders");
  EXPECT_EQ(Text(r.json, "state"), "Won");
  EXPECT_EQ(Number(r.json, "level"), 1);
  EXPECT_GT(Number(r.json, "score"), 0) << "each kill scores";
  // The bot's own counters are a nested object; the test without the bot checks that it is absent.
  const JsonValue* bot = r.json.Find("bot");
  ASSERT_NE(bot, nullptr);
  EXPECT_GT(Number(*bot, "shots"), 0);
  EXPECT_GT(Number(*bot, "lane_changes"), 0) << "side steps";
}

TEST(CommandLineRunTest, WithoutTheBotTheRunGoesOnForTheTimeAskedAndBadShipsAreRefused) {
  const Report r = Starvane("--headless --scene Game-Lanes --level 1 --seed 2 --seconds 20 --report json");
  ASSERT_EQ(r.code, 0);
  // The tolerance is a little over one frame, since 1/60 s is about 0.017 s.
  EXPECT_NEAR(Number(r.json, "game_seconds"), 20, 0.02);
  EXPECT_EQ(r.json.Find("bot"), nullptr);
  // Nobody steers, so whether the ship lives through the 20 seconds is left open; either state is
  // accepted.
  const std::string state = Text(r.json, "state");
  EXPECT_TRUE(state == "Playing" || state == "Dead") << state;

  EXPECT_EQ(Starvane("--headless --ship NoSuchShip --frames 1").code, 2);
}

TEST(CommandLineRunTest, TheSimulatorFliesEveryLevelSeedAndShipAndReportsEachLevel) {
  const Report r = Starvane("sim --levels 1-2 --seeds 2 --ships all --jobs 2 --json");
  ASSERT_EQ(r.code, 0) << r.text;
  ASSERT_EQ(r.json.kind, JsonKind::Object) << r.text;
  const JsonValue* ships = r.json.Find("ships");
  ASSERT_NE(ships, nullptr);
  // The number of ships comes from the report itself, so adding a ship to the game does not break
  // the counts below.
  const double shipCount = static_cast<double>(ships->items.size());
  EXPECT_GE(shipCount, 3);
  // Levels times seeds times ships: with three ships that is 12 runs in all, and 6 in each of the
  // two levels.
  EXPECT_EQ(Number(r.json, "runs"), 2 * 2 * shipCount);
  EXPECT_EQ(Number(r.json, "not_ended"), 0);
  EXPECT_EQ(Number(r.json, "failed"), 0);
  EXPECT_GT(Number(r.json, "realtime_factor"), 0);
  const JsonValue* levels = r.json.Find("levels");
  ASSERT_NE(levels, nullptr);
  ASSERT_EQ(levels->items.size(), 2u);
  for (const JsonValue& l : levels->items) {
    EXPECT_EQ(Number(l, "runs"), 2 * shipCount);
    EXPECT_GE(Number(l, "win_rate"), 0);
    EXPECT_LE(Number(l, "win_rate"), 1);
    EXPECT_GT(Number(l, "median_run_seconds"), 20);
    EXPECT_NE(l.Find("deaths_by_cause"), nullptr);
    EXPECT_LE(Number(l, "boss_share"), 0.25);
    EXPECT_LT(Number(l, "longest_without_obstacle"), 10);
  }
  // The same table again: every run is its own process with its own seed, so it repeats.
  const Report again = Starvane("sim --levels 1-2 --seeds 2 --ships all --jobs 3 --json");
  ASSERT_EQ(again.json.kind, JsonKind::Object);
  // The repeat uses three jobs instead of two, so equal totals also show that the result does not
  // depend on how the runs are spread over processes.
  EXPECT_EQ(Number(again.json, "wins"), Number(r.json, "wins"));
  EXPECT_EQ(Number(again.json, "game_seconds"), Number(r.json, "game_seconds"));

  EXPECT_EQ(Starvane("sim --levels 3-1").code, 2);
  EXPECT_EQ(Starvane("sim --ships NoSuchShip").code, 2);
  EXPECT_EQ(Starvane("sim --mode chess").code, 2);
}

}  // namespace

namespace {

// Returns what a shell command prints. The exit status is not passed on, and a command that could
// not be started gives an empty text, so callers have to check the content.
std::string Output(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// All three commands share one data directory: the first start writes the save files, and the two
// dumps read them back through the program's own reader.
TEST(CommandLineRunTest, TheHangarOpensByNameAndItsFirstStartWritesTheStarterItemsAndLoadout) {
  starvane::testing::ScratchDir dir("cli-hangar");
  const std::string bin = STARVANE_BINARY, data = dir.Path() + "/data";
  const std::string report =
      Output(bin + " --headless --scene Hangar --frames 120 --report json --data-dir " + data + " 2>/dev/null");
  JsonParseResult parsed = ParseJson(report.substr(0, report.find_last_not_of('\n') + 1));
  // Has to hold before the value is dereferenced below.
  ASSERT_TRUE(parsed.value) << report;
  EXPECT_EQ(Text(*parsed.value, "scene"), "Hangar");
  EXPECT_EQ(Text(*parsed.value, "state"), "PreMenu") << "the intro waits for the player";
  EXPECT_EQ(Number(*parsed.value, "frames"), 120);
  const std::string unlocked = Output(bin + " saves dump " + data + "/sv-unlocked.dat");
  for (const char* key :
       {"ship.vanguard", "ship.halcyon", "primary.pulse-cannon", "secondary.arc-beam", "shield.standard-bubble"})
    EXPECT_NE(unlocked.find(std::string("{\"_name\": \"") + key + "\"}"), std::string::npos) << key << "\n" << unlocked;
  EXPECT_EQ(unlocked.find("ship.wraith"), std::string::npos) << "bought ships are not unlocked";
  const std::string loadout = Output(bin + " saves dump " + data + "/sv-loadout.dat");
  // These checks match the dump's exact text, spaces and field order included, so a change to its
  // format fails here even if the saved data is right.
  EXPECT_NE(loadout.find("\"root\": \"List<ShipLoadout>\""), std::string::npos) << loadout;
  EXPECT_NE(loadout.find("{\"_shipName\": \"Vanguard\", \"_primary\": \"primary.pulse-cannon\", \"_secondary\": "
                         "\"secondary.arc-beam\", \"_defence\": \"shield.standard-bubble\"}"),
            std::string::npos)
      << loadout;
}

}  // namespace

namespace {

// Levels in dBFS of consecutive 20 ms windows: both ears together, and left over right.
struct Windows {
  // Both lists have one entry per window, so the same index means the same 20 ms.
  std::vector<double> level, balance;
};

// Expects a 44-byte header followed by 16-bit little-endian stereo samples. The caller checks the
// size first: under 44 bytes the subtraction for the frame count would wrap to a huge number.
Windows Analyse(const std::string& bytes) {
  constexpr std::size_t kWindow = 882;  // 20 ms at 44.1 kHz
  // The index runs over both channels, left at 2f and right at 2f + 1 for frame f. The right
  // sample of frame 1 is index 3, at bytes 50 and 51. The casts to unsigned char keep a low byte
  // of 0x80 or more from spreading its sign over the high byte.
  auto sample = [&](std::size_t i) {
    const std::size_t at = 44 + 2 * i;
    return static_cast<double>(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                         (static_cast<unsigned char>(bytes[at + 1]) << 8)));
  };
  const std::size_t frames = (bytes.size() - 44) / 4;
  Windows w;
  // Windows do not overlap, and a remainder shorter than a full window is left out.
  for (std::size_t f = 0; f + kWindow <= frames; f += kWindow) {
    double l = 0, r = 0;
    for (std::size_t i = f; i < f + kWindow; ++i) {
      l += sample(2 * i) * sample(2 * i);
      r += sample(2 * i + 1) * sample(2 * i + 1);
    }
    // Mean square of both channels against full scale: a constant 16384 gives 1/4, about -6 dB.
    // The tiny addend makes silence -200 dB instead of the logarithm of zero.
    w.level.push_back(10 * std::log10((l + r) / (2.0 * kWindow) / (32768.0 * 32768.0) + 1e-20));
    // A ratio of energies, so 6 dB is about four times the energy or twice the amplitude. If
    // either ear is fully silent the window is given 0, which avoids dividing by zero or taking
    // its logarithm.
    w.balance.push_back(l > 0 && r > 0 ? 10 * std::log10(l / r) : 0);
  }
  return w;
}

TEST(CommandLineRunTest, AudioOutOfABotRunIsStereoAPlayerHearsAndNeverReachesFullScale) {
  starvane::testing::ScratchDir dir("cli-audio");
  const std::string wav = dir.Path() + "/run.wav";
  ASSERT_EQ(
      Starvane("--headless --autoplay --scene Game-Lanes --level 3 --seed 9 --seconds 60 --audio-out " + wav).code, 0);
  std::ifstream in(wav, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A minute of game time; the kills' hit-stops add a few real frames, and the file runs on real time.
  ASSERT_GE(bytes.size(), 44u + 60u * 44100u * 4u);
  ASSERT_LT(bytes.size(), 44u + 62u * 44100u * 4u);
  // One frame of 1/60 s is 44100 / 60 = 735 samples per ear, with four bytes for each pair.
  ASSERT_EQ((bytes.size() - 44) % (735 * 4), 0u) << "whole frames of 1/60 s";
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 4), "WAVE");
  int peak = 0;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    const auto s = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8));
    // Widened to int first, where the magnitude of -32768 can be held.
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  EXPECT_GT(peak, 3000);   // the countdown, the shots and the music are there
  EXPECT_LT(peak, 32767);  // and nothing reaches full scale

  // Loud windows: within 10 dB of the 99th percentile. At least 5 % of them lean 6 dB or more.
  const Windows w = Analyse(bytes);
  std::vector<double> sorted = w.level;
  std::sort(sorted.begin(), sorted.end());
  // With 3000 windows the index is 2969. A percentile rather than the maximum keeps a few extreme
  // windows from setting the bar for all the others.
  const double loud = sorted[static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size() - 1))] - 10;
  int louds = 0, leaning = 0;
  for (std::size_t i = 0; i < w.level.size(); ++i) {
    if (w.level[i] < loud) continue;
    ++louds;
    leaning += std::fabs(w.balance[i]) >= 6 ? 1 : 0;
  }
  // With too few loud windows the share below would mean little; with under 20 the integer
  // division would ask for none at all.
  ASSERT_GT(louds, 100);
  EXPECT_GE(leaning, louds / 20) << leaning << " of " << louds << " loud windows off centre";

  // A sound file that cannot be created ends with 1, distinct from the 2 for refused arguments.
  EXPECT_EQ(Starvane("--headless --frames 1 --audio-out " + dir.Path() + "/missing/run.wav").code, 1);
}

}  // namespace
