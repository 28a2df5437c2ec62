/*
 * Keeps typed settings in memory and saves them as a text file after each change, with a backup
 * copy and a list of checksums beside it. Load compares file and backup with the checksums, merges
 * what can be recovered and keeps damaged bytes under another name before replacing them. Persist
 * is the one path to the disk and its order matters: pending damaged copy, checksums, file, then
 * backup. In this way a crash between two steps leaves a version that the checksum list knows. The
 * Preferences functions at the end forward to the engine's store.
 */
#include "platform/services/Preferences.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/services/Checksums.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace starvane {
namespace {
constexpr std::string_view kHeader = "starvane-preferences 1";

// Tabs separate the fields and a newline ends an entry, so neither may appear raw in a key or
// string. The backslash is doubled so that Unescape can tell a real one from an escape.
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

// Accepts only what Escape produces. On false, out holds the part decoded so far and must not be
// used.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // A backslash at the very end has lost its second character.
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

// The view points into the vector, which must outlive it.
std::string_view Text(const std::vector<std::uint8_t>& b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

bool ParseInt(std::string_view s, long long& v) {
  // Twenty characters are enough for the longest 64-bit value, -9223372036854775808.
  if (s.empty() || s.size() > 20) return false;
  std::string tmp(s);
  char* end = nullptr;
  // strtoll reports overflow only through errno and does not clear an old value.
  errno = 0;
  v = std::strtoll(tmp.c_str(), &end, 10);
  // A NUL inside the digits is damage, not the end of the number.
  return errno == 0 && end == tmp.c_str() + tmp.size();
}
}  // namespace

// Takes each entry on its own, so one bad line costs only that line and is counted. When a key
// appears twice, the later valid line wins.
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
      // A first line that is not the header falls through and is read as an entry, so a file that
      // lost its header still yields values.
      if (out.header) continue;
    }
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    // The type is one character, so the first tab must be at index 1. In "i<tab>Volume<tab>7" the
    // tabs are at 1 and 8, the key lies between them and the value starts at 9.
    if (t1 != 1 || t2 == std::string_view::npos || !Unescape(line.substr(t1 + 1, t2 - t1 - 1), key)) {
      ++out.damagedLines;
      continue;
    }
    const std::string_view value = line.substr(t2 + 1);
    long long v = 0;
    bool ok = false;
    switch (line[0]) {
      case 'i':
        // Parsed as 64-bit first, so that 2147483648 is rejected here and not wrapped to a
        // negative int.
        ok = ParseInt(value, v) && v >= INT32_MIN && v <= INT32_MAX;
        if (ok) out.values[key] = static_cast<int>(v);
        break;
      case 'f':
        // Exactly "0x" and eight hex digits: the 32 bits of the float, not a decimal number.
        // 0x3f800000 is 1.0.
        ok = value.size() == 10 && value.substr(0, 2) == "0x" &&
             value.substr(2).find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
        if (ok) {
          const std::uint32_t b = static_cast<std::uint32_t>(std::strtoul(std::string(value).c_str(), nullptr, 16));
          float f;
          std::memcpy(&f, &b, sizeof f);
          // No value the game stores is infinite or not a number: such a value is damage.
          ok = std::isfinite(f);
          if (ok) out.values[key] = f;
        }
        break;
      case 's':
        ok = Unescape(value, str);
        if (ok) out.values[key] = str;
        break;
      default:
        // An unknown type leaves ok false and is counted as damage.
        break;
    }
    if (!ok) ++out.damagedLines;
  }
  return out;
}

PreferenceStore::PreferenceStore(std::string dataDir) : dataDir_(std::move(dataDir)) {
  // Without a directory path_ stays empty, Persist returns at once and the values live only in
  // memory.
  if (dataDir_.empty()) return;
  Files::CreateDirectories(dataDir_);
  path_ = Files::Join(dataDir_, "preferences.txt");
  Load();
}

