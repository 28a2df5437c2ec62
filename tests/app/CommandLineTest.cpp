#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

// Runs the real executable, capturing both streams.
CliRun Starvane(const std::string& args) {
  // ctest runs tests in parallel processes: one directory per process.
  const auto dir = std::filesystem::temp_directory_path() / ("starvane-cli-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string outFile = (dir / "out.txt").string(), errFile = (dir / "err.txt").string();
  const std::string cmd = std::string(STARVANE_BINARY) + " --data-dir " + (dir / "data").string() + " " + args + " >" +
                          outFile + " 2>" + errFile;
  const int status = std::system(cmd.c_str());
  auto slurp = [](const std::string& f) {
    std::string s;
    if (FILE* fp = std::fopen(f.c_str(), "r")) {
      std::array<char, 4096> buf{};
      std::size_t n;
      while ((n = std::fread(buf.data(), 1, buf.size(), fp)) > 0) s.append(buf.data(), n);
      std::fclose(fp);
    }
    return s;
  };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(outFile), slurp(errFile)};
}

TEST(CommandLineTest, HeadlessRunOfSixHundredFramesExitsCleanly) {
  const CliRun r = Starvane("--headless --frames 600 --seed 3 --report json");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"frames\": 600"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"game_seconds\": 10.000"), std::string::npos) << r.out;
}

TEST(CommandLineTest, BadFlagsPrintOneLineAndExitTwo) {
  for (const char* args : {"--no-such-flag", "--frames banana", "--size 12by3", "--mode sideways"}) {
    const CliRun r = Starvane(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
}

TEST(CommandLineTest, HelpAndVersion) {
  const CliRun help = Starvane("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  const CliRun version = Starvane("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("starvane ", 0), 0u) << version.out;
}

}  // namespace
