/*
 * Turns the command line into an AppOptions. Builder functions declare the options on one CLI11
 * app, each bound to the field it fills, and attach checks that refuse bad text before it is
 * converted. Parsing then either fills those fields or yields an exit code for the caller to stop
 * with. The builders depend on their order, because later ones refer to options that the first one
 * created. After a successful parse, the chosen tool subcommand and the explicit use of --seed are
 * noted as well.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

#include "progress/DailyRun.h"
#include "tools/BotProfile.h"
#include "tools/Script.h"

namespace starvane {
namespace {

// Follows the CLI11 convention for checks, as the others here do: an empty string accepts the
// value, other text is the error shown to the user.
std::string CheckDailyDate(const std::string& date) {
  return DailyRun::For(date) ? std::string() : "not a date YYYY-MM-DD from 2000 to 2999: " + date;
}

// Validators that see the text before CLI11 converts it, so that nothing out of range, NaN or
// empty is clamped, wrapped or taken as a default.
CLI::Validator WholeNumber(unsigned long long lo, unsigned long long hi) {
  const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& s) {
        const std::string wanted = "expected a whole number from " + range + ", got \"" + s + "\"";
        // The digits-only test matters because strtoull would accept "-1" and wrap it to a huge
        // number. Twenty characters is the length of the largest 64-bit value,
        // 18446744073709551615, and leading zeros count towards it.
        if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos) return wanted;
        // strtoull sets errno on overflow but does not clear it on success, so a stale value would
        // reject good input. A 20-digit number such as 99999999999999999999 passes the length test
        // and is caught only here.
        errno = 0;
        const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
        return errno != 0 || v < lo || v > hi ? wanted : std::string();
      },
      "[" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
}

CLI::Validator Seconds(double hi) {
  return CLI::Validator(
      [hi](std::string& s) {
        const std::string wanted =
            "expected seconds from 0 to " + std::to_string(static_cast<long long>(hi)) + ", got \"" + s + "\"";
        // Leaves out signs, exponents, hex, "inf" and "nan", all of which strtod would otherwise
        // read.
        if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return wanted;
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        // A leftover character means malformed text: "1.2.3" stops at the second dot, and "."
        // converts nothing, so end stays at the start. A very long run of digits becomes infinity
        // and fails isfinite.
        return *end != '\0' || !std::isfinite(v) || v < 0 || v > hi ? wanted : std::string();
      },
      "[0, " + std::to_string(static_cast<long long>(hi)) + "]");
}

// An empty value would look like an option that was not given, since the window code tests strings
// such as screenshot with empty().
const CLI::Validator kNonEmpty(
    [](std::string& s) { return s.empty() ? std::string("must not be empty") : std::string(); }, "");

constexpr unsigned kMaxSide = 16384;

// Splits at the first 'x' and needs a plain number on both sides. "1280x720" gives 1280 and 720;
// "1x2x3" fails because its second part is "2x3".
std::string CheckSize(const std::string& s) {
  const std::size_t x = s.find('x');
  // Returns 0 for anything malformed, which the range test below refuses since a side starts at 1.
  // Five digits are enough for the largest side and keep strtoul from overflowing.
  const auto side = [](const std::string& t) {
    if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos) return 0ul;
    return std::strtoul(t.c_str(), nullptr, 10);
  };
  const unsigned long w = x == std::string::npos ? 0 : side(s.substr(0, x)),
                      h = x == std::string::npos ? 0 : side(s.substr(x + 1));
  return w >= 1 && w <= kMaxSide && h >= 1 && h <= kMaxSide
             ? std::string()
             : "expected WxH, each from 1 to " + std::to_string(kMaxSide) + ", got \"" + s + "\"";
}

std::vector<std::string> BotNames() { return {std::begin(kBotProfileNames), std::end(kBotProfileNames)}; }

// The options that pick and shape a run, which a replay may not change.
struct RunChoices {
  CLI::Option* autoplay = nullptr;
  CLI::Option* seed = nullptr;
  CLI::Option* scene = nullptr;
  CLI::Option* mode = nullptr;
  CLI::Option* level = nullptr;
  CLI::Option* ship = nullptr;
};

// Must run before the other builders: AddOutputOptions looks up --headless by name, and
// AddSessionOptions needs the returned handles.
RunChoices AddRunOptions(CLI::App& app, AppOptions& o) {
  RunChoices c;
  app.add_flag("--headless", o.headless, "Run without a window, at a fixed 1/60 s per frame");
  app.add_flag("--verbose", o.verbose, "Echo the debug log to standard error");
  c.autoplay = app.add_flag("--autoplay", o.autoplay, "Let the bot play");
  // Giving --bot without --autoplay is a parse error, not a silent no-op.
  app.add_option("--bot", o.bot, "Profile of the --autoplay bot (human: late reactions, a screen's view)")
      ->check(CLI::IsMember(BotNames()))
      ->needs(c.autoplay);
  auto* windowed = app.add_flag("--windowed", o.windowed, "Open a window");
  app.add_flag("--fullscreen", o.fullscreen, "Open full screen")->excludes(windowed);
  // 0 is accepted and ends a window session before its first frame, unless a screenshot is asked
  // for.
  app.add_option("--frames", o.frames, "Stop after N frames")->check(WholeNumber(0, Script::kMaxFrame));
  app.add_option("--seconds", o.seconds, "Stop after S seconds of game time")->check(Seconds(Script::kMaxSeconds));
  c.seed =
      app.add_option("--seed", o.seed, "Random seed")->check(WholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
  app.add_option("--data-dir", o.dataDir, "Directory for save files, preferences and the log")->check(kNonEmpty);
  c.scene = app.add_option("--scene", o.scene, "Start in this scene")->check(kNonEmpty);
  c.mode = app.add_option("--mode", o.mode, "Game mode")->check(CLI::IsMember({"highway", "invaders"}));
  c.level = app.add_option("--level", o.level, "Level number")->check(WholeNumber(1, 10'000));
  c.ship = app.add_option("--ship", o.ship, "Ship to fly")->check(kNonEmpty);
  // The date decides level and seed, so options that would contradict it are refused. The ship
  // stays free to choose.
  app.add_option("--daily", o.daily, "Fly the daily run of DATE (YYYY-MM-DD, UTC): its level and seed")
      ->check(CheckDailyDate)
      ->excludes(c.seed)
      ->excludes(c.level)
      ->excludes(c.scene)
      ->excludes(c.mode);
  return c;
}

void AddOutputOptions(CLI::App& app, AppOptions& o) {
  // get_option throws if the name is not declared yet.
  auto* headless = app.get_option("--headless");
  app.add_option("--screenshot", o.screenshot, "Write frame --at-frame to this PNG and exit")
      ->check(kNonEmpty)
      ->excludes(headless);
  // 0 passes here, but the window loop raises it to frame 1.
  app.add_option("--at-frame", o.atFrame, "Frame of the screenshot")->check(WholeNumber(0, 1'000'000'000));
  app.add_option("--report", o.report, "Print a report at exit")->check(CLI::IsMember({"json"}));
  app.add_option("--size", o.size, "Window size WxH")->check(CheckSize);
  app.add_option("--tap", o.taps, "Tap the UI element at this path (repeatable: one tap every 75 frames from frame 30)")
      ->check(kNonEmpty);
  app.add_option("--quality", o.quality, "Graphics quality (Low, Medium, High); without it a window adapts")
      ->check(CLI::IsMember({"Low", "Medium", "High"}, CLI::ignore_case));
}

// --script, --dump-ui, --record, --replay and --audio-out; a replay takes nothing that would change
// its run.
void AddSessionOptions(CLI::App& app, AppOptions& o, const RunChoices& run) {
  auto* script =
      app.add_option("--script", o.script, "Play a timed input script (the README describes it)")->check(kNonEmpty);
  app.add_option("--dump-ui", o.dumpUi, "At the end, write the visible widget tree to this JSON file")
      ->check(kNonEmpty);
  auto* record =
      app.add_option("--record", o.record, "Write every input of the session to this script file")->check(kNonEmpty);
  app.add_option("--replay", o.replay, "Play back a recorded session (in a scratch data directory)")
      ->check(kNonEmpty)
      ->excludes(script)
      ->excludes(record)
      ->excludes(run.autoplay)
      ->excludes(run.seed)
      ->excludes(run.scene)
      ->excludes(run.mode)
      ->excludes(run.level)
      ->excludes(run.ship);
  app.add_option("--audio-out", o.audioOut, "Write what the mixer plays to this stereo WAV file")->check(kNonEmpty);
}

// The tool subcommands and where their arguments go.
struct Tools {
  CLI::App* dump = nullptr;
  CLI::App* write = nullptr;
  CLI::App* list = nullptr;
  CLI::App* sim = nullptr;
  std::string dumpFile, writeJson, writeOut;
};

void AddSavesTools(CLI::App& app, Tools& t) {
  auto* saves = app.add_subcommand("saves", "Inspect and write save files");
  // Exactly one of dump, write or list must follow, so "saves" alone is an error.
  saves->require_subcommand(1);
  t.dump = saves->add_subcommand("dump", "Print a save file as JSON");
  t.dump->add_option("FILE", t.dumpFile, "Save file")->required();
  t.write = saves->add_subcommand("write", "Write the save file a JSON description gives");
  t.write->add_option("JSON", t.writeJson, "JSON file")->required();
  t.write->add_option("OUT", t.writeOut, "Save file to write")->required();
  t.list = saves->add_subcommand("list", "Print all save files of the data directory");
}

// Values go straight into the SimOptions; only the subcommand pointer is kept in Tools, to tell
// later whether it was used.
void AddSimTool(CLI::App& app, SimOptions& o, Tools& t) {
  auto* sim = t.sim =
      app.add_subcommand("sim", "Fly the bot over levels x seeds x ships in parallel and print the balance");
  std::vector<std::string> modeNames;
  for (const SimMode& m : SimModes()) modeNames.emplace_back(m.name);
  sim->add_option("--mode", o.mode, "Game mode")->check(CLI::IsMember(modeNames));
  // The parsed list is thrown away; only whether the text parses counts here.
  sim->add_option("--levels", o.levels, "Levels, e.g. 1-30 or 1,5,10 (default 1-10)")->check([](const std::string& s) {
    std::vector<int> levels;
    return ParseLevelList(s, levels) ? std::string() : std::string("expected levels like 1-30 or 1,5,10");
  });
  sim->add_option("--seeds", o.seeds, "N seeds for every level and ship")->check(CLI::Range(1, 100000));
  sim->add_option("--first-seed", o.firstSeed, "First seed (default 1)")->check(CLI::Range(1, 1000000000));
  sim->add_option("--ships", o.ships, "Ships: all, or a comma list of names");
  sim->add_option("--jobs", o.jobs, "Worker processes at once (default: one per usable core)")
      ->check(CLI::Range(1, 1024));
  sim->add_option("--max-seconds", o.maxGameSeconds, "Game seconds after which a run counts as not ended")
      ->check(CLI::PositiveNumber);
  sim->add_flag("--json", o.json, "Print one JSON object");
  sim->add_flag("--economy", o.economy,
                "Print when a fresh player can buy each ship and item (levels 1-30 unless --levels)");
  sim->add_option("--daily", o.daily, "Fly the daily run of DATE (YYYY-MM-DD, UTC) with every ship")
      ->check(CheckDailyDate);
  sim->add_option("--bot", o.bot, "Bot profile (default human: late reactions, a screen's view)")
      ->check(CLI::IsMember(BotNames()));
}

// Parses; an exit code when the program stops at once (help, version, a bad flag).
std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::printf("starvane %s\n", STARVANE_VERSION);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string msg = e.what();
    // Keeps the error on a single line of standard error.
    for (char& c : msg)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "starvane: %s (try --help)\n", msg.c_str());
    return 2;
  }
  return std::nullopt;
}

// Meaningful only after a successful parse. Without a subcommand, tool and toolArgs stay as they
// were; sim sets no toolArgs because its settings are already in place.
void NoteTool(const Tools& t, AppOptions& o) {
  if (t.dump->parsed()) {
    o.tool = "saves-dump";
    o.toolArgs = {t.dumpFile};
  } else if (t.write->parsed()) {
    o.tool = "saves-write";
    o.toolArgs = {t.writeJson, t.writeOut};
  } else if (t.list->parsed()) {
    o.tool = "saves-list";
  } else if (t.sim->parsed()) {
    o.tool = "sim";
  }
}

}  // namespace

// An empty result means go on with the run; a value is the exit code to stop with, 0 for help and
// version, 2 for a bad command line.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o) {
  CLI::App app{"Starvane: a 3D arcade space shooter", "starvane"};
  app.set_version_flag("--version", std::string("starvane ") + STARVANE_VERSION);
  const RunChoices run = AddRunOptions(app, o);
  AddOutputOptions(app, o);
  AddSessionOptions(app, o, run);
  Tools tools;
  AddSavesTools(app, tools);
  AddSimTool(app, o.sim, tools);
  if (std::optional<int> code = Parse(app, argc, argv)) return code;
  NoteTool(tools, o);
  // Counts occurrences instead of comparing values, so a seed typed equal to the default still
  // counts as given.
  o.seedGiven = app.count("--seed") > 0;
  return std::nullopt;
}

}  // namespace starvane
