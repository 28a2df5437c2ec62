/*
 * Reads, replaces and removes whole files through POSIX calls, writes streamed output files, locks
 * a directory and picks the data directory. Failures come back as return values, with an optional
 * text made from errno. WriteAtomic carries the other safe paths: KeepDamagedCopy stores its
 * copies with it, and WriteInPlace hands hard-linked files over to it. Its temporary names end in
 * a mark and a process number, which RemoveStaleTemporaries parses to tell leftovers from files
 * still being written. WriteAtomic, WriteInPlace and Remove report their changes to one
 * process-wide hook.
 */
#include "platform/services/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace starvane {
namespace {
// WriteAtomic puts this between the target's name and the process number; RemoveStaleTemporaries
// and KeepDamagedCopy search names for it, so a change here affects all three.
constexpr const char* kTempMark = ".tmp-";

void (*g_changed)() = nullptr;

void Changed() {
  if (g_changed) g_changed();
}

// Reads errno as it stands now; a close or unlink made in between may have overwritten the cause.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    // A write may take fewer bytes than asked: if it takes 60 of 100, the next turn sends the
    // remaining 40 from p + 60.
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}
}  // namespace

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    if (error) *error = Errno(("cannot create " + path).c_str());
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(fd));
}

OutputFile::~OutputFile() { ::close(fd_); }

bool OutputFile::Append(const void* data, std::size_t size) {
  // After a failure part of the piece may already be in the file, so later pieces would land at
  // unexpected offsets; failed_ therefore stays set and nothing more is written.
  if (!failed_ && !WriteAll(fd_, static_cast<const std::uint8_t*>(data), size)) failed_ = true;
  return !failed_;
}

bool OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0 && !failed_) {
    // pwrite leaves the file position alone, so the next Append continues where the last one
    // ended.
    const ssize_t w = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (w < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure too, since retrying it could loop forever.
    if (w <= 0) failed_ = true;
    if (w > 0) {
      p += w;
      size -= static_cast<std::size_t>(w);
      offset += static_cast<std::uint64_t>(w);
    }
  }
  return !failed_;
}

bool Files::Exists(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts and a dangling one does not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::Present(const std::string& path) {
  struct stat st {};
  // lstat looks at the name itself, so even a dangling link is present.
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::vector<std::uint8_t>> Files::Read(const std::string& path, ReadError* error, std::uint64_t limit) {
  auto fail = [&](ReadProblem problem, std::string message) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = ReadError{problem, std::move(message)};
    return std::nullopt;
  };
  // Non-blocking, so that opening a named pipe does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(errno == ENOENT ? ReadProblem::Missing : ReadProblem::Unreadable, Errno("open"));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    std::string why = Errno("stat");
    ::close(fd);
    return fail(ReadProblem::Unreadable, why);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ReadProblem::NotRegular, "not a regular file");
  }
  const auto tooLarge = [&](std::uint64_t size) {
    return fail(ReadProblem::TooLarge,
                std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " bytes a file may have");
  };
  // Tested before the reserve below, so an oversized file costs no memory.
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    ::close(fd);
    return tooLarge(static_cast<std::uint64_t>(st.st_size));
  }
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buf[16384];
  // Reads until end of file instead of trusting st_size, which may be out of date. A growing file
  // is stopped less than one buffer (16384 bytes) past the limit or at it.
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      std::string why = Errno("read");
      ::close(fd);
      return fail(ReadProblem::Unreadable, why);
    }
    if (r == 0) break;
    out.insert(out.end(), buf, buf + r);
    if (out.size() > limit) {  // it grew while being read
      ::close(fd);
      return tooLarge(out.size());
    }
  }
  ::close(fd);
  return out;
}

bool Files::WriteAtomic(const std::string& path, const void* data, std::size_t size, std::string* error, Sync sync) {
  const std::filesystem::path target(path);
  // A bare name such as "save" has no parent part; its directory is the current one.
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  // One temporary name per file and process: a writer killed mid-write leaves at most one behind.
  const std::string tmp = path + kTempMark + std::to_string(::getpid());
  // O_TRUNC clears what an earlier process with the same number may have left under this name.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = Errno("create temporary file");
    return false;
  }
  const bool ok =
      WriteAll(fd, static_cast<const std::uint8_t*>(data), size) && (sync == Sync::Deferred || ::fsync(fd) == 0);
  // The text is taken here because the close and unlink below may change errno.
  const std::string writeError = ok ? std::string() : Errno("write temporary file");
  // close comes first in the condition so that it runs even after a failed write. It can itself
  // report a write error, in which case the target is left untouched.
  if (::close(fd) != 0 || !ok) {
    ::unlink(tmp.c_str());
    if (error) *error = ok ? Errno("close temporary file") : writeError;
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = Errno("rename");
    ::unlink(tmp.c_str());
    return false;
  }
  if (sync == Sync::Deferred) {
    Changed();
    return true;
  }
  // A failure to open or sync the directory does not fail the call: the new file already has its
  // name, and only its survival of a power loss is less certain.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);  // makes the rename durable
    ::close(dfd);
  }
  Changed();
  return true;
}

bool Files::WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  // No O_TRUNC: the file must stay unchanged until the checks below have passed. O_NOFOLLOW makes
  // the open fail on a symbolic link, and O_NONBLOCK keeps a pipe from blocking it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) {
    if (error) *error = Errno("open");
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && st.st_nlink > 1) {
    // Another name shares these bytes (a backup tool's hard-linked snapshot, say): writing in
    // place would change that file too, so this one is replaced instead.
    ::close(fd);
    return WriteAtomic(path, bytes, error, Sync::Deferred);
  }
  std::string why = ok ? std::string() : std::string("not a regular file");
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t w = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      why = Errno("write");
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  // Cuts the old tail: 60 bytes written over a file of 100 would otherwise keep bytes 60 to 99 of
  // the old content.
  if (ok && static_cast<std::uint64_t>(st.st_size) != bytes.size() &&
      ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    why = Errno("truncate");
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = Errno("close");
    ok = false;
  }
  if (!ok && error) *error = why;
  if (ok) Changed();
  return ok;
}

