#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace starvane {

/// What the simulator measured for one ship at one level: how often it wins, and what a won and a
/// lost run take (minutes of play) and bank (dark matter).
struct EconomyLevel {
  int runs = 0, wins = 0;
  double winMinutes = 0, lossMinutes = 0;  ///< sums
  double winDarkMatter = 0, lossDarkMatter = 0;

  double WinRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
  /// Adds one run.
  void Add(bool won, double minutes, int darkMatter);
};

/// Per ship (in `ships` order), per level from 1: the measured runs.
struct EconomyTable {
  std::vector<std::string> ships;
  std::vector<std::vector<EconomyLevel>> levels;  ///< [ship][level - 1]
};

/// Something to buy: an item, or a ship (its index in the table).
struct EconomyItem {
  std::string name;
  int cost = 0;
  int ship = -1;  ///< a ship of the table, flown once bought
};

/// When a fresh player can buy an item: the median over the players, in runs and minutes of play.
struct EconomyRow {
  std::string name;
  int cost = 0;
  double runs = 0, minutes = 0;
  double share = 0;  ///< of the players that got there within the limit
};

/// The whole plan: each item in the order it is bought, the first unlock, and everything.
struct EconomyPlan {
  std::vector<EconomyRow> items;
  EconomyRow first, everything;
  int players = 0;
};

/// Plays `players` fresh players through the table. Each flies the ship it owns that reaches the
/// highest level, and there plays the highest level it wins at least half of the time (but never
/// past the level after its best win, as the level selection allows), with wins and losses drawn
/// from the measured rate; it buys the cheapest item it does not own whenever it can afford it.
/// `owned` are the ships a fresh player has. A player stops after `maxRuns`.
EconomyPlan PlanEconomy(const EconomyTable& table, const std::vector<int>& owned, std::vector<EconomyItem> items,
                        int players, std::uint64_t seed, int maxRuns = 100000);

/// Prints the plan as a table, or as one JSON object.
void PrintEconomy(const EconomyPlan& plan, bool json);

}  // namespace starvane
