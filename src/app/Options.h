#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/Sim.h"

namespace starvane {

/// What the command line asked for.
struct AppOptions {
  bool headless = false;
  bool verbose = false;
  bool autoplay = false;
  std::string bot = "perfect";  // profile of the --autoplay bot
  bool windowed = false;
  bool fullscreen = false;
  std::optional<long long> frames;
  std::optional<double> seconds;
  std::uint64_t seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  std::string scene;
  std::string mode;
  std::optional<int> level;
  std::string ship;
  std::string daily;  // "YYYY-MM-DD": fly that day's daily run
  std::string screenshot;
  long long atFrame = 60;
  std::string report;
  std::string size;
  std::vector<std::string> taps;  // UI paths tapped in turn (screenshots of deeper screens)
  std::string quality;            // "" (adaptive in a window) or a quality level's name
  std::string script;             // timed input script to play
  std::string dumpUi;             // widget tree written at the end
  std::string record;             // recording of the session's input
  std::string replay;             // recording to play back
  std::string audioOut;           // WAV file of everything the mixer plays
  // Tools.
  std::string tool;  // "" or "saves-dump", "saves-write", "saves-list", "sim"
  std::vector<std::string> toolArgs;
  SimOptions sim;
};

/// Parses the command line. Returns an exit code when the program should stop at once (help,
/// version: 0; a bad flag: 2, after one line on standard error).
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out);

/// Runs the program as the options say; returns the exit code.
int RunApp(const AppOptions& options);

}  // namespace starvane
