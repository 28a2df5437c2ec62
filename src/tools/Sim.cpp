/*
 * Flies batches of game runs with a bot and prints what they measured as a table, as JSON or as an
 * economy plan. RunSim checks the options, spreads them into a list of jobs and hands it to
 * RunSimJobs, which forks a process for each job. The child builds an engine, plays until the run
 * is over or its time is up, and sends the result back through a pipe. Results are stored at the
 * index of their job, whatever order the children end in, so the reports walk both lists side by
 * side. The exit code is 0 when all runs ended, 1 when one did not end or failed, and 2 for
 * options that cannot be used.
 */
#include "tools/Sim.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "content/Ahead.h"
#include "content/HangarTuning.h"
#include "content/Scenes.h"
#include "content/Tuning.h"
#include "platform/core/Engine.h"
#include "progress/DailyRun.h"
#include "tools/Economy.h"
#include "tools/Host.h"

namespace starvane {
namespace {

// Cores this process may run on (taskset and cgroup cpusets narrow it).
int UsableCores() {
#ifndef __EMSCRIPTEN__
  cpu_set_t set;
  CPU_ZERO(&set);
  // The call can fail, for instance where the kernel's CPU mask is larger than cpu_set_t; the
  // count below then stands in.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  // hardware_concurrency may answer 0 when it cannot tell. RunSimJobs needs a limit of at least 1
  // to get anywhere, hence the floor.
  return std::max(1u, std::thread::hardware_concurrency());
}

// Empty items are dropped, so "1,,5," gives "1" and "5". Spaces are kept as part of an item.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty()) out.push_back(item);
  return out;
}

// Digits only, so signs and spaces are refused. At most six of them keeps the value at 999999 or
// below, well inside an int. On failure `out` is left alone.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return true;
}

}  // namespace

// Modes

const std::vector<SimMode>& SimModes() {
  // Built at the first call and kept to the end of the program, so the entry RunSim picks stays
  // valid while it is in use.
  static const std::vector<SimMode> modes{
      {"highway", &RunHighwaySim},
      {"invaders", &RunInvadersSim},
  };
  return modes;
}

namespace {

// Flies one job in the game scene `scene` with the bots.
SimRunResult RunSceneSim(const SimJob& job, const char* scene) {
  SimRunResult result;
  // Each run starts from no saves at all, so no run's progress or unlocks reach another.
  char dir[] = "/tmp/starvane-sim-XXXXXX";
  // mkdtemp writes the unique name into `dir` itself, which is why that is a writable array. Each
  // worker gets a new directory, so runs side by side do not meet.
  if (!mkdtemp(dir)) {
    result.failed = true;
    return result;
  }
  const double cpu0 = ProcessCpuSeconds();
  {
    // The inner block ends the engine before its data directory is removed and before the CPU time
    // is taken, so shutting down counts as part of the run's cost. The counters and the game time
    // are read while the engine still lives.
    EngineConfig config;
    config.seed = job.seed;
    config.dataDir = dir;
    Engine engine(config);
    content::RegisterScenes(engine);
    content::RunRequest run;
    run.level = job.level;
    run.ship = job.ship;
    content::RequestRun(run);
    DailyRunState::date = job.daily;
    AddRunSystems(engine, /*autoplay=*/true, /*headless=*/true, {}, *job.bot);
    const RunWatch watch;
    // The request, the date, the bot's systems and the watch are all in place before the scene
    // loads, so the run has them from its first frame.
    engine.LoadScene(scene);
    // The game is driven by a fixed step and not by the wall clock, so a run goes as fast as the
    // core allows. The time limit in the loop stops a run that would not end by itself.
    constexpr double kFrame = 1.0 / 60.0;
    while (!RunWatch::Over() && engine.Time() < job.maxGameSeconds) engine.RunFrame(kFrame);
    result.counters = watch.Read();
    result.gameSeconds = engine.Time();
  }
  result.cpuSeconds = ProcessCpuSeconds() - cpu0;
  std::error_code ec;
  // A directory that cannot be removed does not spoil the result, so the error is taken and
  // dropped.
  std::filesystem::remove_all(dir, ec);
  return result;
}

}  // namespace