void PreferenceStore::Load() {
  ++revision_;
  const Checksums sums = Checksums::Of(path_);
  sums_ = sums.Versions();
  Files::ReadError error;
  const std::optional<std::vector<std::uint8_t>> bytes = Files::Read(path_, &error);
  const std::optional<std::vector<std::uint8_t>> backup = Files::Read(path_ + ".bak");
  PreferencesText good;
  // The backup is parsed only if its checksum does not condemn it, so good stays empty for a copy
  // found damaged that way.
  const bool goodBackup =
      backup && sums.Check(*backup) != Checksums::Verdict::Damaged && (good = ParsePreferences(Text(*backup))).Whole();
  if (goodBackup) backup_ = backup;
  if (!bytes && error.problem == Files::ReadProblem::Missing) {
    // No file yet, or one removed behind the game's back: then its last good copy has the values.
    if (backup) {
      // Even a damaged backup is used here, line by line, as there is nothing better.
      values_ = goodBackup ? std::move(good.values) : ParsePreferences(Text(*backup)).values;
      // Persist(false) leaves the backup alone, as the values have just come from it.
      Persist(false);
      Log::Problem("preferences: missing; the values come from the last good copy",
                   lastWriteOk_ ? ", and the file is written again from them" : "");
    }
    return;
  }
  PreferencesText main;
  if (bytes) main = ParsePreferences(Text(*bytes));
  // Only a definite Damaged verdict counts; without usable checksums the file is judged by its
  // parsing.
  const bool mismatch = bytes && sums.Check(*bytes) == Checksums::Verdict::Damaged;
  if (bytes && main.Whole() && !mismatch) {
    values_ = std::move(main.values);
    // Remembers what the disk holds, so that WriteChecksums can keep listing this version during
    // the next save.
    written_ = bytes;
    if (!sums.Problem().empty()) Log::Problem("preferences: ", sums.Problem() + "; the file is taken as it parses");
    // A checked file may replace a copy that is missing or damaged; never a good one.
    if (sums.Check(*bytes) == Checksums::Verdict::Good && !goodBackup) WriteBackup(*bytes);
    return;
  }
  // Damaged. Damage that still parses (a changed key or value) is found by its checksum: then no
  // line of it is trusted when the last good copy is whole. Otherwise the last good copy gives
  // what the file lost, and every line of the file that still parses is newer and wins.
  std::string kept;
  // Stays false when the damaged bytes were not saved elsewhere; the file is then not rewritten
  // during this load.
  bool copied = false;
  const std::string lines = mismatch ? std::string("it does not match the checksum saved with it")
                                     : std::to_string(main.damagedLines) + " damaged lines skipped";
  if (!bytes) {
    kept = error.message + ", not copied";
  } else if (const std::optional<std::string> copy = Files::KeepDamagedCopy(path_, *bytes, &kept)) {
    kept = lines + ", damaged copy kept as " + *copy;
    copied = true;
  } else {
    pendingDamaged_ = *bytes;  // the next write must not destroy the only copy
    kept = lines + ", its copy cannot be written yet (" + kept + ")";
  }
  const bool trustBackupOnly = mismatch && goodBackup;
  // With A=1 and B=2 in the backup and only A=5 readable in the file, the merge gives A=5 and B=2.
  // If the checksum failed and the backup is whole, the result is A=1 and B=2.
  values_ = goodBackup ? good.values : backup ? ParsePreferences(Text(*backup)).values : PreferencesText::Values{};
  if (!trustBackupOnly)
    for (auto& [k, v] : main.values) values_[k] = std::move(v);
  // Put back, the file reads as good at the next start instead of making another damaged copy.
  if (copied) Persist(false);
  Log::Problem("preferences: damaged (" + kept + "); ",
               std::string(trustBackupOnly ? "the values come from the last good copy"
                           : goodBackup    ? "the rest comes from the last good copy"
                                           : "no whole last good copy") +
                   (copied && lastWriteOk_ ? "; the file is written again" : ""));
}

void PreferenceStore::WriteBackup(const std::vector<std::uint8_t>& bytes) {
  std::string error;
  // In place: the file itself is on the disk and the checksums tell a torn copy.
  if (Files::WriteInPlace(path_ + ".bak", bytes, &error)) {
    backup_ = bytes;
  } else {
    // An empty backup_ differs from any bytes, so a later Persist that includes the backup tries
    // again.
    backup_.reset();
    Log::Problem("preferences: last good copy not written: ", error);
  }
}

// The inverse of ParsePreferences. Every line, the last included, ends in a newline; the parser
// relies on this to recognize a cut last line.
std::string FormatPreferences(const PreferencesText::Values& values) {
  std::string out(kHeader);
  out += '\n';
  char buf[32];
  for (const auto& [k, v] : values) {
    if (const int* i = std::get_if<int>(&v)) {
      out += "i\t" + Escape(k) + "\t" + std::to_string(*i) + "\n";
    } else if (const float* f = std::get_if<float>(&v)) {
      std::uint32_t bits;
      // Storing the bits brings back exactly the same float, with no decimal rounding and no
      // influence of the locale.
      std::memcpy(&bits, f, sizeof bits);
      std::snprintf(buf, sizeof buf, "0x%08x", bits);
      out += "f\t" + Escape(k) + "\t" + buf + "\n";
    } else {
      out += "s\t" + Escape(k) + "\t" + Escape(std::get<std::string>(v)) + "\n";
    }
  }
  return out;
}

