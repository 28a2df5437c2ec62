/*
 * Keeps a best-first list of runs for each mode and a date-ordered list of daily bests, and
 * mirrors both in a tab-separated text file that ends in a checksum. A finished run goes through
 * Add, which cleans it, ranks it with Insert, updates its day and calls Save, which writes what
 * Encode returns. Reading goes the other way: Load tries the main file and then its copy, and
 * Decode rebuilds the lists through the same Insert. Both lists must stay sorted, because the
 * insertions find their place by binary search.
 */
#include "progress/RunRecords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "progress/DailyRun.h"
#include "progress/GhostTrack.h"

namespace starvane {
namespace {

constexpr std::string_view kHeader = "starvane-records 1";
// Far beyond any distance or score a run reaches: a bigger stored number is damage.
constexpr float kMaxValue = 1e9f;

std::uint32_t Crc32(std::string_view data) {
  return starvane::Crc32(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

// Tabs and line ends would break the line format; a name never needs them.
std::string Clean(std::string_view text) {
  std::string out(text.substr(0, 64));
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r' || c == '\0') c = ' ';
  return out;
}

// Splits at tabs and keeps empty fields, so "a\t\tb" gives three. The result holds at least one
// field even for an empty line, which lets Decode read f[0] unchecked. The views point into the
// caller's text.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (true) {
    const std::size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) return out;
    at = tab + 1;
  }
}

// Accepts a field only when strtof consumes all of it, so "12x" fails. The copy is there because
// strtof needs a terminated string, which a view into the file does not give.
bool Value(std::string_view text, float& out) {
  if (text.empty() || text.size() > 32) return false;
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtof(copy.c_str(), &end);
  return end == copy.c_str() + copy.size() && std::isfinite(out) && out >= 0 && out <= kMaxValue;
}

// The whole field must be one number within lo to hi, both included. `out` may already be
// overwritten when this returns false, so callers drop the record then.
bool Int(std::string_view text, int lo, int hi, int& out) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc{} && r.ptr == text.data() + text.size() && out >= lo && out <= hi;
}

// Nine significant digits are enough for a float to read back as exactly the same value.
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// Strictly greater, so equal values count as equivalent and upper_bound steps past them.
bool Better(const RunRecords::Entry& a, const RunRecords::Entry& b) { return a.value > b.value; }

}  // namespace

// The data directory is looked up only when the object is created. If there is none at that
// moment, the path stays empty and Save writes nothing.
RunRecords& RunRecords::Current() {
  std::shared_ptr<RunRecords>& r = current_.Value();
  if (!r) {
    r = std::make_shared<RunRecords>();
    const std::string dir = Engine::Exists() ? Engine::Get().Config().dataDir : std::string();
    if (!dir.empty()) r->Load(Files::Join(dir, kFileName));
  }
  return *r;
}

// Needs a sorted list and leaves it sorted with at most kKept entries. With 90, 70, 70, 50 stored,
// a new 70 lands at index 3 and gets rank 4.
void RunRecords::Insert(const Entry& run, int* rank) {
  std::vector<Entry>& list = top_[static_cast<int>(run.mode)];
  // Equal results keep the earlier run ahead.
  const auto at = std::upper_bound(list.begin(), list.end(), run, Better);
  const auto place = static_cast<std::size_t>(at - list.begin());
  if (place >= kKept) {
    if (rank) *rank = 0;
    return;
  }
  list.insert(at, run);
  // A run that enters a full list pushes the former last one out.
  if (list.size() > kKept) list.resize(kKept);
  if (rank) *rank = static_cast<int>(place) + 1;
}

// A value that is negative or not finite is refused before anything changes, while a bad score
// merely becomes 0. Level, date and speed are stored as given, so callers must keep them within
// what Decode accepts: level 1 to 1000000, speed 1 to 100 and a date DailyRun::For knows.
int RunRecords::Add(const Entry& run) {
  if (!std::isfinite(run.value) || run.value < 0) return 0;
  Entry clean = run;
  clean.value = std::min(run.value, kMaxValue);
  clean.score = std::isfinite(run.score) ? std::clamp(run.score, 0.0f, kMaxValue) : 0.0f;
  clean.ship = Clean(run.ship);
  int rank = 0;
  Insert(clean, &rank);
  if (run.daily && DailyRun::For(run.date)) {
    // Dates written as "YYYY-MM-DD" sort as text in calendar order, so the search position is also
    // the right insertion point.
    auto at = std::lower_bound(days_.begin(), days_.end(), run.date,
                               [](const Day& d, const std::string& date) { return d.date < date; });
    if (at == days_.end() || at->date != run.date) at = days_.insert(at, Day{run.date, 0, 0});
    // Distance and speed come from the same run, but the score is a separate maximum. Runs of 500
    // m at speed 80 scoring 900 and 400 m at speed 100 scoring 1200 leave 500, 80 and 1200.
    if (clean.value > at->distance) {
      at->distance = clean.value;
      at->speed = clean.speed;
    }
    at->score = std::max(at->score, clean.score);
  }
  // Runs even at rank 0, since the day's best may have changed.
  Save();
  return rank;
}

std::optional<RunRecords::Day> RunRecords::DayBest(std::string_view date) const {
  for (const Day& d : days_)
    if (d.date == date) return d;
  return std::nullopt;
}

