// Scripts, recordings and replays through the real executable.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "e2e/LaneRun.h"

namespace {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, so tests that depend on a file look for
// some text in it.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a following Starvane() call starts the program. Existing contents are replaced.
void Spit(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class SessionCli : public ::testing::Test {
 protected:
  starvane::testing::ScratchDir dir{"session-cli"};
  std::string Path(const char* name) const { return dir.Path() + "/" + name; }
  // Adds no data directory of its own: a test that needs one passes --data-dir, and most replays
  // are run without it. The two stream files are reused, so a result is copied into the returned
  // strings before the next call overwrites them.
  CliRun Starvane(const std::string& args) const {
    const std::string out = Path("out.txt"), err = Path("err.txt");
    const std::string cmd = std::string(STARVANE_BINARY) + " " + args + " >" + out + " 2>" + err;
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }
};

// The report without the fields that measure this machine's CPU.
std::string WithoutCpu(const std::string& report) {
  // The pattern begins with the comma and space before the field, so removing a match leaves the
  // rest of the report well formed. These values differ between two runs of the same game, and
  // without this step no two reports could be compared as text.
  static const std::regex cpu(R"re(, "(cpu_seconds|load_cpu_seconds|realtime_factor)": [0-9.]+)re");
  return std::regex_replace(report, cpu, "");
}

TEST_F(SessionCli, ScriptErrorsStopTheProgramBeforeTheGameStarts) {
  Spit(Path("bad.txt"), "# taps\nat 1 tap Play\nat 2 swipe sideways\n");
  const CliRun r = Starvane("--headless --report json --data-dir " + Path("data") + " --script " + Path("bad.txt"));
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "starvane: " + Path("bad.txt") +
                       ":3: unknown swipe direction \"sideways\" (left, right, up, down, "
                       "up-left, up-right)\n");
  EXPECT_EQ(r.out, "") << "no run, no report";
  // The data directory would be created by a started game, so its absence shows that the whole
  // script is read first.
  EXPECT_FALSE(std::filesystem::exists(Path("data")));

  Spit(Path("shot.txt"), "at 1 screenshot a.png\n");
  const CliRun shot = Starvane("--headless --script " + Path("shot.txt"));
  EXPECT_EQ(shot.code, 2);
  EXPECT_NE(shot.err.find("shot.txt:1: screenshot needs the window"), std::string::npos) << shot.err;
  EXPECT_EQ(Starvane("--headless --replay " + Path("shot.txt") + " --seed 3").code, 2)
      << "a replay brings its own seed";
}

TEST_F(SessionCli, ScriptsThatCouldNotEndOrAreTooLargeAreRefusedBeforeTheRun) {
  Spit(Path("long.txt"), "scene Hangar\nwait 1\nwait 1e308\nquit\n");
  const CliRun r = Starvane("--headless --data-dir " + Path("data") + " --script " + Path("long.txt"));
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "starvane: " + Path("long.txt") + ":3: wait needs seconds (from 0 to 1000000)\n");
  EXPECT_FALSE(std::filesystem::exists(Path("data")));

  // 16 << 20 is 16777216, the largest size allowed, and this file has one byte more. It consists
  // of a single comment line, so nothing but its size can be refused.
  std::ofstream(Path("big.txt")) << std::string((16u << 20) + 1, '#');
  const CliRun big = Starvane("--headless --script " + Path("big.txt"));
  EXPECT_EQ(big.code, 2);
  EXPECT_EQ(big.err, "starvane: " + Path("big.txt") +
                         ": too large for a script: 16777217 bytes, more than the 16777216 bytes a file may have\n");
}

