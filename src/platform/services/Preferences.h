#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace starvane {

/// Key-value preference store (int, float, string), persisted under the data directory. Every
/// change is written at once and atomically; a damaged file gives an empty store and a log line
/// and is replaced by the next write.
class PreferenceStore {
 public:
  /// Opens the store in `dataDir`; an empty directory keeps it in memory only.
  explicit PreferenceStore(std::string dataDir);

  /// The int stored under `key`, or `fallback` when absent or of another type.
  int GetInt(std::string_view key, int fallback = 0) const;
  /// The float stored under `key`, or `fallback`.
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  /// The string stored under `key`, or `fallback`.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  /// Stores an int.
  void SetInt(std::string_view key, int value);
  /// Stores a float (bit-exact).
  void SetFloat(std::string_view key, float value);
  /// Stores a string.
  void SetString(std::string_view key, std::string_view value);
  /// Whether any value is stored under `key`.
  bool HasKey(std::string_view key) const;
  /// Removes one key.
  void DeleteKey(std::string_view key);
  /// Removes every key.
  void DeleteAll();
  /// The file backing the store (empty when in memory).
  const std::string& FilePath() const { return path_; }
  /// Whether the last write reached the disk.
  bool LastWriteSucceeded() const { return lastWriteOk_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  void Persist();

  std::string path_;
  std::map<std::string, Value, std::less<>> values_;
  bool lastWriteOk_ = true;
};

/// Class-wide access to the current engine's preference store.
struct Preferences {
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static std::string GetString(std::string_view key, std::string_view fallback = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
};

}  // namespace starvane
