// Every test process saves into a scratch data directory of its own, never into the player's: a
// holder or a program started without --data-dir would otherwise write the real saves, and tests
// running side by side would read each other's files.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

struct ScratchDataDir {
  ScratchDataDir() {
    char dir[] = "/tmp/starvane-tests-XXXXXX";
    if (!::mkdtemp(dir)) return;
    path = dir;
    ::setenv("STARVANE_DATA_DIR", dir, 1);
  }
  ~ScratchDataDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

const ScratchDataDir scratch;

}  // namespace
