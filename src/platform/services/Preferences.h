#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace starvane {

/// What a preferences text holds: the values of every line that parses, and how much did not.
struct PreferencesText {
  using Values = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;
  Values values;
  int damagedLines = 0;  ///< lines that do not parse, a torn last line included
  bool header = false;   ///< the first line is the format's header
  /// Nothing is damaged.
  bool Whole() const { return header && damagedLines == 0; }
};

/// Parses the text of a preferences file ("starvane-preferences 1", then one "t<TAB>key<TAB>value"
/// line per key, t being i, f or s). A damaged line costs only itself.
PreferencesText ParsePreferences(std::string_view text);
/// The text of a preferences file holding `values`.
std::string FormatPreferences(const PreferencesText::Values& values);

/// Key-value preference store (int, float, string), persisted under the data directory. Every
/// change is written at once and atomically, then into the last good copy ("preferences.txt.bak"),
/// with the checksums of both in "preferences.txt.sum". A damaged file is logged, kept as a
/// timestamped copy and written again: when it no longer matches its checksum (damage that still
/// parses) the last good copy gives every value; otherwise every line that parses is kept and the
/// other keys come from the last good copy. A load never writes over a good last copy. Floats
/// that are not finite are never stored or read.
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
  /// Changes with every load and every change of any store: a cache of values read from one is
  /// current while it stays.
  static std::uint64_t Revision() { return revision_; }
  /// Whether the last write reached the disk.
  bool LastWriteSucceeded() const { return lastWriteOk_; }
  /// Writes that failed since the store opened.
  int FailedWrites() const { return failedWrites_; }
  /// Writes the store again when its last write failed; true when the disk has it all.
  bool RetryFailedWrite();
  /// Writes the store again when its file was on the disk and is gone (the data directory removed
  /// while the game ran); true when it was written again.
  bool RestoreIfVanished();

 private:
  void Load();
  void Persist(bool withBackup = true);
  void WriteBackup(const std::vector<std::uint8_t>& bytes);
  void WriteChecksums(const std::vector<std::uint8_t>& bytes);

  std::string dataDir_;
  std::string path_;
  PreferencesText::Values values_;
  bool lastWriteOk_ = true;
  int failedWrites_ = 0;
  std::optional<std::vector<std::uint8_t>> backup_;          ///< what the last good copy holds
  std::optional<std::vector<std::uint8_t>> pendingDamaged_;  ///< a damaged file not yet copied
  std::optional<std::vector<std::uint8_t>> written_;         ///< what the file holds, once written or read
  static inline std::uint64_t revision_ = 0;
  std::vector<std::uint64_t> sums_;  ///< what the checksum file lists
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
  /// See PreferenceStore::Revision.
  static std::uint64_t Revision();
};

}  // namespace starvane
