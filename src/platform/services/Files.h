#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace starvane {

/// File service: every file the game reads or writes goes through here, so another platform can
/// back it differently.
class Files {
 public:
  /// Largest file the game reads back: far above any real save file or preferences, so a file past
  /// it is damage, and reading it would only cost time and memory.
  static constexpr std::uint64_t kReadLimit = 16u << 20;

  /// Why a read gave nothing.
  enum class ReadProblem : std::uint8_t { Missing, NotRegular, TooLarge, Unreadable };
  /// A refused or failed read: the kind and a short text for the log.
  struct ReadError {
    ReadProblem problem = ReadProblem::Unreadable;
    std::string message;
  };

  /// Whether a regular file exists.
  static bool Exists(const std::string& path);
  /// Whether anything (a file, a pipe, a directory, a link) has this name.
  static bool Present(const std::string& path);
  /// Reads a whole regular file of at most `limit` bytes; nullopt when it is missing, is not a
  /// regular file (a pipe or device is never waited on), is larger, or cannot be read, with the
  /// reason in `error`.
  static std::optional<std::vector<std::uint8_t>> Read(const std::string& path, ReadError* error = nullptr,
                                                       std::uint64_t limit = kReadLimit);
  /// Whether a write waits until the data is on the disk.
  enum class Sync : std::uint8_t { Durable, Deferred };
  /// Replaces a file atomically: temporary file in the same directory, write, flush and fsync,
  /// rename over the target, fsync the directory. A crash leaves the old or the new file. On
  /// failure returns false and fills `error`. Deferred skips the two fsyncs: a crash of the
  /// program still leaves the old or the new file, a power loss may leave an empty one.
  static bool WriteAtomic(const std::string& path, const void* data, std::size_t size, std::string* error = nullptr,
                          Sync sync = Sync::Durable);
  /// Convenience overload for byte vectors.
  static bool WriteAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error = nullptr,
                          Sync sync = Sync::Durable) {
    return WriteAtomic(path, bytes.data(), bytes.size(), error, sync);
  }
  /// Overwrites a file's bytes where they are (created when missing): no temporary file, no rename,
  /// no fsync, so it costs a fraction of WriteAtomic. A crash may leave it torn; only for copies
  /// whose damage a checksum reveals. A symbolic link in its place is refused; a file with other
  /// hard links is replaced (deferred WriteAtomic) rather than changed under their names too.
  static bool WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           std::string* error = nullptr);
  /// Creates a directory and its parents; true when it exists afterwards.
  static bool CreateDirectories(const std::string& path);
  /// Removes a file; true when it is gone.
  static bool Remove(const std::string& path);
  /// Called after every replaced or removed file, e.g. to flush a browser's file system to its
  /// backing store; none by default.
  static void SetChangedHook(void (*hook)());
  /// Deletes temporary files that writers killed mid-write left in `dir` (those of processes that no
  /// longer run); returns how many went.
  static int RemoveStaleTemporaries(const std::string& dir);
  /// How many copies of damaged versions of one file are kept.
  static constexpr int kDamagedCopies = 5;
  /// Keeps the bytes of a damaged file beside it as "<name>.damaged-<UTC time>", never over an
  /// earlier copy, then removes the oldest copies beyond kDamagedCopies; bytes the newest copy
  /// holds already are not copied again. The copy's file name, or nullopt with the reason in
  /// `error`.
  static std::optional<std::string> KeepDamagedCopy(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                                    std::string* error);
  /// A 64-bit FNV-1a checksum: any one changed byte changes it.
  static std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes);
  /// Joins a directory and a file name.
  static std::string Join(const std::string& dir, std::string_view name);
};

/// A file written in order, piece by piece (recordings), whose first bytes may be rewritten in place
/// (a header that learns its sizes at the end). Created or truncated when opened; closed with the object.
class OutputFile {
 public:
  /// Opens `path` for writing; nullptr with the reason in `error` when it cannot be created.
  static std::unique_ptr<OutputFile> Open(const std::string& path, std::string* error);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Appends `size` bytes; false once any write failed.
  bool Append(const void* data, std::size_t size);
  /// Rewrites `size` bytes at `offset` (inside what was appended); false on failure.
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);

 private:
  explicit OutputFile(int fd) : fd_(fd) {}
  int fd_;
  bool failed_ = false;
};

/// An exclusive hold on a data directory for the life of the object, so that two programs never
/// interleave their read-modify-write saves on the same files.
class DirectoryLock {
 public:
  /// Outcome of an attempt.
  enum class Outcome : std::uint8_t { Held, Busy, Unavailable };
  /// Tries to take the lock of `dir` without waiting. Busy: another process holds it. Unavailable:
  /// no lock file can be made (a read-only directory); `error` says why.
  static Outcome Acquire(const std::string& dir, std::unique_ptr<DirectoryLock>& out, std::string* error);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  int fd_;
};

/// Resolves the persistent data directory: `override` when given, else $STARVANE_DATA_DIR, else
/// $XDG_DATA_HOME/starvane, else ~/.local/share/starvane.
std::string ResolveDataDir(const std::string& override = {});

}  // namespace starvane
