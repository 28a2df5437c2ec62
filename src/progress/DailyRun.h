#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/StaticState.h"

namespace starvane {

/// The run of the day: one Highway run whose seed and level come from the UTC date alone, so that
/// every player flies the same run on the same day.
struct DailyRun {
  std::string date;        ///< "YYYY-MM-DD", UTC
  std::uint64_t seed = 0;  ///< the run's random seed
  int level = 1;           ///< the Highway level flown

  /// Levels the day's run is drawn from: hard enough to matter, short enough for a daily habit.
  static constexpr int kFirstLevel = 3;
  static constexpr int kLevelCount = 10;

  /// The run of `date` ("YYYY-MM-DD", a real calendar day from 2000 to 2999); nullopt otherwise.
  static std::optional<DailyRun> For(std::string_view date);
  /// Today's date in UTC as "YYYY-MM-DD".
  static std::string TodayUtc();
  /// The day after `date` or before it (`days` may be negative); empty for a date For refuses.
  static std::string AddDays(std::string_view date, int days);
};

/// The daily run being flown: its date, empty while the run is an ordinary level.
struct DailyRunState {
  static inline Resettable<std::string> date{std::string()};
  static bool Active() { return !date.Value().empty(); }
};

}  // namespace starvane
