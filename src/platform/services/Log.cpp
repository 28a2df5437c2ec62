#include "platform/services/Log.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace starvane {
namespace {
std::FILE* gFile = nullptr;
bool gVerbose = false;
bool gFileWanted = false;  // a log file was asked for, so its absence is worth telling
std::string gPath;         // the log file, while it is open

void Put(std::FILE* f, std::string_view a, std::string_view b) {
  // fwrite must not see the null pointer of an empty view.
  if (!a.empty()) std::fwrite(a.data(), 1, a.size(), f);
  if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
  std::fputc('\n', f);
}

bool gFailing = false;  // the last write to the file failed

bool PutFile(std::string_view a, std::string_view b) {
  if (!gFile) return false;
  Put(gFile, a, b);
  if (std::fflush(gFile) == 0 && !std::ferror(gFile)) {
    gFailing = false;
    return true;
  }
  // A full disk, say: tell once, and keep trying, as room may come back.
  if (!gFailing)
    std::fprintf(stderr, "starvane: the log cannot be written (%s); problems go to standard error\n",
                 std::strerror(errno));
  gFailing = true;
  std::clearerr(gFile);
  return false;
}
}  // namespace

bool Log::Open(const std::string& file, bool verbose) {
  Close();
  gVerbose = verbose;
  gFileWanted = !file.empty();
  gFailing = false;
  if (file.empty()) return true;
  // The previous run's log may hold the only report of a damaged file.
  const std::string previous = file + ".1";
  if (std::rename(file.c_str(), previous.c_str()) != 0 && errno != ENOENT)
    std::fprintf(stderr, "starvane: cannot keep the previous log as %s: %s\n", previous.c_str(), std::strerror(errno));
  gFile = std::fopen(file.c_str(), "w");
  if (gFile) gPath = file;
  if (!gFile)
    std::fprintf(stderr, "starvane: cannot write the log %s: %s; problems go to standard error\n", file.c_str(),
                 std::strerror(errno));
  return gFile != nullptr;
}

void Log::ReopenIfGone() {
  struct stat st {};
  if (!gFile || ::stat(gPath.c_str(), &st) == 0) return;
  std::fclose(gFile);
  gFile = std::fopen(gPath.c_str(), "a");
}

void Log::Close() {
  if (gFile) std::fclose(gFile);
  gFile = nullptr;
  gFileWanted = false;
  gPath.clear();
}

void Log::Write(std::string_view line) { Write(line, {}); }

void Log::Write(std::string_view a, std::string_view b) {
  PutFile(a, b);
  if (gVerbose) Put(stderr, a, b);
}

void Log::Problem(std::string_view a, std::string_view b) {
  const bool written = PutFile(a, b);
  if (gVerbose || (!written && gFileWanted)) Put(stderr, a, b);
}

bool Log::Verbose() { return gVerbose; }
void Log::SetVerbose(bool v) { gVerbose = v; }

}  // namespace starvane