SimRunResult RunHighwaySim(const SimJob& job) { return RunSceneSim(job, "Game-Lanes"); }

SimRunResult RunInvadersSim(const SimJob& job) { return RunSceneSim(job, "Game-Invaders"); }

// Options

bool ParseLevelList(const std::string& text, std::vector<int>& levels) {
  // The result is sorted and free of duplicates: "5,1-3,2" gives 1, 2, 3, 5. When the answer is
  // false, the list may already hold levels from earlier items.
  levels.clear();
  for (const std::string& item : SplitList(text)) {
    // Split at the first dash: "3-7" gives 3 and 7, while "-5" fails on its empty left side and
    // "1-3-5" because "3-5" is not a number.
    const std::size_t dash = item.find('-');
    int a = 0, b = 0;
    if (dash == std::string::npos) {
      if (!ParseInt(item, a)) return false;
      b = a;
    } else if (!ParseInt(item.substr(0, dash), a) || !ParseInt(item.substr(dash + 1), b)) {
      return false;
    }
    // Levels start at 1, a backward range such as "7-3" is refused rather than turned round, and
    // the cap of 1000 bounds the list.
    if (a < 1 || b < a || b > 1000) return false;
    for (int l = a; l <= b; ++l) levels.push_back(l);
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  // Empty text, or nothing but commas, is an error as well.
  return !levels.empty();
}

namespace {

// Workers: one process per run. The game keeps class-wide state (single instances, events, the
// engine itself), so runs share nothing only in processes of their own; a run is seconds of CPU
// against a millisecond of fork.

struct Worker {
  // What the parent keeps of a child: the pid to match against waitpid, the read end of the pipe,
  // which the parent has to close, and the index where the result goes.
  pid_t pid = -1;
  int fd = -1;
  std::size_t job = 0;
};

bool StartWorker(const SimMode& mode, const SimJob& job, std::size_t index, Worker& w) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Text still in the buffers would be copied into the child by the fork and could come out twice.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) {
    // No child has taken over the pipe, so both ends are closed here; otherwise every failed start
    // would use up two descriptors.
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    const SimRunResult r = mode.run(job);
    // Smaller than a pipe's atomic write: it lands whole, and the parent reads it after the exit.
    static_assert(sizeof(SimRunResult) < 4096);
    // The struct crosses as raw bytes, so it has to stay free of pointers and of members that own
    // memory: an address from the child means nothing in the parent.
    const ssize_t n = write(fds[1], &r, sizeof(r));
    // _exit skips the exit handlers, static destructors and buffer flushes that the child
    // inherited from the parent. A short write gives status 3, which CollectWorker treats like any
    // other non-zero status.
    _exit(n == static_cast<ssize_t>(sizeof(r)) ? 0 : 3);
  }
  // With the parent's write end closed, a child that dies before writing leaves an end of file,
  // and the read does not hang. Closing it before the next fork also keeps later children from
  // inheriting it.
  close(fds[1]);
  w = Worker{pid, fds[0], index};
  return true;
}

SimRunResult CollectWorker(const Worker& w, int status) {
  SimRunResult r;
  // The child has already ended when this is called, so whatever it wrote is waiting in the pipe.
  const ssize_t n = read(w.fd, &r, sizeof(r));
  close(w.fd);
  // A whole result and a clean exit are both required; a child killed by a signal fails WIFEXITED.
  // What was read is then replaced by a blank result, so no half-filled counters remain.
  if (n != static_cast<ssize_t>(sizeof(r)) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    r = SimRunResult{};
    r.failed = true;
  }
  return r;
}

}  // namespace

