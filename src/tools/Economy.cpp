/*
 * Simulates players one run at a time over measured win rates and averages, then condenses the
 * moments they could afford each purchase into medians. PlanEconomy sorts the shop by cost and,
 * for one player after another, alternates PlayRun with purchases; PlayRun gets its ship and level
 * from Choose, which ranks ships by LevelFor. Players share nothing but the random generator,
 * which runs on from one to the next, so results depend on the seed and the order of draws.
 * PrintEconomy only formats the finished plan.
 */
#include "tools/Economy.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Random.h"

namespace starvane {
namespace {

struct Player {
  // Indices into EconomyTable::levels, the starting ships first and bought ones after; Choose
  // needs at least one.
  std::vector<int> ships;
  int best = 0;  // highest level won
  long long balance = 0;
  int runs = 0;
  double minutes = 0;
};

// The level a ship would play: the highest it wins at least half the time, up to the one after the
// best won; level 1 when it wins none that often.
int LevelFor(const std::vector<EconomyLevel>& levels, int best) {
  const int top = std::min(best + 1, static_cast<int>(levels.size()));
  // A level without runs has rate 0 and is passed over. With best 2 and rates 0.9, 0.4, 0.6 the
  // search starts at 3 and returns 3, although level 2 is below half.
  for (int l = top; l >= 1; --l)
    if (levels[static_cast<std::size_t>(l - 1)].WinRate() >= 0.5) return l;
  return 1;
}

// The owned ship that reaches the highest level (the first of them on a tie) and that level.
void Choose(const EconomyTable& t, const Player& p, int& ship, int& level) {
  ship = p.ships.front();
  // LevelFor returns at least 1, so the first ship always replaces this 0.
  level = 0;
  for (int s : p.ships) {
    const int l = LevelFor(t.levels[static_cast<std::size_t>(s)], p.best);
    if (l > level) {
      ship = s;
      level = l;
    }
  }
}

void PlayRun(const EconomyTable& t, Player& p, RandomGenerator& random) {
  int ship = 0, level = 1;
  Choose(t, p, ship, level);
  const EconomyLevel& m = t.levels[static_cast<std::size_t>(ship)][static_cast<std::size_t>(level - 1)];
  const bool won = random.Value() < m.WinRate();
  const int wins = m.wins, losses = m.runs - m.wins;
  // An outcome that was never measured takes the other one's figures.
  const bool asWin = won ? wins > 0 : losses == 0;
  const double n = asWin ? wins : losses;
  // Dividing the sum by its own outcome's count gives the average: 3 wins in 12 minutes make 4
  // minutes a run. A level with no runs leaves n at 0 and costs one minute, banking nothing.
  p.minutes += n > 0 ? (asWin ? m.winMinutes : m.lossMinutes) / n : 1.0;
  p.balance += n > 0 ? static_cast<long long>((asWin ? m.winDarkMatter : m.lossDarkMatter) / n) : 0;
  ++p.runs;
  // Only a win on the level after the best one opens another; replaying a lower level changes
  // nothing here.
  if (won && level == p.best + 1) p.best = level;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The medians cover only the players who got there: if 30 of 40 did, share is 0.75 and the other
// 10 do not weigh on runs or minutes.
EconomyRow Summary(const std::string& name, int cost, const std::vector<double>& runs,
                   const std::vector<double>& minutes, int players) {
  EconomyRow r;
  r.name = name;
  r.cost = cost;
  r.runs = Median(runs);
  r.minutes = Median(minutes);
  r.share = players > 0 ? static_cast<double>(runs.size()) / players : 0.0;
  return r;
}

}  // namespace

void EconomyLevel::Add(bool won, double minutes, int darkMatter) {
  ++runs;
  (won ? winMinutes : lossMinutes) += minutes;
  (won ? winDarkMatter : lossDarkMatter) += darkMatter;
  wins += won;
}

EconomyPlan PlanEconomy(const EconomyTable& table, const std::vector<int>& owned, std::vector<EconomyItem> items,
                        int players, std::uint64_t seed, int maxRuns) {
  EconomyPlan plan;
  plan.players = players;
  // Items of equal cost keep the caller's order, and everything below indexes this sorted list.
  std::stable_sort(items.begin(), items.end(),
                   [](const EconomyItem& a, const EconomyItem& b) { return a.cost < b.cost; });
  const std::size_t n = items.size();
  std::vector<std::vector<double>> runsAt(n), minutesAt(n);
  std::vector<double> firstRuns, firstMinutes, allRuns, allMinutes;
  long long total = 0;
  for (const EconomyItem& it : items) total += it.cost;
  RandomGenerator random(seed);
  for (int k = 0; k < players && !owned.empty() && !table.levels.empty(); ++k) {
    Player p;
    p.ships = owned;
    std::size_t next = 0;  // the cheapest item not bought yet
    // The run limit ends the loop for a player whose income never covers the next item.
    while (next < n && p.runs < maxRuns) {
      PlayRun(table, p, random);
      // One run can pay for several items: a balance of 250 against costs 100, 120 and 200 buys
      // two and keeps 30. Costs ascend, so the first one out of reach ends the purchases.
      for (; next < n && p.balance >= items[next].cost; ++next) {
        p.balance -= items[next].cost;
        if (items[next].ship >= 0) p.ships.push_back(items[next].ship);
        runsAt[next].push_back(p.runs);
        minutesAt[next].push_back(p.minutes);
        if (next == 0) {
          firstRuns.push_back(p.runs);
          firstMinutes.push_back(p.minutes);
        }
      }
    }
    // An empty shop also lands here, with 0 runs.
    if (next == n) {
      allRuns.push_back(p.runs);
      allMinutes.push_back(p.minutes);
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    plan.items.push_back(Summary(items[i].name, items[i].cost, runsAt[i], minutesAt[i], players));
  plan.first = Summary(n ? items[0].name : "", n ? items[0].cost : 0, firstRuns, firstMinutes, players);
  plan.everything = Summary("everything", static_cast<int>(total), allRuns, allMinutes, players);
  return plan;
}

void PrintEconomy(const EconomyPlan& plan, bool json) {
  if (json) {
    std::printf("{\"players\": %d, \"items\": [", plan.players);
    bool first = true;
    for (const EconomyRow& r : plan.items) {
      std::printf("%s{\"name\": \"%s\", \"cost\": %d, \"runs\": %.0f, \"minutes\": %.1f, \"share\": %.3f}",
                  first ? "" : ", ", r.name.c_str(), r.cost, r.runs, r.minutes, r.share);
      first = false;
    }
    std::printf("], \"everything\": {\"cost\": %d, \"runs\": %.0f, \"minutes\": %.1f, \"share\": %.3f}}\n",
                plan.everything.cost, plan.everything.runs, plan.everything.minutes, plan.everything.share);
    return;
  }
  std::printf("%-20s %6s %7s %9s %7s\n", "bought (cheapest first)", "cost", "runs", "minutes", "players");
  for (const EconomyRow& r : plan.items)
    std::printf("%-23s %6d %7.0f %9.1f %6.0f%%\n", r.name.c_str(), r.cost, r.runs, r.minutes, 100.0 * r.share);
  std::printf("%-23s %6d %7.0f %9.1f %6.0f%%\n", "everything", plan.everything.cost, plan.everything.runs,
              plan.everything.minutes, 100.0 * plan.everything.share);
  std::printf(
      "first unlock (%s) after %.0f runs, %.1f minutes; everything after %.0f runs, %.1f hours (medians of %d "
      "players)\n",
      plan.first.name.c_str(), plan.first.runs, plan.first.minutes, plan.everything.runs,
      plan.everything.minutes / 60.0, plan.players);
}

}  // namespace starvane
