#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace starvane {

/// The checksums kept beside a data file as "<file>.sum": those of the versions the game wrote last,
/// so that damage which still parses (a flipped byte inside a name) is told from a good file. They
/// live in a file of their own, so that the data file stays exactly what its format prescribes.
///
/// The file is rewritten in place before each save with the new version's checksum and the one it
/// replaces: a crash of the program at any point leaves the data file and its last good copy
/// holding versions it lists. It is not flushed to the disk (that would double the cost of a save):
/// after a power loss it may lag the file, which then reads as damaged; its bytes are kept as the
/// damaged copy, so nothing is lost beyond what the last good copy lacks.
///
/// A file without checksums (an install from before them, a file put there by hand) is neither
/// good nor damaged: it is Unknown and judged by whether it parses.
class Checksums {
 public:
  enum class Verdict : std::uint8_t { Good, Damaged, Unknown };

  /// The checksums saved beside `file`; none when there is no such file or it cannot be read
  /// (then `Problem()` says why).
  static Checksums Of(const std::string& file);
  /// Writes the checksums of `versions` (newest first) beside `file`.
  static bool Save(const std::string& file, const std::vector<std::uint64_t>& versions, std::string* error);
  /// The name of the checksum file of `file`.
  static std::string PathOf(const std::string& file) { return file + ".sum"; }

  Verdict Check(const std::vector<std::uint8_t>& bytes) const;
  /// Whether checksums were found.
  bool Known() const { return known_; }
  /// Why a checksum file that is there could not be used; empty otherwise.
  const std::string& Problem() const { return problem_; }
  const std::vector<std::uint64_t>& Versions() const { return versions_; }

  /// The text of a checksum file listing `versions`.
  static std::string Format(const std::vector<std::uint64_t>& versions);
  /// Parses the text of a checksum file; false when it is not one, or was torn or changed.
  static bool Parse(std::string_view text, std::vector<std::uint64_t>& versions);

 private:
  std::vector<std::uint64_t> versions_;
  bool known_ = false;
  std::string problem_;
};

}  // namespace starvane
