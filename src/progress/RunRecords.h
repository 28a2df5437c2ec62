#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/StaticState.h"

namespace starvane {

/// The player's records, in "records.txt" beside the save files: the ten best runs of each mode and
/// the best result of every day's daily run (which gives the streak of days played). Written as the
/// saves are: replaced atomically, with a last good copy, a checksum that tells damage from data.
class RunRecords {
 public:
  enum class Mode : std::uint8_t { Highway, Invaders };
  /// One run: a Highway run is ranked by its distance, an Invaders run by its score.
  struct Entry {
    Mode mode = Mode::Highway;
    float value = 0;  ///< metres flown (Highway) or points (Invaders)
    float score = 0;  ///< the level score the run banked (a Highway run's distance times its dark matter)
    int level = 1;
    std::string ship;
    std::string date;  ///< "YYYY-MM-DD", UTC
    bool daily = false;
    int speed = 100;  ///< percent of the normal game speed the run was flown at (an assist below 100)
  };
  /// The best daily run of one day.
  struct Day {
    std::string date;
    float distance = 0;
    float score = 0;
    int speed = 100;  ///< the game speed of the run that flew the best distance
  };
  static constexpr std::size_t kKept = 10;
  static constexpr const char* kFileName = "records.txt";

  /// The records of the running engine's data directory, loaded on first use (kept in memory only
  /// when the engine has no data directory).
  static RunRecords& Current();

  /// Adds a finished run; its place among the mode's best (1 to kKept), or 0 when it is not among them.
  /// A daily run also updates its day's best. Saved at once.
  int Add(const Entry& run);
  /// The mode's best runs, best first.
  const std::vector<Entry>& Top(Mode mode) const { return top_[static_cast<int>(mode)]; }
  /// The best daily run of `date`.
  std::optional<Day> DayBest(std::string_view date) const;
  /// Days in a row with a daily run played, counting back from `today` (or from yesterday when today's
  /// is not played yet, so a streak holds until the day is over).
  int Streak(std::string_view today) const;

  /// Reads `path` (falling back to its last good copy when it is damaged); false when neither holds
  /// records, which leaves them empty.
  bool Load(const std::string& path);
  /// Writes the records to the path last loaded; false when that failed (they stay in memory).
  bool Save();

  /// The file's text, checksum included.
  std::string Encode() const;
  /// Parses a file's text; nullopt when it is damaged (bad checksum, a bad line, a number that is not
  /// a finite value in its range).
  static std::optional<RunRecords> Decode(std::string_view text);

 private:
  void Insert(const Entry& run, int* rank);
  std::vector<Entry> top_[2];
  std::vector<Day> days_;  ///< by date
  std::string path_;
  static inline Resettable<std::shared_ptr<RunRecords>> current_{nullptr};
};

}  // namespace starvane
