/*
 * Turns a recorded run into little-endian bytes and back, and interpolates positions along it.
 * Writer and Reader mirror each other, so Encode and Decode must handle the same fields in the
 * same order, and a change of layout needs a new kVersion. Decode verifies the checksum before it
 * reads any field.
 */
#include "progress/GhostTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace starvane {
namespace {

constexpr char kMagic[8] = {'S', 'V', 'G', 'H', 'O', 'S', 'T', '\n'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kMaxText = 128;

class Writer {
 public:
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void F32(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void Text(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  std::vector<std::uint8_t> out;
};

class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& b) : bytes(b) {}
  bool U32(std::uint32_t& v) {
    // Since at never passes the end, the subtraction cannot wrap, whereas at + n might.
    if (bytes.size() - at < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    at += 4;
    return true;
  }
  bool F32(float& f) {
    std::uint32_t v = 0;
    if (!U32(v)) return false;
    std::memcpy(&f, &v, 4);
    // NaN must stop here, because it would pass the time order test in Decode.
    return std::isfinite(f);
  }
  bool Text(std::string& s) {
    std::uint32_t n = 0;
    if (!U32(n) || n > kMaxText || bytes.size() - at < n) return false;
    s.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
    at += n;
    return true;
  }
  const std::vector<std::uint8_t>& bytes;
  std::size_t at = 0;
};

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

GhostTrack::Sample GhostTrack::At(float time, std::size_t& cursor) const {
  if (samples.empty()) return {};
  // The caller keeps the cursor between calls, so forward playback moves on from the last place;
  // going back in time restarts the search.
  if (cursor >= samples.size() || samples[cursor].time > time) cursor = 0;
  while (cursor + 1 < samples.size() && samples[cursor + 1].time <= time) ++cursor;
  const Sample& a = samples[cursor];
  if (cursor + 1 >= samples.size() || time <= a.time) return a;
  const Sample& b = samples[cursor + 1];
  // The divisor is positive even with duplicate times, as b is later than time and a earlier. With
  // samples at 1.0 and 1.5, time 1.25 gives k = 0.5.
  const float k = (time - a.time) / (b.time - a.time);
  return {time, a.x + (b.x - a.x) * k, a.z + (b.z - a.z) * k};
}

std::vector<std::uint8_t> GhostTrack::Encode() const {
  Writer w;
  w.out.assign(std::begin(kMagic), std::end(kMagic));
  w.U32(kVersion);
  w.U32(static_cast<std::uint32_t>(level));
  // Longer text is cut because Reader refuses more than kMaxText bytes.
  w.Text(daily.substr(0, kMaxText));
  w.Text(ship.substr(0, kMaxText));
  w.F32(value);
  const std::size_t n = std::min(samples.size(), kMaxSamples);
  w.U32(static_cast<std::uint32_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    w.F32(samples[i].time);
    w.F32(samples[i].x);
    w.F32(samples[i].z);
  }
  w.U32(Crc32(w.out.data(), w.out.size()));
  return std::move(w.out);
}

std::optional<GhostTrack> GhostTrack::Decode(const std::vector<std::uint8_t>& bytes, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
  };
  // The least size is 16 bytes: the magic, the version and a checksum that does not overlap them.
  if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a ghost file");
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<std::uint32_t>(bytes[bytes.size() - 4 + i]) << (8 * i);
  if (stored != Crc32(bytes.data(), bytes.size() - 4)) return fail("its checksum does not match");
  Reader r(bytes);
  r.at = sizeof kMagic;
  std::uint32_t version = 0, level = 0, count = 0;
  if (!r.U32(version) || version != kVersion) return fail("a ghost file of another version");
  GhostTrack t;
  // The sample bytes must match count exactly, 24 for two samples, before resize allocates. If the
  // header ran into the checksum, the unsigned difference wraps to a value no permitted count can
  // equal.
  if (!r.U32(level) || level < 1 || level > 1000000 || !r.Text(t.daily) || !r.Text(t.ship) || !r.F32(t.value) ||
      !r.U32(count) || count > kMaxSamples || (bytes.size() - 4 - r.at) != std::size_t{count} * 12)
    return fail("its header does not read");
  t.level = static_cast<int>(level);
  t.samples.resize(count);
  float last = 0;
  for (Sample& s : t.samples) {
    // Equal times are allowed; a negative first time is refused because last starts at 0.
    if (!r.F32(s.time) || !r.F32(s.x) || !r.F32(s.z) || s.time < last) return fail("a sample does not read");
    last = s.time;
  }
  return t;
}

std::string GhostTrack::FileName(int level, std::string_view daily) {
  return daily.empty() ? "ghost-highway-" + std::to_string(level) + ".bin"
                       : "ghost-daily-" + std::string(daily) + ".bin";
}

}  // namespace starvane
