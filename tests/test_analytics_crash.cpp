/*
 * Checks the analytics log and the crash reporter against real files in a temporary folder that
 * each test creates and removes. The analytics tests log events, then compare the in-memory list
 * and the exact bytes on disk. The crash tests must die to prove anything, so RunChild forks,
 * sends the child's stderr to a file and hands back the wait status. The parent then examines that
 * status, the captured stderr and the files that Reports finds.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/analytics.h"
#include "platform/crash.h"
#include "platform/device.h"

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/lr-ac-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

using AnalyticsTest = TempDir;

TEST_F(AnalyticsTest, AppendsOneLinePerEventWithParamsInOrder) {
  // Neither level of this path exists yet, so the log can only appear if the folders are created
  // for it.
  const std::string data = dir_ + "/nested/data";
  {
    lr::Analytics a(data);
    a.Log("GameStart");
    double t = 1.5;
    a.SetClock([&] { return t; });
    // -9007199254740993 is -(2^53 + 1), which a double cannot hold; it survives only if integers
    // are written as integers. The names run against alphabetical order, so sorted parameters
    // would fail too.
    a.Log("Clear \"A\"", {{"zeta", 3}, {"alpha", -9007199254740993LL}});
    auto events = a.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].time, 0);
    EXPECT_EQ(events[1].time, 1.5);
    EXPECT_EQ(events[1].params[0].first, "zeta");
    // The first Take emptied the list.
    EXPECT_TRUE(a.Take().empty());
  }
  {
    lr::Analytics again(data);  // a later run appends
    again.Log("Hint", {{"no", 2}});
  }
  EXPECT_EQ(lr::Device::ReadFile(data + "/analytics.jsonl"),
            "{\"time\":0,\"name\":\"GameStart\",\"params\":{}}\n"
            "{\"time\":1.5,\"name\":\"Clear \\\"A\\\"\",\"params\":{\"zeta\":3,\"alpha\":-9007199254740993}}\n"
            "{\"time\":0,\"name\":\"Hint\",\"params\":{\"no\":2}}\n");
}

TEST_F(AnalyticsTest, WriteFailureWarnsOnceAndKeepsEvents) {
  std::ofstream(dir_ + "/file") << "x";
  lr::Analytics a(dir_ + "/file");  // the data folder is a regular file
  testing::internal::CaptureStderr();
  a.Log("A");
  a.Log("B");
  const std::string err = testing::internal::GetCapturedStderr();
  // Two failed writes but one newline: the second failure has to stay silent, while both events
  // remain available to Take.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(a.Take().size(), 2u);
}

using CrashTest = TempDir;

// Runs body in a child with stderr sent to a file; returns the wait status.
template <class F>
int RunChild(const std::string& stderrPath, F body) {
  const pid_t pid = fork();
  if (pid == 0) {
    // O_TRUNC leaves only the latest child's output in the file, which lets a test reuse one log
    // path across several runs.
    const int fd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    body();
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed twice. A body that dies by a signal never gets here.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Matches names like crash-1.txt. The iteration order is unspecified and a missing folder throws,
// so callers check for exactly one report before using the first.
std::vector<std::string> Reports(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("crash-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".txt")
      out.push_back(e.path().string());
  }
  return out;
}

TEST_F(CrashTest, CrashWritesReportAndNextStartsMentionItOnce) {
  const std::string data = dir_ + "/data";
  const std::string log = dir_ + "/stderr.txt";
  int status = RunChild(log, [&] {
    // Exit code 3 separates a failed install from a crash: the child then counts as exited, and
    // the WIFSIGNALED check below stops the test.
    if (!lr::InstallCrashReporter(data)) _exit(3);
    std::raise(SIGSEGV);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  // The child must still die of the original signal after the report is written, so whoever waits
  // for it sees the real cause.
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  auto reports = Reports(data + "/crash");
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = lr::Device::ReadFile(reports[0]).value_or("");
  EXPECT_NE(report.find("signal: SIGSEGV"), std::string::npos) << report;
  EXPECT_NE(report.find("backtrace:"), std::string::npos);
  EXPECT_NE(lr::Device::ReadFile(log).value_or("").find("fatal: SIGSEGV"), std::string::npos);

  status = RunChild(log, [&] { lr::InstallCrashReporter(data); });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(lr::Device::ReadFile(log), "note: the previous run crashed; report: " + reports[0] + "\n");

  RunChild(log, [&] { lr::InstallCrashReporter(data); });
  // The file must exist and be empty: the second start used up the note, so the third prints
  // nothing.
  EXPECT_EQ(lr::Device::ReadFile(log), "");
  EXPECT_TRUE(fs::exists(reports[0]));  // the report itself stays where the note said
}

TEST_F(CrashTest, AbortAndFpeAreReportedByName) {
  struct Case {
    int sig;
    const char* name;
  } cases[] = {{SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"}, {SIGBUS, "SIGBUS"}};
  for (const auto& c : cases) {
    // A folder per signal keeps the count at one report for each case.
    const std::string data = dir_ + "/" + c.name;
    const int status = RunChild(dir_ + "/err", [&] {
      lr::InstallCrashReporter(data);
      if (c.sig == SIGABRT) std::abort();
      std::raise(c.sig);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << c.name;
    auto reports = Reports(data + "/crash");
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_NE(lr::Device::ReadFile(reports[0]).value_or("").find(std::string("signal: ") + c.name), std::string::npos);
  }
}

TEST_F(CrashTest, UnusableFolderFailsWithOneErrorLine) {
  std::ofstream(dir_ + "/file") << "x";
  const std::string log = dir_ + "/err";
  // The body exits by itself, turning the install result into 0 or 7 before RunChild's own
  // _exit(0) is reached.
  const int status = RunChild(log, [&] { _exit(lr::InstallCrashReporter(dir_ + "/file") ? 0 : 7); });
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  const std::string err = lr::Device::ReadFile(log).value_or("");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("error: ", 0), 0u) << err;
}

}  // namespace
