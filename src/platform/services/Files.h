#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace starvane {

/// File service: every file the game reads or writes goes through here, so another platform can
/// back it differently.
class Files {
 public:
  /// Whether a regular file exists.
  static bool Exists(const std::string& path);
  /// Reads a whole file; nullopt when it cannot be read.
  static std::optional<std::vector<std::uint8_t>> Read(const std::string& path);
  /// Replaces a file atomically: temporary file in the same directory, write, flush and fsync,
  /// rename over the target, fsync the directory. A crash leaves the old or the new file. On
  /// failure returns false and fills `error`.
  static bool WriteAtomic(const std::string& path, const void* data, std::size_t size, std::string* error = nullptr);
  /// Convenience overload for byte vectors.
  static bool WriteAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes,
                          std::string* error = nullptr) {
    return WriteAtomic(path, bytes.data(), bytes.size(), error);
  }
  /// Creates a directory and its parents; true when it exists afterwards.
  static bool CreateDirectories(const std::string& path);
  /// Removes a file; true when it is gone.
  static bool Remove(const std::string& path);
  /// Deletes temporary files that writers killed mid-write left in `dir` (those of processes that no
  /// longer run); returns how many went.
  static int RemoveStaleTemporaries(const std::string& dir);
  /// Joins a directory and a file name.
  static std::string Join(const std::string& dir, std::string_view name);
};

/// Resolves the persistent data directory: `override` when given, else $STARVANE_DATA_DIR, else
/// $XDG_DATA_HOME/starvane, else ~/.local/share/starvane.
std::string ResolveDataDir(const std::string& override = {});

}  // namespace starvane
