#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/BotProfile.h"
#include "tools/RunWatch.h"

namespace starvane {

/// What `starvane sim` was asked for.
struct SimOptions {
  std::string mode = "highway";  ///< a row of SimModes()
  std::string levels;            ///< "N", "A-B" or a comma list of both; empty: 1-10, or 1-30 for the economy
  int seeds = 10;                ///< N seeds from `firstSeed` for every level and ship
  int firstSeed = 1;             ///< tune on some seeds, report on others
  std::string ships = "all";     ///< "all" or a comma list of ship names
  int jobs = 0;                  ///< worker processes at once; 0: one per usable core
  double maxGameSeconds = 1800;  ///< a run neither won nor lost by then did not end
  bool json = false;             ///< one JSON object instead of the table
  bool economy = false;          ///< the unlock table of a fresh player instead of the balance
  std::string bot = "human";     ///< the bot's profile (kBotProfileNames): balance is for people
  std::string daily;             ///< "YYYY-MM-DD": that day's daily run (its level and seed) by every ship
};

/// One run of the table: a level flown by a ship with a seed.
struct SimJob {
  int level = 1;
  std::uint64_t seed = 1;
  std::string ship;
  double maxGameSeconds = 1800;
  const BotProfile* bot = &kHumanBot;
  std::string daily;  ///< the daily run's date, empty for an ordinary level
};

/// What one run reports back. Plain data: it crosses from the worker process to the parent.
struct SimRunResult {
  RunCounters counters;
  double gameSeconds = 0;  ///< simulated, scene load and countdown included
  double cpuSeconds = 0;   ///< of the worker
  bool failed = false;     ///< the worker crashed or could not start the run
};

/// Flies one job of a mode in the calling process: creates the engine, runs until the run ends or
/// the time is up, returns the counters. Runs in a fresh worker process, so it may rely on the
/// class-wide state of the game starting at its initial values.
using SimRunFunction = SimRunResult (*)(const SimJob& job);

/// A game mode the simulator can fly: its name for `--mode` and its run function. A new mode
/// adds a row to SimModes() (in Sim.cpp) with its own run function.
struct SimMode {
  const char* name;
  SimRunFunction run;
};

/// The modes the simulator knows.
const std::vector<SimMode>& SimModes();

/// Flies a Highway run with the bot.
SimRunResult RunHighwaySim(const SimJob& job);
/// Flies an Invaders run with the bot.
SimRunResult RunInvadersSim(const SimJob& job);

/// Parses a level list ("1-30", "5", "1,3,10-12"); false on a malformed or empty list.
bool ParseLevelList(const std::string& text, std::vector<int>& levels);

/// Flies `jobs` of `mode` in at most `parallel` worker processes at once; the results in job order.
std::vector<SimRunResult> RunSimJobs(const SimMode& mode, const std::vector<SimJob>& jobs, int parallel);

/// Runs the table in parallel worker processes and prints it; returns the exit code.
int RunSim(const SimOptions& options);

}  // namespace starvane