// Each mode is played by the bot, recorded, and played again from the recording alone. Equal
// reports mean that the recording carries everything the result depends on: seed, frame times,
// input and the saves at the start.
TEST_F(SessionCli, RecordedBotRunsOfBothModesReplayToTheSameReport) {
  struct Mode {
    const char* args;
    const char* file;
  };
  for (const Mode& m :
       {Mode{"--mode highway --level 4", "highway.txt"}, Mode{"--mode invaders --level 20", "invaders.txt"}}) {
    SCOPED_TRACE(m.args);
    // A first run leaves saves behind, so the recorded one starts from a player's files.
    const std::string data = " --data-dir " + Path(m.file) + ".data";
    ASSERT_EQ(Starvane(std::string("--headless --autoplay --seed 2 --seconds 20 ") + m.args + data).code, 0);
    const CliRun run = Starvane(std::string("--headless --autoplay --seed 5 --seconds 60 --report json ") + m.args +
                                data + " --record " + Path(m.file));
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string recording = Slurp(Path(m.file));
    EXPECT_NE(recording.find("\nfile sv-"), std::string::npos) << "the saves it started from";
    EXPECT_NE(recording.find(" bot key "), std::string::npos);
    // Taken after the recorded run and before the replay. The replay loads the saves from inside
    // the recording, so this file must come out unchanged.
    const std::string saves = Slurp(Path(m.file) + ".data/sv-resource.dat");
    const CliRun replay = Starvane("--headless --report json --replay " + Path(m.file));
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_EQ(WithoutCpu(replay.out), WithoutCpu(run.out));
    EXPECT_NE(run.out.find("\"bot\""), std::string::npos) << run.out;
    EXPECT_EQ(Slurp(Path(m.file) + ".data/sv-resource.dat"), saves) << "a replay never touches the player's saves";
  }
}

TEST_F(SessionCli, AReplayCutShortEndsWithItsRecordedFramesAndSaysSo) {
  const CliRun run = Starvane(
      "--headless --autoplay --mode highway --level 2 --seed 4 --seconds 3 --report json"
      " --data-dir " +
      Path("data") + " --record " + Path("rec.txt"));
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string recording = Slurp(Path("rec.txt"));
  // 3 seconds at 60 frames each are 180 frames, and a quit line acts before the frame it names,
  // hence 181. The replays further down follow the same count: a quit at frame 3 reports 2 frames,
  // one at frame 30 reports 29.
  const std::size_t quit = recording.rfind("at frame 181 quit\n");
  ASSERT_NE(quit, std::string::npos) << "a recording ends with its quit line";
  // Drops the quit line and keeps everything before it, so the recorded input and frame times are
  // complete but the end is not marked.
  Spit(Path("cut.txt"), recording.substr(0, quit));
  // Bounded by --seconds as well, so a replay that never ends fails instead of hanging.
  const CliRun replay = Starvane("--headless --report json --replay " + Path("cut.txt") + " --seconds 60");
  EXPECT_EQ(replay.code, 0) << replay.err;
  EXPECT_EQ(WithoutCpu(replay.out), WithoutCpu(run.out)) << "every recorded frame played";
  EXPECT_EQ(replay.err, Path("cut.txt") +
                            ": the recording ends after 180 frames without its closing quit line; the replay stops "
                            "there\n");
}

