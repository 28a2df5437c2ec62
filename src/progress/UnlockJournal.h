#pragma once
#include <optional>
#include <string>

namespace starvane {

/// Makes an unlock (add the key, then charge the balance: two files) all or nothing across a crash.
/// Before the first of the two saves a small note of the unlock is written next to the save files;
/// after the second it is removed. A note found at start-up means the program died in between: the
/// unlock is completed (key added if missing, balance charged if it still shows the old value).
class UnlockJournal {
 public:
  /// One unlock in progress.
  struct Entry {
    std::string key;        ///< the key being added
    int balanceBefore = 0;  ///< balance read before anything was written
    int cost = 0;           ///< what the unlock charges
  };

  /// File name of the note in the data directory.
  static constexpr const char* kFilename = "sv-unlocked.pending";

  /// Writes the note (atomically); false when it could not be written.
  static bool Begin(const Entry& entry);
  /// Removes the note.
  static void End();
  /// The note, if one is stored and readable.
  static std::optional<Entry> Pending();
  /// Completes an interrupted unlock; needs both the unlocked-set and the balance holders, and
  /// waits (keeps the note) until both exist.
  static void Recover();
};

}  // namespace starvane