int RunRecords::Streak(std::string_view today) const {
  std::string day(today);
  // An unplayed today does not break the streak. With yesterday and the day before played, the
  // count starts at yesterday and gives 2.
  if (!DayBest(day)) day = DailyRun::AddDays(day, -1);
  int n = 0;
  while (!day.empty() && DayBest(day)) {
    ++n;
    day = DailyRun::AddDays(day, -1);
  }
  return n;
}

// Lists are written in their kept order, so equal results come back in the same order when Decode
// inserts them. The checksum covers everything before its own line, header included.
std::string RunRecords::Encode() const {
  std::string body(kHeader);
  body += '\n';
  for (const auto& list : top_)
    for (const Entry& e : list)
      body += "r\t" + std::string(e.mode == Mode::Highway ? "highway" : "invaders") + '\t' + Number(e.value) + '\t' +
              Number(e.score) + '\t' + std::to_string(e.level) + '\t' + e.ship + '\t' + e.date + '\t' +
              (e.daily ? "1" : "0") + '\t' + std::to_string(e.speed) + '\n';
  for (const Day& d : days_)
    body += "d\t" + d.date + '\t' + Number(d.distance) + '\t' + Number(d.score) + '\t' + std::to_string(d.speed) + '\n';
  char crc[32];
  std::snprintf(crc, sizeof crc, "crc\t%08x\n", Crc32(body));
  return body + crc;
}

std::optional<RunRecords> RunRecords::Decode(std::string_view text) {
  // The last match is the checksum line. A ship name ending in "crc" puts the same four characters
  // into a run line, so the first match could be wrong.
  const std::size_t crcAt = text.rfind("crc\t");
  if (crcAt == std::string_view::npos || text.substr(0, kHeader.size() + 1) != std::string(kHeader) + '\n')
    return std::nullopt;
  const std::string_view body = text.substr(0, crcAt);
  char want[16];
  std::snprintf(want, sizeof want, "%08x\n", Crc32(body));
  // Compares the entire rest of the text, so bytes after the checksum line also count as damage.
  if (text.substr(crcAt + 4) != want) return std::nullopt;
  RunRecords out;
  std::size_t at = kHeader.size() + 1;
  while (at < body.size()) {
    const std::size_t end = body.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> f = Fields(body.substr(at, end - at));
    at = end + 1;
    // Files written before the speed assist have no speed field: those runs were at full speed.
    if (f[0] == "r" && (f.size() == 8 || f.size() == 9)) {
      Entry e;
      if (f[1] != "highway" && f[1] != "invaders") return std::nullopt;
      e.mode = f[1] == "highway" ? Mode::Highway : Mode::Invaders;
      if (!Value(f[2], e.value) || !Value(f[3], e.score) || !Int(f[4], 1, 1000000, e.level) ||
          (f[7] != "0" && f[7] != "1") || !DailyRun::For(f[6]))
        return std::nullopt;
      e.ship = std::string(f[5]);
      e.date = std::string(f[6]);
      e.daily = f[7] == "1";
      if (f.size() == 9 && !Int(f[8], 1, 100, e.speed)) return std::nullopt;
      out.Insert(e, nullptr);
    } else if (f[0] == "d" && (f.size() == 4 || f.size() == 5)) {
      Day d;
      d.date = std::string(f[1]);
      if (!DailyRun::For(d.date) || !Value(f[2], d.distance) || !Value(f[3], d.score) ||
          (f.size() == 5 && !Int(f[4], 1, 100, d.speed)))
        return std::nullopt;
      // The first line for a date wins; later duplicates are ignored.
      if (!out.DayBest(d.date)) out.days_.push_back(d);
    } else {
      return std::nullopt;
    }
  }
  // Add searches this list by binary search, so the order is restored whatever the file held.
  std::sort(out.days_.begin(), out.days_.end(), [](const Day& a, const Day& b) { return a.date < b.date; });
  return out;
}

bool RunRecords::Load(const std::string& path) {
  // Set before reading, so that later saves go here even when nothing could be loaded.
  path_ = path;
  top_[0].clear();
  top_[1].clear();
  days_.clear();
  for (const std::string& candidate : {path, path + ".bak"}) {
    Files::ReadError error;
    const auto bytes = Files::Read(candidate, &error);
    if (!bytes) continue;
    auto decoded = Decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!decoded) {
      std::string why;
      // The damaged bytes are set aside first because a later Save replaces the file.
      const auto kept = Files::KeepDamagedCopy(candidate, *bytes, &why);
      Log::Write(candidate + " is damaged (its checksum or a line does not read): " +
                 (kept ? "kept as " + *kept : "not kept: " + why));
      continue;
    }
    top_[0] = std::move(decoded->top_[0]);
    top_[1] = std::move(decoded->top_[1]);
    days_ = std::move(decoded->days_);
    if (candidate != path) {
      Log::Write(path + " is missing or damaged: the records come from its last good copy");
      // Restores the main file at once. A failure here does not change the result, as the records
      // are already in memory.
      Save();
    }
    return true;
  }
  return false;
}

bool RunRecords::Save() {
  // Memory-only records count as saved.
  if (path_.empty()) return true;
  const std::string text = Encode();
  std::string error;
  if (!Files::WriteAtomic(path_, text.data(), text.size(), &error)) {
    Log::Write("The records could not be saved: " + error);
    // Returning here leaves the previous copy untouched when the main file could not be written.
    return false;
  }
  // The copy is the file just written in full, so it is as good as the main file.
  Files::WriteAtomic(path_ + ".bak", text.data(), text.size(), nullptr, Files::Sync::Deferred);
  return true;
}

}  // namespace starvane