TEST_F(SessionCli, AFewBytesOfFrameTimesDoNotTakeTheirFramesInMemory) {
  // A hundred million frame times in one line: kept as the line says, not one by one (800 MB).
  Spit(Path("long.txt"), "seed 1\nscene Game-Lanes\ndt 0.016 x100000000\nat frame 3 quit\n");
  const CliRun r = Starvane("--headless --report json --replay " + Path("long.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"frames\": 2,"), std::string::npos) << r.out;
  // For child processes the system reports the peak of the largest one waited for so far, in kB on
  // Linux. The limit of 400 * 1024 kB is half of what the expanded list alone would take, which
  // leaves the game ample room and still catches the expansion.
  rusage children{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(children.ru_maxrss, 400 * 1024) << "kB at the peak";
}

TEST_F(SessionCli, AReplayRefusesADataDirectoryThatHoldsFiles) {
  Spit(Path("rec.txt"), "seed 1\nscene Game-Lanes\nat frame 30 quit\n");
  std::filesystem::create_directories(Path("saves"));
  // The contents are no valid save on purpose: what counts is that the directory holds a file.
  // Reading it back afterwards shows that the refusal came before any write.
  Spit(Path("saves") + "/sv-resource.dat", "mine");
  const CliRun r = Starvane("--headless --replay " + Path("rec.txt") + " --data-dir " + Path("saves"));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("not empty"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(Path("saves") + "/sv-resource.dat"), "mine");
  // A directory that does not exist yet is accepted, so naming one is allowed as such and the
  // refusal above is about its contents.
  const CliRun fresh = Starvane("--headless --report json --replay " + Path("rec.txt") + " --data-dir " + Path("new"));
  EXPECT_EQ(fresh.code, 0) << fresh.err;
  EXPECT_NE(fresh.out.find("\"frames\": 29,"), std::string::npos) << fresh.out;
}

TEST_F(SessionCli, AWindowSessionReplaysHeadlessToTheSameRun) {
  // The window run takes its frame times from the real display, so they can vary. The replay must
  // follow the recorded times to reach the same score, frame count and game time without a window.
  const CliRun window = Starvane(
      "--autoplay --mode highway --level 2 --seed 9 --seconds 4 --size 720x1280 --report json"
      " --data-dir " +
      Path("data") + " --record " + Path("window.txt"));
  ASSERT_EQ(window.code, 0) << window.err;
  const CliRun replay = Starvane("--headless --report json --replay " + Path("window.txt"));
  ASSERT_EQ(replay.code, 0) << replay.err;
  // The window's report has other fields; the run's own must agree.
  static const std::regex fields(R"("state": "\w+", "score": \d+, "coins": \d+, "level": \d+)");
  std::smatch a, b;
  // The match results point into the two output strings, which live to the end of the test, so the
  // same pair can be filled again for the next fields.
  ASSERT_TRUE(std::regex_search(window.out, a, fields)) << window.out;
  ASSERT_TRUE(std::regex_search(replay.out, b, fields)) << replay.out;
  EXPECT_EQ(a.str(), b.str());
  static const std::regex frames(R"("frames": \d+)"), seconds(R"("game_seconds": [0-9.]+)");
  ASSERT_TRUE(std::regex_search(window.out, a, frames) && std::regex_search(replay.out, b, frames));
  EXPECT_EQ(a.str(), b.str());
  ASSERT_TRUE(std::regex_search(window.out, a, seconds) && std::regex_search(replay.out, b, seconds));
  EXPECT_EQ(a.str(), b.str());
  // The window reports what the headless run reports of the saves, the screens and the ship.
  for (const std::regex& field : {std::regex(R"("failed_saves": 0)"), std::regex(R"("screens": \[[^\]]*"UIPlayGUI")"),
                                  std::regex(R"("ship": \{"x": -?[0-9.]+, "z": [0-9.]+\})")})
    EXPECT_TRUE(std::regex_search(window.out, field)) << window.out;
}

TEST_F(SessionCli, AScriptTapsThroughTheIntroIntoTheHangarDumpsTheUiAndQuitsInUnderASecond) {
  Spit(Path("hangar.txt"),
       "scene Hangar\nwait-until screen IntroMenu\ntap \"Enter hangar\"\nwait-until screen Hangar\n"
       "dump-ui " +
           Path("hangar.json") + "\nquit\n");
  // Starts far above the limit, so the loop runs at least once. It ends early when the first
  // attempt already stays below one second.
  double best = 1e9;
  CliRun r{};
  // The best of two, so that a busy machine's scheduling is not taken for the program's time.
  for (int attempt = 0; attempt < 2 && best >= 1.0; ++attempt) {
    // Removed before each attempt, so that the second one also starts without saves and takes the
    // same way through the intro.
    std::filesystem::remove_all(Path("data"));
    // A steady clock is not moved by changes to the system time. The measured span includes
    // starting the shell and the program, not just the script.
    const auto t0 = std::chrono::steady_clock::now();
    r = Starvane("--headless --report json --data-dir " + Path("data") + " --script " + Path("hangar.txt"));
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    ASSERT_EQ(r.code, 0) << r.err;
  }
  EXPECT_LT(best, 1.0);
  EXPECT_NE(r.out.find("\"screens\": [\"UIHangar\""), std::string::npos) << r.out;
  const std::string dump = Slurp(Path("hangar.json"));
  EXPECT_NE(dump.find("{\"name\": \"Select\", \"kind\": \"button\", \"label\": \"Select\""), std::string::npos) << dump;
  // Finding the hangar's button is not enough, since the dump could still list the screen before
  // it.
  EXPECT_EQ(dump.find("ENTER HANGAR"), std::string::npos) << "the intro is gone";
}

TEST_F(SessionCli, AnAutoplayScriptGoesOnPastTheRunThroughTheVictoryScreenToTheHangar) {
  // Well past the 1.5 s after which a bot run without a script ends.
  Spit(Path("won.txt"),
       "mode highway\nlevel 1\nseed 3\nautoplay\nwait-until screen WonGUI timeout 300\nwait 3\ntap Menu\n"
       "wait-until screen Hangar timeout 20\nreport\n");
  const CliRun r = Starvane("--headless --data-dir " + Path("data") + " --script " + Path("won.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  // The output comes from the script's own report command, as no --report flag is given. It must
  // describe the hangar, which proves that the script and not the bot decided when the program
  // ended.
  EXPECT_NE(r.out.find("{\"scene\": \"Hangar\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"UIHangar\""), std::string::npos) << r.out;
}

TEST_F(SessionCli, AWidgetUnderTheModeSelectionCannotBeTappedByNameOrByPlace) {
  // These steps make 11 lines, so the line each test appends is number 12, the one the error
  // message names. The waits give the screens time to settle before the next tap.
  const std::string toModes =
      "scene Hangar\nseed 7\nwait-until screen IntroMenu\ntap \"Enter hangar\"\nwait-until screen Hangar\n"
      "wait 1.5\ntap \"Not now\"\ntap Select\ntap Launch\nwait-until screen GameSelection\nwait 1\n";
  // The hangar's next-ship arrow lies under the panel, partly under its Highway button.
  Spit(Path("name.txt"), toModes + "tap \">\"\nwait 1\nreport\n");
  // A tap by name checks that the widget can be reached and fails the script with exit code 1 if
  // something lies over it. The message gives the full path, since a label such as ">" may occur
  // more than once.
  const CliRun byName = Starvane("--headless --data-dir " + Path("a") + " --script " + Path("name.txt"));
  EXPECT_EQ(byName.code, 1);
  EXPECT_NE(byName.err.find("name.txt:12: \">\" (MenuCanvas/Hangar/Overlay/RightArrow/Button) is covered"),
            std::string::npos)
      << byName.err;
  // A finger on the arrow's uncovered part (top-left pixels) meets the panel: the ship in view stays.
  Spit(Path("place.txt"),
       toModes + "tap 991 220\nwait 1\ntap BACK\nwait-until screen Hangar\ndump-ui " + Path("ui.json") + "\nreport\n");
  // A tap by position has no widget to check, so it is no error and goes to whatever is on top.
  // This run uses another data directory than the first, so both meet the same prompts on the way.
  const CliRun byPlace = Starvane("--headless --data-dir " + Path("b") + " --script " + Path("place.txt"));
  ASSERT_EQ(byPlace.code, 0) << byPlace.err;
  EXPECT_NE(byPlace.out.find("\"screens\": [\"UIHangar\", \"UIMenuOverlay\", \"UIShipDetail\""), std::string::npos)
      << "neither Highway nor the arrow was pressed: " << byPlace.out;
  // Had the tap reached the arrow, another ship would be in view. Going back to the hangar is what
  // makes this visible.
  EXPECT_NE(Slurp(Path("ui.json")).find("\"label\": \"Vanguard\""), std::string::npos)
      << "the first ship, still in view";
}

TEST_F(SessionCli, TextTypedRightBeforeATapReachesThePromoCodeField) {
  // No wait stands between the tap on the field, the typing and the tap on the button, so focus
  // and text have to be handled in the order of the lines, even when they fall close together. The
  // half second before the dump lets the submission take effect.
  Spit(Path("promo.txt"),
       "scene Hangar\nseed 7\nwait-until screen IntroMenu\ntap \"Enter hangar\"\n"
       "wait-until screen Hangar\nwait 1.5\ntap \"Not now\"\ntap SETTINGS\ntap \"PROMO CODE\"\n"
       "tap Field\ntype BOGUS1\ntap SUBMIT\nwait 0.5\ndump-ui " +
           Path("ui.json") + "\n");
  const CliRun r = Starvane("--headless --data-dir " + Path("data") + " --script " + Path("promo.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Slurp(Path("ui.json")).find("BOGUS1"), std::string::npos) << "the code was typed and submitted";
}

TEST_F(SessionCli, RawTouchesSteerTheShipAndTheReportSaysWhereItIs) {
  // The finger goes down at x 900, moves 100 pixels to the right and is still down at the second
  // report. The touch up comes after it, so the position is measured during the drag.
  Spit(Path("drag.txt"),
       "mode invaders\nlevel 1\nseed 3\nwait-until screen PlayGUI timeout 20\nwait 4\nreport\n"
       "touch down 900 1500\ntouch move 1000 1500\nwait 0.5\nreport\ntouch up\nquit\n");
  const CliRun r = Starvane("--headless --data-dir " + Path("data") + " --script " + Path("drag.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  static const std::regex ship(R"("ship": \{"x": (-?[0-9.]+), "z": (-?[0-9.]+)\})");
  std::vector<double> xs;
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), ship); it != std::sregex_iterator(); ++it)
    xs.push_back(std::stod((*it)[1].str()));
  // One position per report line of the script. A different count would make the indexing below
  // wrong, so the test stops here.
  ASSERT_EQ(xs.size(), 2u) << r.out;
  EXPECT_GE(xs[1] - xs[0], 1.0) << "a finger held to the right moves the ship within half a second";

  Spit(Path("hangar.txt"), "scene Hangar\nwait-until screen IntroMenu\nreport\n");
  // Runs on the same data directory as the drag, so the missing ship follows from the scene and
  // not from missing saves.
  const CliRun menu = Starvane("--headless --data-dir " + Path("data") + " --script " + Path("hangar.txt"));
  ASSERT_EQ(menu.code, 0) << menu.err;
  EXPECT_NE(menu.out.find("\"ship\": null"), std::string::npos) << "no run, no ship: " << menu.out;
}

TEST_F(SessionCli, ASessionThroughTheMenusIntoARunReplaysToTheSameReport) {
  // Unlike the bot recordings, this session changes scenes and mixes taps on widgets, a swipe and
  // a key. The replay has to reproduce the way through the menus before the run even starts.
  Spit(Path("menus.txt"), R"(scene Hangar
seed 7
wait-until screen IntroMenu
tap "Enter hangar"
wait-until screen Hangar
wait 1.5
tap "Not now"
tap Select
tap Launch
wait-until screen GameSelection
tap Highway
wait-until screen GameSelectionLevels
tap Level1
wait-until screen PlayGUI timeout 20
wait 4
swipe left
key Space
wait 5
quit
)");
  const CliRun run = Starvane("--headless --report json --data-dir " + Path("data") + " --script " + Path("menus.txt") +
                              " --record " + Path("menus-rec.txt"));
  ASSERT_EQ(run.code, 0) << run.err;
  // Confirms that the script really reached a run that is still going. Otherwise two sessions
  // stuck in the same menu would also give equal reports.
  EXPECT_NE(run.out.find("\"scene\": \"Game-Lanes\", \"state\": \"Playing\""), std::string::npos) << run.out;
  const CliRun replay = Starvane("--headless --report json --replay " + Path("menus-rec.txt"));
  ASSERT_EQ(replay.code, 0) << replay.err;
  EXPECT_EQ(WithoutCpu(replay.out), WithoutCpu(run.out));
}

}  // namespace