// Keeps up to `parallel` children going, which must be at least 1. With five jobs and a limit of
// 2, jobs 0 and 1 start together, and each child that ends makes room for the next job.
std::vector<SimRunResult> RunSimJobs(const SimMode& mode, const std::vector<SimJob>& jobs, int parallel) {
  std::vector<SimRunResult> results(jobs.size());
  std::vector<Worker> running;
  std::size_t next = 0;
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
      Worker w;
      // A start that fails costs only its own job. With other children running, the loop goes on
      // to wait for one to end, which may free what was lacking; with none running there is
      // nothing to wait for, so the next job is tried at once.
      if (!StartWorker(mode, jobs[next], next, w)) {
        results[next].failed = true;
        ++next;
        if (running.empty()) continue;
        break;
      }
      running.push_back(w);
      ++next;
    }
    // Nothing is running only when the last starts all failed; waiting would then find no child.
    if (running.empty()) continue;
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    if (done < 0) {
      // A signal broke into the wait and no child was lost, so the wait is simply taken up again.
      if (errno == EINTR) continue;
      // No children left to wait for: whatever is still listed is lost.
      for (const Worker& w : running) {
        close(w.fd);
        results[w.job].failed = true;
      }
      running.clear();
      continue;
    }
    auto it = std::find_if(running.begin(), running.end(), [done](const Worker& w) { return w.pid == done; });
    // The wait takes any child of this process, so one that is not a worker is passed over.
    if (it == running.end()) continue;
    results[it->job] = CollectWorker(*it, status);
    running.erase(it);
  }
  return results;
}

namespace {

// The table

// Boss kill rates are counted from this level on (bosses are rare before it).
constexpr int kBossLevel = 5;

// Sums over a set of runs. The same type serves a level, a ship, a ship at one level and the grand
// total. Ratios are worked out from the sums when asked for and give 0 where there is nothing to
// divide by.
struct LevelRow {
  int level = 0;
  int runs = 0, wins = 0, deaths = 0, notEnded = 0, failed = 0;
  std::vector<double> runSeconds;  // of the runs that ended
  double fastestWin = -1;          // the shortest won run; -1 for none
  double playSeconds = 0, bossSeconds = 0;
  int bossBattles = 0, bossesDestroyed = 0;  // counted from level kBossLevel on
  int enemyShipsPlaced = 0, enemyShipsDestroyed = 0;
  double firstPickup = 0, firstEnemyShip = 0;  // the latest over the runs (-1: a run had none)
  double longestWithoutObstacle = 0;
  double gameSeconds = 0, cpuSeconds = 0;
  std::map<std::string, int> causes;

