#pragma once
#include <string>
#include <string_view>

namespace starvane {

/// The debug log: a file in the data directory, and standard error when verbose.
class Log {
 public:
  /// Starts logging to `file` (empty: no file), keeping the previous run's log as `file`.1;
  /// `verbose` also echoes to standard error. False, after a line on standard error, when the
  /// file cannot be written.
  static bool Open(const std::string& file, bool verbose);
  /// Opens the log file again when it is gone (its directory removed while the game ran), so
  /// that what follows reaches the disk.
  static void ReopenIfGone();
  /// Stops logging to the file.
  static void Close();
  /// Writes one line.
  static void Write(std::string_view line);
  /// Writes one line made of two parts ("SetResourceValue: " + value).
  static void Write(std::string_view a, std::string_view b);
  /// Writes a line about lost or damaged data: it also goes to standard error when the log file
  /// was asked for but cannot be written, so that it is never silent.
  static void Problem(std::string_view a, std::string_view b = {});
  /// Whether lines go to standard error.
  static bool Verbose();
  /// Sets whether lines go to standard error.
  static void SetVerbose(bool v);
};

}  // namespace starvane
