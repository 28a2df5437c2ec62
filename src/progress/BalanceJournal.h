#pragma once
#include <optional>
#include <string>

namespace starvane {

/// A small note beside the save files that makes a change of two files (a key in one, the balance
/// in the other) all or nothing across a crash: written before the first save, removed after the
/// second. A note found at start-up means the program died in between, and its owner completes the
/// change.
class BalanceJournal {
 public:
  /// One change in progress.
  struct Entry {
    std::string key;        ///< the key or code being recorded
    int balanceBefore = 0;  ///< balance read before anything was written
    int cost = 0;           ///< what the change takes off the balance (negative: a credit)
  };

  /// Writes the note `filename` in the data directory (atomically); false when it could not be
  /// written (logged with `what`).
  static bool Begin(const char* filename, const Entry& entry, const char* what);
  /// Removes the note.
  static void End(const char* filename);
  /// Whether a note is stored.
  static bool Exists(const char* filename);
  /// The note, if one is stored and readable.
  static std::optional<Entry> Pending(const char* filename);
};

}  // namespace starvane