  // Runs that failed or did not end are in `runs` too, so they lower the rate: 3 wins, a failure
  // and no other runs give 0.75.
  double WinRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
  // Taken from summed seconds and not from the shares of single runs, so long runs weigh more.
  double BossShare() const { return playSeconds > 0 ? bossSeconds / playSeconds : 0.0; }
  double BossKillRate() const { return bossBattles > 0 ? static_cast<double>(bossesDestroyed) / bossBattles : 0.0; }
  double EnemyKillRate() const {
    return enemyShipsPlaced > 0 ? static_cast<double>(enemyShipsDestroyed) / enemyShipsPlaced : 0.0;
  }
  double MedianRunSeconds() const {
    if (runSeconds.empty()) return 0;
    // Sorted as a copy, because the row is const and keeps its order of arrival. For 10, 20, 30
    // and 40 s the result is the mean of the middle two, 25; for 10, 20 and 30 s it is 20.
    std::vector<double> s = runSeconds;
    std::sort(s.begin(), s.end());
    const std::size_t n = s.size();
    return n % 2 ? s[n / 2] : 0.5 * (s[n / 2 - 1] + s[n / 2]);
  }
  void Add(const SimRunResult& r) {
    ++runs;
    gameSeconds += r.gameSeconds;
    cpuSeconds += r.cpuSeconds;
    // A failed run counts towards the runs and the times, but its counters say nothing and are
    // left out.
    if (r.failed) {
      ++failed;
      return;
    }
    const RunCounters& c = r.counters;
    switch (c.outcome) {
      case RunCounters::Outcome::Won:
        ++wins;
        runSeconds.push_back(c.runSeconds);
        // A negative value means no win so far, so the first win is taken whatever its length.
        if (fastestWin < 0 || c.runSeconds < fastestWin) fastestWin = c.runSeconds;
        break;
      case RunCounters::Outcome::Dead:
        ++deaths;
        ++causes[DamageCauseName(c.deathCause)];
        runSeconds.push_back(c.runSeconds);
        break;
      case RunCounters::Outcome::NotEnded:
        // Its length is not added to runSeconds, as it tells only when the run was cut off; the
        // median covers wins and deaths alone.
        ++notEnded;
        break;
    }
    playSeconds += c.runSeconds;
    bossSeconds += c.bossBattleSeconds;
    // Battles and kills are skipped together, so the kill rate stays a ratio over the same runs:
    // level 4 adds to neither, level 5 to both.
    if (c.level >= kBossLevel) {
      bossBattles += c.bossBattles;
      bossesDestroyed += c.bossesDestroyed;
    }
    enemyShipsPlaced += c.enemyShipsPlaced;
    enemyShipsDestroyed += c.enemyShipsDestroyed;
    // Keeps the later of two times, and -1 sticks: 12 and then 20 give 20, a run without any gives
    // -1, and so does every run after it.
    const auto latest = [](double& at, double run) { at = at < 0 || run < 0 ? -1 : std::max(at, run); };
    latest(firstPickup, c.firstCollectableAt);
    latest(firstEnemyShip, c.firstEnemyShipAt);
    longestWithoutObstacle = std::max(longestWithoutObstacle, c.longestWithoutObstacle);
  }
};

// Gives "a:3 b:1", in the order of the names as the map keeps them, and "-" for no deaths so that
// the last column is not blank.
std::string CausesText(const std::map<std::string, int>& causes) {
  std::string out;
  for (const auto& [name, n] : causes) out += (out.empty() ? "" : " ") + name + ":" + std::to_string(n);
  return out.empty() ? "-" : out;
}

// Prints the object in the middle of the caller's line, without a line break; with no causes it is
// "{}".
void PrintCausesJson(const std::map<std::string, int>& causes) {
  std::printf("{");
  bool first = true;
  for (const auto& [name, n] : causes) {
    std::printf("%s\"%s\": %d", first ? "" : ", ", name.c_str(), n);
    first = false;
  }
  std::printf("}");
}

// The economy of a fresh save: what the runs measured, the items for sale and the ships owned
// from the start.
int PrintEconomyOf(const std::vector<std::string>& ships, const std::vector<SimJob>& jobs,
                   const std::vector<SimRunResult>& results, bool json) {
  namespace t = content::tuning;
  EconomyTable table;
  table.ships = ships;
  // One list of levels for each ship, in the order of `ships`; the indexes kept in `items` and
  // `owned` below refer to that order.
  table.levels.resize(ships.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // The jobs were made from this same list of ships, so the search finds its ship and the index
    // is in range.
    const auto s = static_cast<std::size_t>(std::find(ships.begin(), ships.end(), jobs[i].ship) - ships.begin());
    std::vector<EconomyLevel>& levels = table.levels[s];
    // Level n sits at index n - 1, so level 30 needs 30 entries. Levels that were not flown stay
    // as blank entries in between.
    if (levels.size() < static_cast<std::size_t>(jobs[i].level)) levels.resize(static_cast<std::size_t>(jobs[i].level));
    const SimRunResult& r = results[i];
    // A run without a result cannot tell what a player gains in it. It is left out here, and
    // RunSim still reports it through the exit code.
    if (r.failed || r.counters.outcome == RunCounters::Outcome::NotEnded) continue;
    // The length is passed in minutes: 90 s of game time becomes 1.5.
    levels[static_cast<std::size_t>(jobs[i].level - 1)].Add(r.counters.outcome == RunCounters::Outcome::Won,
                                                            r.gameSeconds / 60.0, r.counters.darkMatter);
  }
  std::vector<EconomyItem> items;
  std::vector<int> owned;
  for (const t::ItemTuning& it : t::kCatalogue) {
    const auto row = static_cast<std::size_t>(it.row);
    const bool ship = it.type == Unlockable::UnlockType::Ship || it.type == Unlockable::UnlockType::BonusShip;
    // `row` counts within the table of its own type, so the type has to pick the table first; what
    // is not a ship, primary or secondary is looked up among the shields.
    const std::string name = ship                                           ? t::kPlayerShips[row].name
                             : it.type == Unlockable::UnlockType::Primary   ? t::kPrimaryWeapons[row].name
                             : it.type == Unlockable::UnlockType::Secondary ? t::kSecondaryWeapons[row].name
                                                                            : t::kShields[row].name;
    const auto at = std::find(ships.begin(), ships.end(), name);
    // -1 for weapons and shields, and for a ship that was not flown, as the table has no runs for
    // it.
    const int index = ship && at != ships.end() ? static_cast<int>(at - ships.begin()) : -1;
    // Always unlocked items and bonus ships are not put up for sale. Those that are ships flown in
    // this batch go on the list of owned ones.
    if (it.alwaysUnlocked || it.type == Unlockable::UnlockType::BonusShip) {
      if (index >= 0) owned.push_back(index);
      continue;
    }
    items.push_back(EconomyItem{name, it.cost, index});
  }
  if (owned.empty()) {
    std::fprintf(stderr, "starvane: sim: --economy needs a ship a fresh player owns among --ships\n");
    return 2;
  }
  constexpr int kPlayers = 200;
  // The seed is fixed, so that chance does not differ between two plans made from the same runs.
  PrintEconomy(PlanEconomy(table, owned, items, kPlayers, /*seed=*/1), json);
  return 0;
}

}  // namespace

