/*
 * Gives the progress tests a private directory and plain helpers to read, write and decode the
 * files in it. A test keeps a TempDir alive for as long as it uses the paths that Path and File
 * return. DecodeFile builds on ReadFileBytes and reports damage as a test failure, while
 * VectorPath throws if its reference file is absent.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/SaveFiles.h"

namespace starvane::test {

// A fresh directory per use, removed afterwards (ctest runs tests in parallel processes).
class TempDir {
 public:
  explicit TempDir(std::string_view tag) {
    // The process id keeps parallel processes apart and the counter keeps directories within one
    // process apart.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("starvane-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process that was killed may have left a directory of the same name, since process ids are
    // used again.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the directory while the other object still used it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path() const { return path_.string(); }
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A file that can't be opened reads as empty, the same as an empty file.
inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A missing reference file ends the test with one line rather than an empty read.
inline std::string VectorPath(std::string_view name) {
  std::string path = std::string(STARVANE_VECTORS_DIR) + "/" + std::string(name) + ".dat";
  if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("missing test data: " + path);
  return path;
}

// Decodes a save file expected to hold a T root; fails the test otherwise.
template <class T>
T DecodeFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  nrbf::Result<T> r = nrbf::DecodeSaveAs<T>(bytes);
  if (!r) {
    // ADD_FAILURE marks the test failed but lets it run on, because the fatal macros can't be used
    // in a function that returns a value. The caller goes on with an empty T.
    ADD_FAILURE() << path << ": " << r.GetError().message << " at " << r.GetError().offset;
    return T{};
  }
  return std::move(r).Value();
}

}  // namespace starvane::test
