#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace starvane {

/// The path of a past run, kept so that a later run of the same level (or of the same daily run) can
/// show it as a ghost: the ship's side position and distance at each recorded moment of play.
struct GhostTrack {
  struct Sample {
    float time = 0;  ///< seconds of play since the run's start
    float x = 0;     ///< side position
    float z = 0;     ///< distance along the lanes
  };
  /// Longest recording kept: twenty minutes at 60 samples a second.
  static constexpr std::size_t kMaxSamples = 72000;

  int level = 1;
  std::string daily;  ///< the daily run's date, empty for an ordinary level
  std::string ship;
  float value = 0;  ///< the distance the run reached
  std::vector<Sample> samples;

  /// The position at `time`, between the two samples around it; the last one after the end.
  Sample At(float time, std::size_t& cursor) const;

  /// The file's bytes: magic, version, the header fields, the samples and a CRC-32 of all of it.
  std::vector<std::uint8_t> Encode() const;
  /// Reads a file; nullopt with the reason in `why` when it is not a ghost file of this version or
  /// is damaged (checksum, sizes, a sample out of order or not finite).
  static std::optional<GhostTrack> Decode(const std::vector<std::uint8_t>& bytes, std::string* why);
  /// The file name of the ghost of a level, or of the daily run of `daily` when it is not empty.
  static std::string FileName(int level, std::string_view daily);
};

/// CRC-32 (IEEE), for files whose damage must not read as data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

}  // namespace starvane
