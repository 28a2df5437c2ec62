/*
 * Derives a run from a date by strict parsing, reformatting and hashing, with nothing stored.
 * Changing the hash, the prefix or the level constants changes the run of every date.
 */
#include "progress/DailyRun.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace starvane {
namespace {

// FNV-1a then a SplitMix64 finaliser: stable across compilers and platforms, unlike std::hash.
std::uint64_t Mix(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : text) {
    // The cast keeps bytes above 0x7f from being sign-extended where char is signed, which would
    // change the hash.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

std::optional<std::chrono::year_month_day> Parse(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  int y = 0;
  unsigned m = 0, d = 0;
  auto number = [&](std::size_t at, std::size_t n, auto& out) {
    // from_chars alone would take "-123" as a year and stop after the 1 in "1a" without an error.
    for (std::size_t i = at; i < at + n; ++i)
      if (date[i] < '0' || date[i] > '9') return false;
    return std::from_chars(date.data() + at, date.data() + at + n, out).ec == std::errc{};
  };
  if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  // ok() refuses days such as 2023-02-29.
  if (!ymd.ok() || y < 2000 || y > 2999) return std::nullopt;
  return ymd;
}

std::string Format(const std::chrono::year_month_day& ymd) {
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return out;
}

}  // namespace

std::optional<DailyRun> DailyRun::For(std::string_view date) {
  const auto ymd = Parse(date);
  if (!ymd) return std::nullopt;
  DailyRun run;
  run.date = Format(*ymd);
  const std::uint64_t h = Mix("starvane-daily:" + run.date);
  // Clearing the top bit keeps the seed within a signed 64-bit integer.
  run.seed = h & 0x7fffffffffffffffull;
  // The top 24 bits choose the level: a remainder of 0 to 9 gives levels 3 to 12.
  run.level = kFirstLevel + static_cast<int>((h >> 40) % kLevelCount);
  return run;
}

std::string DailyRun::TodayUtc() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return Format(std::chrono::year_month_day{today});
}

std::string DailyRun::AddDays(std::string_view date, int days) {
  const auto ymd = Parse(date);
  if (!ymd) return {};
  // Counting in days carries over months and leap years: "2024-02-28" plus 2 gives "2024-03-01".
  const std::chrono::sys_days day = std::chrono::sys_days{*ymd} + std::chrono::days{days};
  return Format(std::chrono::year_month_day{day});
}

}  // namespace starvane
