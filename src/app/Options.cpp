#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace starvane {

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o) {
  CLI::App app{"Starvane: a 3D arcade space shooter", "starvane"};
  app.set_version_flag("--version", std::string("starvane ") + STARVANE_VERSION);
  app.add_flag("--headless", o.headless, "Run without a window, at a fixed 1/60 s per frame");
  app.add_flag("--verbose", o.verbose, "Echo the debug log to standard error");
  auto* autoplay = app.add_flag("--autoplay", o.autoplay, "Let the bot play");
  auto* windowed = app.add_flag("--windowed", o.windowed, "Open a window");
  app.add_flag("--fullscreen", o.fullscreen, "Open full screen")->excludes(windowed);
  app.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  app.add_option("--seconds", o.seconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
  auto* seed = app.add_option("--seed", o.seed, "Random seed");
  app.add_option("--data-dir", o.dataDir, "Directory for save files, preferences and the log");
  auto* scene = app.add_option("--scene", o.scene, "Start in this scene");
  auto* mode = app.add_option("--mode", o.mode, "Game mode")->check(CLI::IsMember({"highway", "invaders"}));
  auto* level = app.add_option("--level", o.level, "Level number")->check(CLI::PositiveNumber);
  auto* ship = app.add_option("--ship", o.ship, "Ship to fly");
  app.add_option("--screenshot", o.screenshot, "Write frame --at-frame to this PNG and exit");
  app.add_option("--at-frame", o.atFrame, "Frame of the screenshot")->check(CLI::NonNegativeNumber);
  app.add_option("--report", o.report, "Print a report at exit")->check(CLI::IsMember({"json"}));
  app.add_option("--size", o.size, "Window size WxH")->check([](const std::string& s) {
    unsigned w = 0, h = 0;
    char x = 0;
    return std::sscanf(s.c_str(), "%u%c%u", &w, &x, &h) == 3 && x == 'x' && w > 0 && h > 0
               ? std::string()
               : std::string("expected WxH");
  });

  app.add_option("--quality", o.quality, "Graphics quality (Low, Medium, High); without it a window adapts")
      ->check(CLI::IsMember({"Low", "Medium", "High"}, CLI::ignore_case));

  auto* script = app.add_option("--script", o.script, "Play a timed input script (the README describes it)");
  app.add_option("--dump-ui", o.dumpUi, "At the end, write the visible widget tree to this JSON file");
  auto* record = app.add_option("--record", o.record, "Write every input of the session to this script file");
  app.add_option("--replay", o.replay, "Play back a recorded session (in a scratch data directory)")
      ->excludes(script)
      ->excludes(record)
      ->excludes(autoplay)
      ->excludes(seed)
      ->excludes(scene)
      ->excludes(mode)
      ->excludes(level)
      ->excludes(ship);

  auto* saves = app.add_subcommand("saves", "Inspect and write save files");
  saves->require_subcommand(1);
  auto* dump = saves->add_subcommand("dump", "Print a save file as JSON");
  std::string dumpFile;
  dump->add_option("FILE", dumpFile, "Save file")->required();
  auto* write = saves->add_subcommand("write", "Write the save file a JSON description gives");
  std::string writeJson, writeOut;
  write->add_option("JSON", writeJson, "JSON file")->required();
  write->add_option("OUT", writeOut, "Save file to write")->required();
  auto* list = saves->add_subcommand("list", "Print all save files of the data directory");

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
    for (char& c : msg)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "starvane: %s (try --help)\n", msg.c_str());
    return 2;
  }
  if (dump->parsed()) {
    o.tool = "saves-dump";
    o.toolArgs = {dumpFile};
  } else if (write->parsed()) {
    o.tool = "saves-write";
    o.toolArgs = {writeJson, writeOut};
  } else if (list->parsed()) {
    o.tool = "saves-list";
  }
  o.seedGiven = app.count("--seed") > 0;
  return std::nullopt;
}

}  // namespace starvane
