/*
 * Keeps typed key-value pairs in a map and, when it has a directory, mirrors them to a line-based
 * text file with a backup beside it. Loading parses the file once and turns to the backup for what
 * the file lacks; getters then read only the map. A setter changes the map first, then the whole
 * map is formatted and written, main file before backup, so a failed write leaves the new value in
 * memory for a later retry.
 */
#include "platform/services/Preferences.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace starvane {
namespace {
constexpr std::string_view kHeader = "starvane-preferences 1";

// A raw tab or newline inside a key or string would split its line, so both are written as a
// backslash and a letter. The backslash is escaped too, which lets Unescape restore the exact
// text.
std::string Escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Fails on a backslash that ends the text or precedes an unknown letter. `out` then holds only the
// part decoded so far, so callers must drop it.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

// The copy supplies the terminator that strtoll needs and a string_view lacks. Twenty characters
// are enough for the longest long long, -9223372036854775808. errno is cleared first because
// strtoll sets it on overflow but does not reset it on success.
bool ParseInt(std::string_view s, long long& v) {
  if (s.empty() || s.size() > 20) return false;
  std::string tmp(s);
  char* end = nullptr;
  errno = 0;
  v = std::strtoll(tmp.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}
}  // namespace

// When a key appears twice, the later line wins. Empty text has no header, so it is not Whole even
// with zero damaged lines.
PreferencesText ParsePreferences(std::string_view text) {
  PreferencesText out;
  std::size_t pos = 0;
  bool first = true;
  std::string key, str;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      // A torn last line may hold a cut value ("12" of "1234"): it is never taken.
      ++out.damagedLines;
      break;
    }
    const std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (first) {
      first = false;
      out.header = line == kHeader;
      // A first line that is not the header falls through and is tried as a value line, so a lost
      // header costs no value.
      if (out.header) continue;
    }
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    // A line of i, tab, volume, tab, 7 has t1 = 1 and t2 = 8, giving the key volume and the value
    // 7. Requiring t1 == 1 also rejects empty lines, so line[0] below exists.
    if (t1 != 1 || t2 == std::string_view::npos || !Unescape(line.substr(t1 + 1, t2 - t1 - 1), key)) {
      ++out.damagedLines;
      continue;
    }
    const std::string_view value = line.substr(t2 + 1);
    long long v = 0;
    bool ok = false;
    switch (line[0]) {
      case 'i':
        // Parsing into a long long lets 2147483648 be seen as out of range and rejected instead of
        // being changed by the cast.
        ok = ParseInt(value, v) && v >= INT32_MIN && v <= INT32_MAX;
        if (ok) out.values[key] = static_cast<int>(v);
        break;
      case 'f':
        // Exactly eight hex digits, as FormatPreferences writes them, so a shortened value is not
        // taken for another float. 0x3f800000 is 1.0.
        ok = value.size() == 10 && value.substr(0, 2) == "0x" &&
             value.substr(2).find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
        if (ok) {
          const std::uint32_t b = static_cast<std::uint32_t>(std::strtoul(std::string(value).c_str(), nullptr, 16));
          float f;
          std::memcpy(&f, &b, sizeof f);
          out.values[key] = f;
        }
        break;
      case 's':
        ok = Unescape(value, str);
        if (ok) out.values[key] = str;
        break;
      default:
        break;
    }
    if (!ok) ++out.damagedLines;
  }
  return out;
}

PreferenceStore::PreferenceStore(std::string dataDir) {
  if (dataDir.empty()) return;
  Files::CreateDirectories(dataDir);
  path_ = Files::Join(dataDir, "preferences.txt");
  Load();
}

// Handles a missing file, a whole one, and a damaged or unreadable one. Values recovered from the
// backup reach the main file only with the next Persist.
void PreferenceStore::Load() {
  Files::ReadError error;
  const std::optional<std::vector<std::uint8_t>> bytes = Files::Read(path_, &error);
  const auto text = [](const std::vector<std::uint8_t>& b) {
    return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
  };
  if (!bytes && error.problem == Files::ReadProblem::Missing) {
    // No file yet, or one removed behind the game's back: then its last good copy has the values.
    if (const std::optional<std::vector<std::uint8_t>> backup = Files::Read(path_ + ".bak")) {
      values_ = ParsePreferences(text(*backup)).values;
      Log::Problem("preferences: missing; the values come from the last good copy");
    }
    return;
  }
  PreferencesText main;
  if (bytes) main = ParsePreferences(text(*bytes));
  if (bytes && main.Whole()) {
    values_ = std::move(main.values);
    // Set before the comparison so that a matching backup is not written again; WriteBackup clears
    // it if the refresh fails.
    backup_ = *bytes;
    if (Files::Read(path_ + ".bak") != backup_) WriteBackup(*bytes);
    return;
  }
  // Damaged: the last good copy gives what the file lost, every line of the file that still
  // parses is newer and wins.
  std::string kept;
  if (!bytes) {
    kept = error.message + ", not copied";
  } else if (const std::optional<std::string> copy = Files::KeepDamagedCopy(path_, *bytes, &kept)) {
    kept = std::to_string(main.damagedLines) + " damaged lines skipped, damaged copy kept as " + *copy;
  } else {
    pendingDamaged_ = *bytes;  // the next write must not destroy the only copy
    kept = std::to_string(main.damagedLines) + " damaged lines skipped, its copy cannot be written yet (" + kept + ")";
  }
  // backup_ stays empty on this path, so the next successful save rewrites the backup whatever it
  // holds now.
  const std::optional<std::vector<std::uint8_t>> backup = Files::Read(path_ + ".bak");
  PreferencesText good;
  if (backup) good = ParsePreferences(text(*backup));
  // With a=1 and b=2 in the backup, and a file that still has a=3 but lost the line of b, the
  // result is a=3 and b=2.
  values_ = good.values;
  for (auto& [k, v] : main.values) values_[k] = std::move(v);
  Log::Problem("preferences: damaged (" + kept + "); ",
               backup && good.Whole() ? "the rest comes from the last good copy" : "no whole last good copy");
}

