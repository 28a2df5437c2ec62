/*
 * Runs the built executable through the shell and judges it from outside, by its exit code, its
 * two output streams and the files it leaves behind. Starvane() turns an argument string into a
 * finished run, and Balance() goes through it to read a save back with the program's own dump
 * command. The tests with a data directory of their own put the process id in its name and empty
 * it first, then build up state run by run, so the order of their steps matters. Two of them write
 * their own shell script, for parallel starts and for a file size limit.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>

namespace {

struct CliRun {
  // The program's exit status, or -1 when the shell did not exit normally, so a crash of the shell
  // cannot pass for a real code.
  int code;
  std::string out;
  std::string err;
};

// Runs the real executable, capturing both streams; on a data directory of the test's own unless
// `args` names one.
CliRun Starvane(const std::string& args) {
  // ctest runs tests in parallel processes: one directory per process.
  const auto dir = std::filesystem::temp_directory_path() / ("starvane-cli-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string outFile = (dir / "out.txt").string(), errFile = (dir / "err.txt").string();
  // The flag is looked for with its trailing space, so "--data-dir '' --frames 1" counts as naming
  // a directory and reaches the program as written. Calls that name none share one directory
  // within the process, and a later one finds the saves of an earlier one.
  const std::string dataDir =
      args.find("--data-dir ") == std::string::npos ? " --data-dir " + (dir / "data").string() : std::string();
  // The arguments go to the shell unquoted, which lets a caller write '' for an empty argument.
  // The redirections truncate both files, so nothing of an earlier call is read again.
  const std::string cmd = std::string(STARVANE_BINARY) + dataDir + " " + args + " >" + outFile + " 2>" + errFile;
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
  // 600 frames at the headless step of 1/60 s make exactly 10 seconds of game time, however long
  // the run really took.
  EXPECT_NE(r.out.find("\"game_seconds\": 10.000"), std::string::npos) << r.out;
}

// Several values sit just past a limit: 18446744073709551616 is 2^64, one more than 64 unsigned
// bits hold, and 4294967297 is 2^32 + 1, which would turn into a valid level 1 if it were cut to
// 32 bits. The last entries are flags that are refused in combination or for an unknown bot name.
TEST(CommandLineTest, BadFlagsPrintOneLineAndExitTwo) {
  for (const char* args : {"--no-such-flag",
                           "--frames banana",
                           "--size 12by3",
                           "--mode sideways",
                           "--frames -1",
                           "--frames 1e3",
                           "--frames 99999999999999999999",
                           "--seconds nan",
                           "--seconds inf",
                           "--seconds -0.5",
                           "--seconds ''",
                           "--seed -1",
                           "--seed 18446744073709551616",
                           "--seed ''",
                           "--size 99999999999x5",
                           "--size 0x720",
                           "--size 1280x",
                           "--size ''",
                           "--level 0",
                           "--level 4294967297",
                           "--at-frame -1",
                           "--data-dir '' --frames 1",
                           "--scene ''",
                           "--ship ''",
                           "--screenshot ''",
                           "--mode ''",
                           "--tap ''",
                           "--headless --screenshot shot.png",
                           "--autoplay --bot robot",
                           "--bot human",
                           "sim --bot robot"}) {
    const CliRun r = Starvane(args);
    EXPECT_EQ(r.code, 2) << args;
    // Counting newlines demands both that the message is a single line and that it is terminated.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
}

std::string Slurp(const std::filesystem::path& f) {
  std::string s;
  if (FILE* fp = std::fopen(f.c_str(), "r")) {
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), fp)) > 0) s.append(buf.data(), n);
    std::fclose(fp);
  }
  return s;
}

// The dark matter a file holds, as the saves tool prints it.
int Balance(const std::filesystem::path& data) {
  const CliRun r = Starvane("saves dump " + (data / "sv-resource.dat").string());
  const std::size_t at = r.out.find("\"_darkMatter\": ");
  // 15 is the length of the searched key with its quotes, colon and space, so atoi starts at the
  // number. The -1 keeps "no balance printed" apart from a balance of 0.
  return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + 15);
}

// First each seed runs alone to learn what it banks, then all seeds start at once on one
// directory. The final balance must equal the sum over the runs that exited with 0: if just seeds
// 3 and 7 got in, deposit[2] + deposit[6].
TEST(CommandLineTest, ManyProgramsOnOneDataDirectoryEitherRunOrAreRefusedAndNoDepositIsLost) {
  const auto base = std::filesystem::temp_directory_path() / ("starvane-lock-" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  constexpr int kRuns = 20;
  // What each seeded run banks, each on a directory of its own.
  std::array<int, kRuns> deposit{};
  for (int i = 0; i < kRuns; ++i) {
    const auto own = base / ("own-" + std::to_string(i));
    Starvane("--data-dir " + own.string() + " --headless --mode highway --seed " + std::to_string(i + 1) +
             " --seconds 120");
    deposit[i] = Balance(own);
    ASSERT_GE(deposit[i], 0);
  }
  // With deposits of zero throughout, the comparison at the end would hold even if saves were
  // overwritten.
  ASSERT_GT(std::accumulate(deposit.begin(), deposit.end(), 0), 0) << "the runs must bank something to lose";
  const auto shared = base / "shared";
  // Each run sits in a background subshell that stores its own exit code, since the closing wait
  // reports none of them. The script holds no single quotes, because it is passed to bash inside a
  // pair of them; that also keeps $i and $? from the outer shell.
  std::string script =
      "cd " + base.string() + " && for i in $(seq 1 " + std::to_string(kRuns) + "); do (" + STARVANE_BINARY +
      " --data-dir " + shared.string() +
      " --headless --mode highway --seed $i --seconds 120 >out-$i 2>err-$i; echo $? >code-$i) & done; wait";
  ASSERT_EQ(std::system(("bash -c '" + script + "'").c_str()), 0);
  int expected = 0, ran = 0;
  for (int i = 0; i < kRuns; ++i) {
    const std::string n = std::to_string(i + 1);
    const int code = std::atoi(Slurp(base / ("code-" + n)).c_str());
    const std::string err = Slurp(base / ("err-" + n));
    if (code == 0) {
      expected += deposit[i];
      ++ran;
      continue;
    }
    // A run that did not get the directory must say so in one line and bank nothing, so its
    // deposit stays out of the expected sum.
    EXPECT_EQ(code, 1) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("another Starvane is running on the data directory"), std::string::npos) << err;
  }
  EXPECT_GE(ran, 1);
  EXPECT_EQ(Balance(shared), expected) << ran << " of " << kRuns << " ran";
  std::filesystem::remove_all(base);
}

TEST(CommandLineTest, SavesThatCannotBeWrittenAreCountedSaidAndEndTheRunWithCodeOne) {
  const auto base = std::filesystem::temp_directory_path() / ("starvane-full-" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  const std::string data = (base / "data").string();
  // This run has room to write, so the directory already exists when the limit is set.
  ASSERT_EQ(Starvane("--data-dir " + data + " --headless --frames 5").code, 0);
  // No file may grow from here on, as on a full disk; the streams go through pipes, outside the limit.
  const std::string run = std::string(STARVANE_BINARY) + " --data-dir " + data +
                          " --headless --mode highway --seed 4 --seconds 120 --report json";
  // Exceeding the limit raises SIGXFSZ, which kills a process by default. Ignoring it is inherited
  // by the program, whose write then fails with "File too large" instead. The dollar sign is
  // escaped so that the inner bash expands it after the run, not the outer shell before it.
  const std::string cmd = "bash -c \"trap '' XFSZ; ulimit -f 0; " + run + " 2>&1; echo code=\\$?\" | cat";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
  }
  EXPECT_NE(out.find("sv-resource.dat: not saved: "), std::string::npos) << out;
  EXPECT_NE(out.find("starvane: Progress could not be saved: File too large"), std::string::npos) << out;
  // Together with the next check this means the field is there and is not zero; the first alone
  // would also pass on a missing report.
  EXPECT_EQ(out.find("\"failed_saves\": 0"), std::string::npos) << out;
  EXPECT_NE(out.find("\"failed_saves\": "), std::string::npos) << out;
  EXPECT_NE(out.find("code=1"), std::string::npos) << out;
  // With room again the next run saves.
  const CliRun again =
      Starvane("--data-dir " + data + " --headless --mode highway --seed 4 --seconds 120 --report json");
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.out.find("\"failed_saves\": 0"), std::string::npos) << again.out;
  EXPECT_GT(Balance(data), 0);
  std::filesystem::remove_all(base);
}

TEST(CommandLineTest, ThePreviousRunsLogIsKept) {
  const auto data = std::filesystem::temp_directory_path() / ("starvane-logs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  Starvane("--data-dir " + data.string() + " --headless --frames 1");
  // Appended between the two runs, the mark tells the first log from the second: it must move to
  // starvane.log.1 and be gone from the new starvane.log.
  std::ofstream(data / "starvane.log", std::ios::app) << "mark of the first run\n";
  Starvane("--data-dir " + data.string() + " --headless --frames 1");
  EXPECT_NE(Slurp(data / "starvane.log.1").find("mark of the first run"), std::string::npos);
  EXPECT_EQ(Slurp(data / "starvane.log").find("mark of the first run"), std::string::npos);
  std::filesystem::remove_all(data);
}

TEST(CommandLineTest, HelpAndVersion) {
  const CliRun help = Starvane("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  const CliRun version = Starvane("--version");
  EXPECT_EQ(version.code, 0);
  // rfind with position 0 tries the start of the text alone, so this is a "starts with" test.
  EXPECT_EQ(version.out.rfind("starvane ", 0), 0u) << version.out;
}

}  // namespace