int RunSim(const SimOptions& o) {
  const std::vector<SimMode>& modes = SimModes();
  // The name has to match exactly, including case.
  const auto mode = std::find_if(modes.begin(), modes.end(), [&](const SimMode& m) { return o.mode == m.name; });
  if (mode == modes.end()) {
    std::fprintf(stderr, "starvane: sim: unknown mode \"%s\"\n", o.mode.c_str());
    return 2;
  }
  // Without a list, a plan of the economy covers levels 1 to 30 and the plain table 1 to 10.
  const std::string levelText = o.levels.empty() ? std::string(o.economy ? "1-30" : "1-10") : o.levels;
  std::vector<int> levels;
  if (!ParseLevelList(levelText, levels)) {
    std::fprintf(stderr, "starvane: sim: bad level list \"%s\" (expected e.g. 1-30 or 1,5,10)\n", levelText.c_str());
    return 2;
  }
  const std::vector<std::string> known = content::ShipNames();
  std::vector<std::string> ships;
  if (o.ships == "all") {
    ships = known;
  } else {
    for (const std::string& s : SplitList(o.ships)) {
      if (std::find(known.begin(), known.end(), s) == known.end()) {
        std::string list;
        for (const std::string& n : known) list += (list.empty() ? "" : ", ") + n;
        // One unknown name stops the whole batch before anything is flown, and the message lists
        // the names that would do.
        std::fprintf(stderr, "starvane: sim: unknown ship \"%s\" (ships: %s)\n", s.c_str(), list.c_str());
        return 2;
      }
      ships.push_back(s);
    }
  }
  const BotProfile* bot = FindBotProfile(o.bot);
  if (!bot) {
    std::fprintf(stderr, "starvane: sim: unknown bot \"%s\" (bots: human, perfect)\n", o.bot.c_str());
    return 2;
  }
  // Reached with no ships when the list is empty or only commas, and with fewer than one seed;
  // either would make an empty batch look like a success.
  if (ships.empty() || o.seeds < 1) {
    std::fprintf(stderr, "starvane: sim: nothing to fly\n");
    return 2;
  }

  std::vector<SimJob> jobs;
  // With a daily run the levels and seeds from the options do not enter the jobs: three ships make
  // three jobs.
  if (const auto daily = DailyRun::For(o.daily)) {
    // The day's one run, by every ship: its level and seed come from the date.
    for (const std::string& ship : ships)
      jobs.push_back(SimJob{daily->level, daily->seed, ship, o.maxGameSeconds, bot, daily->date});
  } else {
    // Levels 1-10, two ships and five seeds from 1 make 10 * 2 * 5 = 100 jobs. At each level the
    // ships fly the same seeds, so their rates compare like with like.
    for (int level : levels)
      for (const std::string& ship : ships)
        for (int seed = o.firstSeed; seed < o.firstSeed + o.seeds; ++seed)
          jobs.push_back(SimJob{level, static_cast<std::uint64_t>(seed), ship, o.maxGameSeconds, bot});
  }
  // A number given in the options is used as it is, even above the number of cores.
  const int parallel = o.jobs > 0 ? o.jobs : UsableCores();

  // Taken before the shared content is made, so the wall time includes that work, while the CPU
  // time is the sum of what the runs measured themselves.
  const auto wall0 = std::chrono::steady_clock::now();
  // Made once here, the sounds and sprites reach every worker with the fork.
  content::PrepareSharedContent();
  const std::vector<SimRunResult> results = RunSimJobs(*mode, jobs, parallel);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();

  if (o.economy) {
    // The plan takes the place of the tables below. Its own error comes first; otherwise
    // unfinished runs give 1 even though the plan was printed.
    if (const int code = PrintEconomyOf(ships, jobs, results, o.json); code != 0) return code;
    const bool unfinished = std::any_of(results.begin(), results.end(), [](const SimRunResult& r) {
      return r.failed || r.counters.outcome == RunCounters::Outcome::NotEnded;
    });
    return unfinished ? 1 : 0;
  }

  std::map<int, LevelRow> rows;
  std::map<std::string, LevelRow> byShip;
  std::map<std::string, std::map<int, LevelRow>> byShipLevel;
  LevelRow total;
  // Each result enters four rows: its level, its ship, the ship at that level, and the total. The
  // maps keep levels ascending and ships in order of name for printing.
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    LevelRow& row = rows[jobs[i].level];
    row.level = jobs[i].level;
    row.Add(results[i]);
    byShip[jobs[i].ship].Add(results[i]);
    byShipLevel[jobs[i].ship][jobs[i].level].Add(results[i]);
    total.Add(results[i]);
  }
  // For 6000 s of game flown with 60 s of CPU time in 10 s of wall time, this is 100 per core and
  // the next one is 600 overall.
  const double realtime = total.cpuSeconds > 0 ? total.gameSeconds / total.cpuSeconds : 0.0;
  const double wallRealtime = wall > 0 ? total.gameSeconds / wall : 0.0;

  if (o.json) {
    std::printf("{\"mode\": \"%s\", \"bot\": \"%s\", \"seeds\": %d, \"first_seed\": %d, \"ships\": [", mode->name,
                bot->name, o.seeds, o.firstSeed);
    for (std::size_t i = 0; i < ships.size(); ++i) std::printf("%s\"%s\"", i ? ", " : "", ships[i].c_str());
    std::printf("], \"runs\": %d, \"wins\": %d, \"not_ended\": %d, \"failed\": %d, \"workers\": %d, ", total.runs,
                total.wins, total.notEnded, total.failed, parallel);
    std::printf(
        "\"wall_seconds\": %.2f, \"cpu_seconds\": %.2f, \"game_seconds\": %.1f, \"realtime_factor\": %.0f, "
        "\"wall_realtime_factor\": %.0f, \"max_game_seconds\": %.0f, \"levels\": [",
        wall, total.cpuSeconds, total.gameSeconds, realtime, wallRealtime, o.maxGameSeconds);
    bool first = true;
    // Each entry but the first prints its own comma in front, so the loop need not know which is
    // the last. A level without a win shows -1.00 as its fastest.
    for (const auto& [level, r] : rows) {
      std::printf(
          "%s{\"level\": %d, \"runs\": %d, \"wins\": %d, \"win_rate\": %.4f, \"median_run_seconds\": %.2f, "
          "\"fastest_win_seconds\": %.2f, \"deaths\": %d, \"deaths_by_cause\": ",
          first ? "" : ", ", level, r.runs, r.wins, r.WinRate(), r.MedianRunSeconds(), r.fastestWin, r.deaths);
      PrintCausesJson(r.causes);
      std::printf(
          ", \"boss_share\": %.4f, \"boss_battles\": %d, \"bosses_destroyed\": %d, \"enemy_ships_placed\": %d, "
          "\"enemy_ships_destroyed\": %d, \"latest_first_pickup_seconds\": %.2f, "
          "\"latest_first_enemy_ship_seconds\": %.2f, \"longest_without_obstacle\": %.2f, \"not_ended\": %d, "
          "\"failed\": %d, \"realtime_factor\": %.0f}",
          r.BossShare(), r.bossBattles, r.bossesDestroyed, r.enemyShipsPlaced, r.enemyShipsDestroyed, r.firstPickup,
          r.firstEnemyShip, r.longestWithoutObstacle, r.notEnded, r.failed,
          r.cpuSeconds > 0 ? r.gameSeconds / r.cpuSeconds : 0.0);
      first = false;
    }
    std::printf("], \"by_ship\": {");
    first = true;
    for (const auto& [ship, r] : byShip) {
      std::printf(
          "%s\"%s\": {\"runs\": %d, \"win_rate\": %.4f, \"median_run_seconds\": %.2f, \"fastest_win_seconds\": "
          "%.2f, \"not_ended\": %d, \"boss_battles\": %d, \"bosses_destroyed\": %d, \"boss_kill_rate\": %.4f, "
          "\"enemy_kill_rate\": %.4f, \"win_rate_by_level\": [",
          first ? "" : ", ", ship.c_str(), r.runs, r.WinRate(), r.MedianRunSeconds(), r.fastestWin, r.notEnded,
          r.bossBattles, r.bossesDestroyed, r.BossKillRate(), r.EnemyKillRate());
      bool firstLevel = true;
      // Both maps were filled from the same jobs, so the lookup finds the ship and adds no empty
      // entry.
      for (const auto& [level, lr] : byShipLevel[ship]) {
        std::printf("%s{\"level\": %d, \"win_rate\": %.4f}", firstLevel ? "" : ", ", level, lr.WinRate());
        firstLevel = false;
      }
      std::printf("]}");
      first = false;
    }
    std::printf("}}\n");
  } else {
    // The column widths here have to match those of the row format below, or the headings shift
    // away from their numbers.
    std::printf("%-5s %5s %6s %9s %9s %6s %7s %7s %9s %9s  %s\n", "level", "runs", "win%", "median_s", "fastest_s",
                "boss%", "bosses", "enemy%", "max_gap_s", "not_ended", "deaths by cause");
    for (const auto& [level, r] : rows) {
      // Joined into one text first, so that "3/4" can be padded as a single column. Levels below
      // kBossLevel show 0/0, as their battles are not counted.
      const std::string bosses = std::to_string(r.bossesDestroyed) + "/" + std::to_string(r.bossBattles);
      std::printf("%-5d %5d %6.1f %9.1f %9.1f %6.1f %7s %7.1f %9.2f %9d  %s\n", level, r.runs, 100.0 * r.WinRate(),
                  r.MedianRunSeconds(), r.fastestWin, 100.0 * r.BossShare(), bosses.c_str(), 100.0 * r.EnemyKillRate(),
                  r.longestWithoutObstacle, r.notEnded, CausesText(r.causes).c_str());
    }
    for (const auto& [ship, r] : byShip)
      std::printf(
          "ship %-12s runs %5d  win %5.1f %%  median %6.1f s  fastest win %6.1f s  bosses shot down %4d of %4d "
          "(levels %d+)  enemy ships shot down %5.1f %%  not ended %d\n",
          ship.c_str(), r.runs, 100.0 * r.WinRate(), r.MedianRunSeconds(), r.fastestWin, r.bossesDestroyed,
          r.bossBattles, kBossLevel, 100.0 * r.EnemyKillRate(), r.notEnded);
    // The first factor divides game time by CPU time, the second by wall time, so the second shows
    // what running the workers side by side gained.
    std::printf(
        "%d runs of the %s bot (%d won, %d not ended, %d failed) on %d workers in %.1f s: %.0f s of game time, "
        "realtime factor %.0f per core, %.0f overall\n",
        total.runs, bot->name, total.wins, total.notEnded, total.failed, parallel, wall, total.gameSeconds, realtime,
        wallRealtime);
  }
  // A run that did not end, or a worker that failed, is a finding, not a success.
  return total.notEnded > 0 || total.failed > 0 ? 1 : 0;
}

}  // namespace starvane