void PreferenceStore::WriteBackup(const std::vector<std::uint8_t>& bytes) {
  std::string error;
  if (Files::WriteAtomic(path_ + ".bak", bytes, &error, Files::Sync::Deferred)) {
    backup_ = bytes;
  } else {
    // Forgetting the content makes the next Persist try the backup again, even when the bytes are
    // the same.
    backup_.reset();
    Log::Problem("preferences: last good copy not written: ", error);
  }
}

// The map iterates in key order, so equal values give equal bytes, which lets Persist tell whether
// the backup is current.
std::string FormatPreferences(const PreferencesText::Values& values) {
  std::string out(kHeader);
  out += '\n';
  char buf[32];
  for (const auto& [k, v] : values) {
    if (const int* i = std::get_if<int>(&v)) {
      out += "i\t" + Escape(k) + "\t" + std::to_string(*i) + "\n";
    } else if (const float* f = std::get_if<float>(&v)) {
      std::uint32_t bits;
      // Writing the bit pattern avoids decimal rounding, so the float read back is the same one.
      std::memcpy(&bits, f, sizeof bits);
      std::snprintf(buf, sizeof buf, "0x%08x", bits);
      out += "f\t" + Escape(k) + "\t" + buf + "\n";
    } else {
      out += "s\t" + Escape(k) + "\t" + Escape(std::get<std::string>(v)) + "\n";
    }
  }
  return out;
}

// The order matters: first the copy of a damaged file, then the main file, then the backup. A
// failure in either of the first two returns before the backup is touched, so it keeps its earlier
// content.
void PreferenceStore::Persist() {
  if (path_.empty()) return;
  const std::string out = FormatPreferences(values_);
  std::string error;
  lastWriteOk_ = true;
  if (pendingDamaged_) {
    if (const std::optional<std::string> copy = Files::KeepDamagedCopy(path_, *pendingDamaged_, &error)) {
      Log::Problem("preferences: damaged copy kept as ", *copy);
      pendingDamaged_.reset();
    } else {
      error = "the damaged file's copy cannot be written, so it is not replaced: " + error;
      lastWriteOk_ = false;
    }
  }
  const std::vector<std::uint8_t> bytes(out.begin(), out.end());
  if (lastWriteOk_) lastWriteOk_ = Files::WriteAtomic(path_, bytes, &error);
  if (!lastWriteOk_) {
    ++failedWrites_;
    Log::Problem("preferences: could not save: ", error);
    return;
  }
  if (backup_ != bytes) WriteBackup(bytes);
}

// Each write holds the whole map, so one success covers all changes whose own write failed. An
// in-memory store returns true, as Persist leaves the flag alone.
bool PreferenceStore::RetryFailedWrite() {
  if (!lastWriteOk_) Persist();
  return lastWriteOk_;
}

// The getters do not convert: an int stored under the key makes GetFloat return its fallback.
int PreferenceStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

// The setters replace a value of any type, and they write even when the value is unchanged.
void PreferenceStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  Persist();
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  values_[std::string(key)] = value;
  Persist();
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  Persist();
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Persist();
}

// The saved text is just the header, which still parses as Whole, so an emptied store is not
// mistaken for a damaged one.
void PreferenceStore::DeleteAll() {
  values_.clear();
  Persist();
}

int Preferences::GetInt(std::string_view k, int f) { return Engine::Get().Prefs().GetInt(k, f); }
float Preferences::GetFloat(std::string_view k, float f) { return Engine::Get().Prefs().GetFloat(k, f); }
std::string Preferences::GetString(std::string_view k, std::string_view f) {
  return Engine::Get().Prefs().GetString(k, f);
}
void Preferences::SetInt(std::string_view k, int v) { Engine::Get().Prefs().SetInt(k, v); }
void Preferences::SetFloat(std::string_view k, float v) { Engine::Get().Prefs().SetFloat(k, v); }
void Preferences::SetString(std::string_view k, std::string_view v) { Engine::Get().Prefs().SetString(k, v); }
bool Preferences::HasKey(std::string_view k) { return Engine::Get().Prefs().HasKey(k); }
void Preferences::DeleteKey(std::string_view k) { Engine::Get().Prefs().DeleteKey(k); }
void Preferences::DeleteAll() { Engine::Get().Prefs().DeleteAll(); }

}  // namespace starvane