void PreferenceStore::Persist(bool withBackup) {
  if (path_.empty()) return;
  const std::string out = FormatPreferences(values_);
  std::string error;
  lastWriteOk_ = true;
  // Until the damaged bytes are stored under another name, the file is the only place on disk that
  // has them, so a failure here blocks the save. The new values remain in memory for
  // RetryFailedWrite.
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
  if (lastWriteOk_) {
    // The directory may have been removed while the game ran.
    if (!Files::Present(dataDir_)) Files::CreateDirectories(dataDir_);
    // Must come before the file: after a crash between the two, the old file is still listed. The
    // other way round, the new file would match no checksum and be taken for damaged.
    WriteChecksums(bytes);
    lastWriteOk_ = Files::WriteAtomic(path_, bytes, &error);
  }
  if (!lastWriteOk_) {
    ++failedWrites_;
    Log::Problem("preferences: could not save: ", error);
    return;
  }
  written_ = bytes;
  // The backup is overwritten in place and may be torn by a crash, so it is touched only once the
  // new file is safely written.
  if (withBackup && backup_ != bytes) WriteBackup(bytes);
}

void PreferenceStore::WriteChecksums(const std::vector<std::uint8_t>& bytes) {
  // The new version and those the file and its copy hold now: whatever a crash leaves is listed.
  std::vector<std::uint64_t> sums{Files::Checksum(bytes)};
  // If file and backup both hold version A and B is being saved, the list is B, A; the duplicate
  // is dropped.
  for (const auto* held : {&written_, &backup_})
    if (*held && std::find(sums.begin(), sums.end(), Files::Checksum(**held)) == sums.end())
      sums.push_back(Files::Checksum(**held));
  if (sums == sums_) return;
  std::string error;
  if (Checksums::Save(path_, sums, &error)) {
    sums_ = std::move(sums);
    return;
  }
  // Stale checksums would condemn the new file; none leave it judged by whether it parses.
  sums_.clear();
  if (!Files::Remove(Checksums::PathOf(path_))) Log::Problem("preferences: checksums not written: ", error);
}

bool PreferenceStore::RestoreIfVanished() {
  // Acts only if this store has read or written a good file and the last save worked; a failed
  // save is left to RetryFailedWrite.
  if (path_.empty() || !written_ || !lastWriteOk_ || Files::Present(path_)) return false;
  // Forgets what was on the disk, so that backup and checksums count as changed and are not
  // skipped as up to date.
  backup_.reset();
  sums_.clear();
  Persist();
  if (lastWriteOk_) Log::Problem("preferences: were gone; written again from memory");
  return lastWriteOk_;
}

bool PreferenceStore::RetryFailedWrite() {
  // Costs nothing when the last write worked, so it can be called repeatedly.
  if (!lastWriteOk_) Persist();
  return lastWriteOk_;
}

// A value stored under another type gives the fallback; nothing is converted between int, float
// and string. The other getters do the same.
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

// Each call rewrites the file, even for an unchanged value. If the write fails, the new value
// still holds in memory.
void PreferenceStore::SetInt(std::string_view key, int value) {
  ++revision_;
  values_[std::string(key)] = value;
  Persist();
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  ++revision_;
  // ParsePreferences rejects such a value as damage, so storing it would spoil the file for the
  // next start. The earlier value stays.
  if (!std::isfinite(value)) {
    Log::Problem(std::string("preferences: ") + std::string(key),
                 ": a value that is not a finite number is not stored");
    return;
  }
  values_[std::string(key)] = value;
  Persist();
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  ++revision_;
  values_[std::string(key)] = std::string(value);
  Persist();
}

// True for any type, so a getter of another type may still return its fallback.
bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  ++revision_;
  auto it = values_.find(key);
  // Deleting an absent key does not write the file.
  if (it == values_.end()) return;
  values_.erase(it);
  Persist();
}

void PreferenceStore::DeleteAll() {
  ++revision_;
  values_.clear();
  // The file is not removed but rewritten with only its header line.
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
// Asked of the class rather than an instance, so unlike the calls above it does not go through
// Engine::Get().
std::uint64_t Preferences::Revision() { return PreferenceStore::Revision(); }

}  // namespace starvane
