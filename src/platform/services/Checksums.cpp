/*
 * Keeps a short text list of checksums beside a data file and judges the file's bytes against it.
 * Save formats the list and writes it; Of reads and parses it, and Check then compares. Format and
 * Parse must agree byte for byte, because the closing line is a checksum of all the text before
 * it.
 */
#include "platform/services/Checksums.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/services/Files.h"

namespace starvane {
namespace {
constexpr std::string_view kHeader = "starvane-checksums 1\n";
// The new version, the file's and its copy's: always this many lines, so that every rewrite has the
// same length and is one write that a crash cannot tear.
constexpr std::size_t kMaxVersions = 3;
// A list from Format takes 117 bytes: 21 for the header, three lines of 25 and an end line of 21.
constexpr std::uint64_t kReadLimit = 4096;

std::uint64_t TextChecksum(std::string_view text) {
  return Files::Checksum(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Zero padding to 16 digits keeps the line length independent of the value.
std::string Line(const char* tag, std::uint64_t value) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s %016" PRIx64 "\n", tag, value);
  return buf;
}

// Accepts exactly what Line prints: 16 lowercase digits. On failure `out` may hold a partial
// value.
bool ParseHex(std::string_view s, std::uint64_t& out) {
  if (s.size() != 16) return false;
  out = 0;
  for (const char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return false;
    out = out << 4 | static_cast<std::uint64_t>(d);
  }
  return true;
}
}  // namespace

// Short lists repeat their last version, so {A, B} is written as A, B, B; entries past the third
// are dropped, and an empty list gives zeros.
std::string Checksums::Format(const std::vector<std::uint64_t>& versions) {
  std::string out(kHeader);
  for (std::size_t i = 0; i < kMaxVersions; ++i)
    out += Line("fnv1a64", versions.empty() ? 0 : versions[std::min(i, versions.size() - 1)]);
  // The file's own check: a torn or changed list is not taken for the truth.
  out += Line("end", TextChecksum(out));
  return out;
}

// On false, `versions` may still hold entries read before the fault, so callers must go by the
// result.
bool Checksums::Parse(std::string_view text, std::vector<std::uint64_t>& versions) {
  versions.clear();
  if (text.substr(0, kHeader.size()) != kHeader) return false;
  std::size_t pos = kHeader.size(), lines = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) return false;
    const std::string_view line = text.substr(pos, nl - pos);
    std::uint64_t value = 0;
    // The end line must be the last one, and `pos` is its start, so the hash covers the same text
    // Format hashed.
    if (line.substr(0, 4) == "end " && ParseHex(line.substr(4), value))
      return nl + 1 == text.size() && value == TextChecksum(text.substr(0, pos)) && !versions.empty();
    if (line.substr(0, 8) != "fnv1a64 " || !ParseHex(line.substr(8), value) || ++lines > kMaxVersions) return false;
    // Drops the padding again: A, B, B is read back as A, B.
    if (std::find(versions.begin(), versions.end(), value) == versions.end()) versions.push_back(value);
    pos = nl + 1;
  }
  return false;
}

Checksums Checksums::Of(const std::string& file) {
  Checksums out;
  Files::ReadError error;
  const std::optional<std::vector<std::uint8_t>> bytes = Files::Read(PathOf(file), &error, kReadLimit);
  if (!bytes) {
    // A missing file is no problem to report; the verdict simply stays Unknown.
    if (error.problem != Files::ReadProblem::Missing) out.problem_ = "its checksums cannot be read: " + error.message;
    return out;
  }
  if (!Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), out.versions_)) {
    out.problem_ = "its checksum file is damaged";
    return out;
  }
  out.known_ = true;
  return out;
}

bool Checksums::Save(const std::string& file, const std::vector<std::uint64_t>& versions, std::string* error) {
  const std::string text = Format(versions);
  return Files::WriteInPlace(PathOf(file), std::vector<std::uint8_t>(text.begin(), text.end()), error);
}

// Any listed version counts as good, whatever its place, so the previous version passes as well as
// the newest. known_ is tested first because a failed parse can leave entries in versions_.
Checksums::Verdict Checksums::Check(const std::vector<std::uint8_t>& bytes) const {
  if (!known_) return Verdict::Unknown;
  const std::uint64_t sum = Files::Checksum(bytes);
  for (const std::uint64_t v : versions_)
    if (v == sum) return Verdict::Good;
  return Verdict::Damaged;
}

}  // namespace starvane