std::uint64_t Files::Checksum(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // Multiplying by an odd constant is reversible modulo 2^64, so a difference made by one byte
  // cannot vanish in later steps. Empty input gives the starting value.
  for (const std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

bool Files::CreateDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories returns false for a directory that already existed, so the answer comes
  // from a fresh look instead.
  return std::filesystem::is_directory(path, ec);
}

bool Files::Remove(const std::string& path) {
  if (::unlink(path.c_str()) == 0) {
    Changed();
    return true;
  }
  // A file that was already missing counts as removed, but the hook is not called since nothing
  // changed.
  return errno == ENOENT;
}

void Files::SetChangedHook(void (*hook)()) { g_changed = hook; }

int Files::RemoveStaleTemporaries(const std::string& dir) {
  std::error_code ec;
  int removed = 0;
  // When the directory cannot be opened, ec takes the error and the loop has no turns, so the
  // result is 0.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    const std::size_t at = name.rfind(kTempMark);
    if (at == std::string::npos) continue;
    const std::string digits = name.substr(at + std::strlen(kTempMark));
    // Only names ending in the mark and one to nine digits qualify; nine digits also keep the
    // number within a 32-bit pid_t.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 sends nothing and only asks whether the process exists. EPERM means it does, under
    // another user.
    if (pid == ::getpid() || (::kill(pid, 0) == 0 || errno == EPERM)) continue;  // its writer may still run
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

std::optional<std::string> Files::KeepDamagedCopy(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                                  std::string* error) {
  const std::filesystem::path target(path);
  const std::string prefix = target.filename().string() + ".damaged-";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::vector<std::string> copies;
  std::error_code ec;
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string file = entry.path().filename().string();
    // A copy's own temporary file starts with the same prefix and must not be counted as a copy.
    if (file.compare(0, prefix.size(), prefix) == 0 && file.find(kTempMark) == std::string::npos)
      copies.push_back(file);
  }
  // Oldest first: by time, then by the number of the copy within the same second.
  const auto age = [&](const std::string& file) {
    // "<stamp>-2" gives (stamp, 2) and a plain "<stamp>" gives (stamp, 1). Comparing numbers puts
    // copy 2 before copy 10, which a comparison of names would reverse. Fewer than nine digits
    // keep stoi in range.
    const std::string rest = file.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    const std::string n = dash == std::string::npos ? "" : rest.substr(dash + 1);
    const bool numbered = !n.empty() && n.size() < 9 && n.find_first_not_of("0123456789") == std::string::npos;
    return std::make_pair(rest.substr(0, dash), numbered ? std::stoi(n) : 1);
  };
  // The same damage met at every start until a save replaces the file is kept once.
  std::sort(copies.begin(), copies.end(), [&](const std::string& a, const std::string& b) { return age(a) < age(b); });
  // A newest copy that cannot be read compares unequal, so the bytes are then stored again.
  if (!copies.empty() && Read(Join(dir.string(), copies.back())) == bytes) return copies.back();
  // Finds a free name within the same second: with "<stamp>" and "<stamp>-2" present, the next is
  // "<stamp>-3".
  int number = 1;
  for (const std::string& c : copies)
    if (const auto a = age(c); a.first == stamp) number = std::max(number, a.second + 1);
  const std::string name = prefix + stamp + (number > 1 ? "-" + std::to_string(number) : std::string());
  if (!WriteAtomic(Join(dir.string(), name), bytes, error)) return std::nullopt;
  copies.push_back(name);
  std::sort(copies.begin(), copies.end(), [&](const std::string& a, const std::string& b) { return age(a) < age(b); });
  // Runs only after the new copy is written, so a failed write costs no old copy. With six copies
  // and a limit of five, only index 0, the oldest, goes.
  for (std::size_t i = 0; i + kDamagedCopies < copies.size(); ++i) Remove(Join(dir.string(), copies[i]));
  return name;
}

std::string Files::Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out = dir;
  if (out.back() != '/') out += '/';
  out.append(name.data(), name.size());
  return out;
}

DirectoryLock::Outcome DirectoryLock::Acquire(const std::string& dir, std::unique_ptr<DirectoryLock>& out,
                                              std::string* error) {
  const std::string path = Files::Join(dir, "starvane.lock");
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // flock also works on a read-only descriptor, so an existing lock file can still be locked.
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // a read-only directory
  if (fd < 0) {
    if (error) *error = Errno("lock file");
    return Outcome::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close can change errno; only EWOULDBLOCK means that someone else holds the lock.
    const bool busy = errno == EWOULDBLOCK;
    if (error) *error = Errno("lock");
    ::close(fd);
    return busy ? Outcome::Busy : Outcome::Unavailable;
  }
  out.reset(new DirectoryLock(fd));
  return Outcome::Held;
}

// Closing the descriptor releases the lock, as the end of the process does. The lock file itself
// stays for the next Acquire.
DirectoryLock::~DirectoryLock() { ::close(fd_); }

std::string ResolveDataDir(const std::string& override) {
  if (!override.empty()) return override;
  // A variable that is set but empty is treated as unset, here and below.
  if (const char* d = std::getenv("STARVANE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/starvane";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/starvane";
  // Without any of these variables the data goes below the current working directory.
  return ".starvane";
}

}  // namespace starvane
