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

bool ParseInt(std::string_view s, long long& v) {
  if (s.empty() || s.size() > 20) return false;
  std::string tmp(s);
  char* end = nullptr;
  errno = 0;
  v = std::strtoll(tmp.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}
}  // namespace

PreferenceStore::PreferenceStore(std::string dataDir) {
  if (dataDir.empty()) return;
  Files::CreateDirectories(dataDir);
  path_ = Files::Join(dataDir, "preferences.txt");
  Load();
}

void PreferenceStore::Load() {
  auto bytes = Files::Read(path_);
  if (!bytes) return;  // no file yet
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::map<std::string, Value, std::less<>> parsed;
  bool ok = text.substr(0, kHeader.size()) == kHeader;
  std::size_t pos = text.find('\n');
  std::size_t lineNo = 1;
  std::string key, str;
  while (ok && pos != std::string_view::npos && pos + 1 < text.size()) {
    const std::size_t start = pos + 1;
    pos = text.find('\n', start);
    if (pos == std::string_view::npos) {
      ok = false;  // every complete file ends its last line
      break;
    }
    ++lineNo;
    const std::string_view line = text.substr(start, pos - start);
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    if (t1 != 1 || t2 == std::string_view::npos || !Unescape(line.substr(t1 + 1, t2 - t1 - 1), key)) {
      ok = false;
      break;
    }
    const std::string_view value = line.substr(t2 + 1);
    long long v = 0;
    switch (line[0]) {
      case 'i':
        ok = ParseInt(value, v) && v >= INT32_MIN && v <= INT32_MAX;
        if (ok) parsed[key] = static_cast<int>(v);
        break;
      case 'f': {
        ok = value.size() == 10 && value.substr(0, 2) == "0x";
        unsigned long bits = 0;
        if (ok) {
          std::string tmp(value);
          char* end = nullptr;
          bits = std::strtoul(tmp.c_str(), &end, 16);
          ok = end && *end == '\0';
        }
        if (ok) {
          const std::uint32_t b = static_cast<std::uint32_t>(bits);
          float f;
          std::memcpy(&f, &b, sizeof f);
          parsed[key] = f;
        }
        break;
      }
      case 's':
        ok = Unescape(value, str);
        if (ok) parsed[key] = str;
        break;
      default:
        ok = false;
    }
  }
  if (!ok) {
    Log::Write("preferences: damaged file ignored, it is replaced on the next change: ", path_);
    values_.clear();
    return;
  }
  values_ = std::move(parsed);
}

void PreferenceStore::Persist() {
  if (path_.empty()) return;
  std::string out(kHeader);
  out += '\n';
  char buf[32];
  for (const auto& [k, v] : values_) {
    if (const int* i = std::get_if<int>(&v)) {
      out += "i\t" + Escape(k) + "\t" + std::to_string(*i) + "\n";
    } else if (const float* f = std::get_if<float>(&v)) {
      std::uint32_t bits;
      std::memcpy(&bits, f, sizeof bits);
      std::snprintf(buf, sizeof buf, "0x%08x", bits);
      out += "f\t" + Escape(k) + "\t" + buf + "\n";
    } else {
      out += "s\t" + Escape(k) + "\t" + Escape(std::get<std::string>(v)) + "\n";
    }
  }
  std::string error;
  lastWriteOk_ = Files::WriteAtomic(path_, out.data(), out.size(), &error);
  if (!lastWriteOk_) Log::Write("preferences: could not save: ", error);
}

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
