#include "platform/services/Log.h"

#include <cstdio>

namespace starvane {
namespace {
std::FILE* gFile = nullptr;
bool gVerbose = false;
}  // namespace

void Log::Open(const std::string& file, bool verbose) {
  Close();
  gVerbose = verbose;
  if (!file.empty()) gFile = std::fopen(file.c_str(), "w");
}

void Log::Close() {
  if (gFile) std::fclose(gFile);
  gFile = nullptr;
}

void Log::Write(std::string_view line) { Write(line, {}); }

void Log::Write(std::string_view a, std::string_view b) {
  if (gFile) {
    std::fwrite(a.data(), 1, a.size(), gFile);
    std::fwrite(b.data(), 1, b.size(), gFile);
    std::fputc('\n', gFile);
    std::fflush(gFile);
  }
  if (gVerbose) {
    std::fwrite(a.data(), 1, a.size(), stderr);
    std::fwrite(b.data(), 1, b.size(), stderr);
    std::fputc('\n', stderr);
  }
}

bool Log::Verbose() { return gVerbose; }
void Log::SetVerbose(bool v) { gVerbose = v; }

}  // namespace starvane
