/*
 * Runs the platform services against the real file system, environment and hooks: which addresses
 * may be opened, where data is kept, and how files are written, read, locked and checksummed. The
 * file tests work in temporary directories named after the process id, so parallel runs stay
 * apart, and remove them at the end. The URL opener, the changed hook and the environment
 * variables belong to the whole process, so a test that sets one has to put it back before it
 * ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/Application.h"
#include "platform/services/Checksums.h"
#include "platform/services/Files.h"

using namespace starvane;

namespace {

TEST(ApplicationTest, OnlyWebAndStoreAddressesReachTheOpener) {
  std::vector<std::string> opened;
  Application::SetUrlOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_TRUE(Application::OpenURL("https://example.org/privacy"));
  EXPECT_TRUE(Application::OpenURL("market://details?id=starvane"));
  // Refused before the opener runs: an empty string, a command-line option, other schemes, and web
  // addresses holding a space or a line break.
  for (const char* bad : {"", "--help", "file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://x\n;rm"})
    EXPECT_FALSE(Application::OpenURL(bad)) << bad;
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy", "market://details?id=starvane"}));
  // The opener holds a reference to the local vector, so it has to go before the vector does.
  Application::SetUrlOpener(nullptr);
}

TEST(FilesTest, DataDirectoryResolutionOrder) {
  const char* keep[] = {"STARVANE_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  std::vector<std::string> saved;
  // An unset variable is saved as an empty string, which the loop at the end takes as the sign to
  // unset it again.
  for (const char* k : keep) saved.push_back(std::getenv(k) ? std::getenv(k) : "");
  ::setenv("STARVANE_DATA_DIR", "/d", 1);
  ::setenv("XDG_DATA_HOME", "/x", 1);
  ::setenv("HOME", "/h", 1);
  // Each step takes away the current winner to show the next in line: the argument, then
  // STARVANE_DATA_DIR, XDG_DATA_HOME and HOME.
  EXPECT_EQ(ResolveDataDir("/flag"), "/flag");
  EXPECT_EQ(ResolveDataDir(), "/d");
  ::unsetenv("STARVANE_DATA_DIR");
  // The first two are used as they stand; from here on a subdirectory is appended to the
  // variable's value.
  EXPECT_EQ(ResolveDataDir(), "/x/starvane");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ResolveDataDir(), "/h/.local/share/starvane");
  for (std::size_t i = 0; i < 3; ++i) {
    if (saved[i].empty())
      ::unsetenv(keep[i]);
    else
      ::setenv(keep[i], saved[i].c_str(), 1);
  }
}

TEST(FilesTest, AtomicWriteReplacesWholeFilesAndLeavesNoTemporaries) {
  const auto dir = std::filesystem::temp_directory_path() / ("starvane-files-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(Files::CreateDirectories(dir.string()));
  const std::string path = (dir / "sv-test.dat").string();
  // The second content is shorter, so any tail left from the first 1000 bytes would show in the
  // comparison.
  const std::vector<std::uint8_t> a(1000, 0xAA), b(10, 0xBB);
  ASSERT_TRUE(Files::WriteAtomic(path, a));
  ASSERT_TRUE(Files::WriteAtomic(path, b));
  EXPECT_EQ(*Files::Read(path), b);
  // One entry means that neither write left a second file beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::string error;
  // The parent directory is not created on demand: the write fails and fills in the error text.
  EXPECT_FALSE(Files::WriteAtomic((dir / "missing" / "x.dat").string(), a, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Files::Read((dir / "nope").string()));

  // A temporary left by a writer that no longer runs is cleaned up; one of a live process is kept.
  const std::string dead = path + ".tmp-999999999", live = path + ".tmp-" + std::to_string(::getppid());
  // The number after ".tmp-" is taken as the writer's process id. 999999999 is above what Linux
  // hands out, while the parent process is still running.
  for (const std::string& f : {dead, live}) ASSERT_TRUE(Files::WriteAtomic(f, a));
  EXPECT_EQ(Files::RemoveStaleTemporaries(dir.string()), 1);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove_all(dir);
}

// The browser build flushes its file system from this hook: every replaced or removed file must
// reach it, and nothing that changed no file.
int g_changes = 0;
TEST(FilesTest, TheChangedHookSeesEveryReplacedOrRemovedFileAndNothingElse) {
  const auto dir = std::filesystem::temp_directory_path() / ("starvane-hook-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(Files::CreateDirectories(dir.string()));
  const std::string path = (dir / "sv-test.dat").string();
  g_changes = 0;
  // The counter is a global, so the lambda needs no capture. The expected values below are running
  // totals, so a new step shifts all that follow.
  Files::SetChangedHook([] { ++g_changes; });
  const std::vector<std::uint8_t> a(10, 1);
  EXPECT_TRUE(Files::WriteAtomic(path, a));
  EXPECT_TRUE(Files::WriteAtomic(path, a));
  EXPECT_EQ(g_changes, 2);
  // The last good copies: deferred and in-place writes change files too.
  EXPECT_TRUE(Files::WriteAtomic(path + ".bak", a, nullptr, Files::Sync::Deferred));
  EXPECT_TRUE(Files::WriteInPlace(path + ".bak", std::vector<std::uint8_t>(3, 2)));
  EXPECT_EQ(g_changes, 4);
  EXPECT_EQ(std::filesystem::file_size(path + ".bak"), 3u) << "an in-place write leaves no old tail";
  // A failed write must not reach the hook; the total of 5 further down would be 6 if it did.
  EXPECT_FALSE(Files::WriteInPlace((dir / "missing" / "x.dat").string(), a));
  // A hard link elsewhere (a backup tool's snapshot) keeps its bytes.
  std::filesystem::create_hard_link(path + ".bak", (dir / "snapshot").string());
  // Both names share one 3-byte file until this write. Afterwards the snapshot still has 3 bytes
  // and the .bak 5, so the write must have parted them instead of writing through the link.
  EXPECT_TRUE(Files::WriteInPlace(path + ".bak", std::vector<std::uint8_t>(5, 7)));
  EXPECT_EQ(std::filesystem::file_size(dir / "snapshot"), 3u);
  EXPECT_EQ(std::filesystem::file_size(path + ".bak"), 5u);
  EXPECT_EQ(g_changes, 5);
  EXPECT_TRUE(Files::Remove(path + ".bak"));
  EXPECT_EQ(g_changes, 6);
  EXPECT_FALSE(Files::WriteAtomic((dir / "missing" / "x.dat").string(), a));
  EXPECT_TRUE(Files::Remove(path));
  EXPECT_EQ(g_changes, 7);
  EXPECT_TRUE(Files::Remove(path));  // already gone: nothing changed
  EXPECT_EQ(g_changes, 7);
  Files::SetChangedHook(nullptr);
  std::filesystem::remove_all(dir);
}

TEST(FilesTest, ReadsRefuseWhatIsNotASmallRegularFileWithoutWaiting) {
  const auto dir = std::filesystem::temp_directory_path() / ("starvane-read-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(Files::CreateDirectories(dir.string()));
  const std::string pipe = (dir / "pipe").string(), big = (dir / "big").string(), small = (dir / "small").string();
  // A plain blocking open of a pipe that has no writer would wait forever, so a wrong read shows
  // up as a hanging test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_TRUE(Files::WriteAtomic(small, std::vector<std::uint8_t>(100, 1)));
  ASSERT_TRUE(Files::WriteAtomic(big, std::vector<std::uint8_t>(100, 1)));
  // Growing the file by one byte past the limit needs no buffer of that size in the test.
  std::filesystem::resize_file(big, Files::kReadLimit + 1);
  struct Case {
    std::string path;
    Files::ReadProblem problem;
  };
  for (const Case& c : {Case{pipe, Files::ReadProblem::NotRegular}, Case{"/dev/zero", Files::ReadProblem::NotRegular},
                        Case{dir.string(), Files::ReadProblem::NotRegular}, Case{big, Files::ReadProblem::TooLarge},
                        Case{(dir / "none").string(), Files::ReadProblem::Missing}}) {
    Files::ReadError error;
    EXPECT_FALSE(Files::Read(c.path, &error)) << c.path;
    EXPECT_EQ(error.problem, c.problem) << c.path << ": " << error.message;
  }
  // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused with 99.
  EXPECT_TRUE(Files::Read(small, nullptr, 100));
  Files::ReadError error;
  EXPECT_FALSE(Files::Read(small, &error, 99));
  EXPECT_EQ(error.problem, Files::ReadProblem::TooLarge);
  std::filesystem::remove_all(dir);
}

TEST(FilesTest, ADirectoryLockIsHeldOncePerDirectory) {
  const auto dir = std::filesystem::temp_directory_path() / ("starvane-lock-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "other");
  std::unique_ptr<DirectoryLock> first, second, other;
  std::string error;
  ASSERT_EQ(DirectoryLock::Acquire(dir.string(), first, &error), DirectoryLock::Outcome::Held) << error;
  // flock locks belong to the open file, so a second open in the same process is refused as well.
  EXPECT_EQ(DirectoryLock::Acquire(dir.string(), second, &error), DirectoryLock::Outcome::Busy);
  EXPECT_EQ(DirectoryLock::Acquire((dir / "other").string(), other, &error), DirectoryLock::Outcome::Held);
  // Destroying the object gives the lock up, so the next attempt on the same directory succeeds.
  first.reset();
  EXPECT_EQ(DirectoryLock::Acquire(dir.string(), second, &error), DirectoryLock::Outcome::Held);
  // A directory that cannot be locked at all is told apart from one that somebody else holds.
  EXPECT_EQ(DirectoryLock::Acquire((dir / "missing").string(), first, &error), DirectoryLock::Outcome::Unavailable);
  std::filesystem::remove_all(dir);
}

}  // namespace

// The checksum file is trusted only whole: a torn or changed one says nothing, rather than
// condemning a good file.
TEST(ChecksumsTest, OnlyAWholeChecksumFileIsTaken) {
  const std::vector<std::uint64_t> versions{Files::Checksum({1, 2, 3}), Files::Checksum({})};
  const std::string text = Checksums::Format(versions);
  std::vector<std::uint64_t> read;
  ASSERT_TRUE(Checksums::Parse(text, read));
  EXPECT_EQ(read, versions);
  // Tries each shorter prefix, from the empty string to the text without its last character.
  for (std::size_t cut = 0; cut < text.size(); ++cut) EXPECT_FALSE(Checksums::Parse(text.substr(0, cut), read)) << cut;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string changed = text;
    // Flipping the lowest bit turns a digit such as '4' into '5', which still looks well formed,
    // so checking the syntax alone would not catch it.
    changed[i] ^= 0x01;
    EXPECT_FALSE(Checksums::Parse(changed, read)) << i;
  }
  EXPECT_NE(Files::Checksum({1, 2, 3}), Files::Checksum({1, 2, 2}));
}
