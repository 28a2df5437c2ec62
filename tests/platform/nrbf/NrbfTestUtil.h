/*
 * Loads reference files for the NRBF tests and builds small streams by hand. A bare name is joined
 * to the directory set by STARVANE_VECTORS_DIR, checked for existence and read whole, as .dat
 * bytes or .json text. Bytes appends to one growing buffer, so the order of the chained calls is
 * the order of the stream.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace starvane::nrbf::test {

inline std::filesystem::path VectorsDir() { return STARVANE_VECTORS_DIR; }

// A reference file that is missing ends the test with one line instead of an empty read that a
// later index would crash on.
inline std::filesystem::path RequireFile(const std::filesystem::path& path) {
  if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("missing test data: " + path.string());
  return path;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> Vector(std::string_view name) {
  return ReadBytes(RequireFile(VectorsDir() / (std::string(name) + ".dat")));
}

inline std::string Sidecar(std::string_view name) {
  return ReadText(RequireFile(VectorsDir() / (std::string(name) + ".json")));
}

// Stems of every NAME.dat in the vector directory, sorted.
inline std::vector<std::string> VectorNames() {
  std::vector<std::string> names;
  // With an error code, a directory that can't be opened gives an empty loop instead of an
  // exception, and the check after the loop reports it.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(VectorsDir(), ec)) {
    if (entry.path().extension() == ".dat") names.push_back(entry.path().stem().string());
  }
  if (names.empty()) throw std::runtime_error("missing test data: no .dat files in " + VectorsDir().string());
  // Directory order is unspecified, so sorting keeps the order of the generated tests stable.
  std::sort(names.begin(), names.end());
  return names;
}

// Builds MS-NRBF bytes by hand, independently of the writer under test.
class Bytes {
 public:
  Bytes& U8(std::uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Bytes& I32(std::int32_t v) {
    // Shifting the unsigned value writes the low byte first: 1 becomes 01 00 00 00 and -1 becomes
    // FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
  }
  // LengthPrefixedString.
  Bytes& Str(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // Seven bits go into each byte, low group first, and the top bit says that more follow: 300
    // becomes AC 02.
    while (n >= 0x80) {
      data.push_back(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    data.push_back(static_cast<std::uint8_t>(n));
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Raw(std::initializer_list<std::uint8_t> bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // SerializedStreamHeader with root 1 and the BinaryLibrary 2.
  Bytes& Start(std::string_view library = "Starvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null") {
    U8(0).I32(1).I32(-1).I32(1).I32(0);
    return U8(12).I32(2).Str(library);
  }
  std::size_t Size() const { return data.size(); }

  std::vector<std::uint8_t> data;
};

}  // namespace starvane::nrbf::test
