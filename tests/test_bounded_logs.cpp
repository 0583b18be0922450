// The local files the game keeps for itself stay bounded: the analytics log rotates
// at a fixed size keeping one previous file, and only the newest crash reports stay.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/analytics.h"
#include "platform/crash.h"
#include "platform/device.h"

namespace fs = std::filesystem;

namespace {

class BoundedLogs : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lr-bounded-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST_F(BoundedLogs, AnalyticsLogRotatesKeepingOnePreviousFile) {
  const std::string log = dir_ + "/analytics.jsonl";
  const std::string line = "{\"time\":0,\"name\":\"Step\",\"params\":{\"no\":7}}\n";  // 44 bytes
  {
    lr::Analytics a(dir_, 10 * line.size());
    for (int i = 0; i < 10; ++i) a.Log("Step", {{"no", 7}});
    EXPECT_EQ(fs::file_size(log), 10 * line.size());  // full, not yet rotated
    EXPECT_FALSE(fs::exists(log + ".1"));
    a.Log("Step", {{"no", 7}});
    EXPECT_EQ(fs::file_size(log), line.size());
    EXPECT_EQ(fs::file_size(log + ".1"), 10 * line.size());
    for (int i = 0; i < 35; ++i) a.Log("Step", {{"no", 7}});
  }
  // 46 events: the last 6 in the log, the 10 before them in the previous file, the rest gone.
  EXPECT_EQ(fs::file_size(log), 6 * line.size());
  EXPECT_EQ(fs::file_size(log + ".1"), 10 * line.size());
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_)) files += e.path().filename().string().rfind("analytics", 0) == 0;
  EXPECT_EQ(files, 2);
  // The default bound is a megabyte.
  EXPECT_EQ(lr::Analytics::kMaxLogBytes, size_t(1) << 20);
}

// A log cut off mid-line (a crash or a full disk mid-write) does not swallow the next
// event: it starts a line of its own, and the lines before it stay as they were.
TEST_F(BoundedLogs, AnEventAfterACutOffLineStartsALineOfItsOwn) {
  const std::string log = dir_ + "/analytics.jsonl";
  std::ofstream(log) << "{\"time\":0,\"name\":\"Whole\",\"params\":{}}\n{\"time\":1,\"na";
  {
    lr::Analytics a(dir_);
    a.Log("Step", {{"no", 7}});
    a.Log("Step", {{"no", 8}});
  }
  EXPECT_EQ(lr::Device::ReadFile(log), "{\"time\":0,\"name\":\"Whole\",\"params\":{}}\n{\"time\":1,\"na\n"
                                       "{\"time\":0,\"name\":\"Step\",\"params\":{\"no\":7}}\n"
                                       "{\"time\":0,\"name\":\"Step\",\"params\":{\"no\":8}}\n");
}

// A FIFO or a device where the log belongs used to stop the game at its first event
// (waiting for a reader) or fill the device: one warning, and the game goes on.
TEST_F(BoundedLogs, ALogThatIsNoRegularFileIsWarnedOfOnceAndNeverWaitedOn) {
  const std::string log = dir_ + "/analytics.jsonl";
  struct Case {
    const char* name;
    std::function<int()> make;
  } cases[] = {
      {"a FIFO", [&] { return ::mkfifo(log.c_str(), 0644); }},
      {"a link to /dev/null", [&] { return ::symlink("/dev/null", log.c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(log);
    ASSERT_EQ(c.make(), 0);
    testing::internal::CaptureStderr();
    {
      lr::Analytics a(dir_, 100);
      for (int i = 0; i < 5; ++i) a.Log("Step", {{"no", i}});  // past the bound: no rotation of a FIFO
      EXPECT_EQ(a.Take().size(), 5u);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "warning: cannot write analytics to " + log + " (not a regular file); events are not recorded\n");
    EXPECT_FALSE(fs::exists(log + ".1"));
  }
}

TEST_F(BoundedLogs, OnlyTheNewestFiveCrashReportsStay) {
  const std::string crash = dir_ + "/crash";
  fs::create_directories(crash);
  // Written at seconds 9, 10, 10 (twice more within it), 11, 100 and 1000: the two oldest
  // go. "crash-10-2" is newer than "crash-10" though it sorts before it by name.
  const char* names[] = {"crash-9.txt",  "crash-10.txt",  "crash-10-1.txt", "crash-10-2.txt",
                         "crash-11.txt", "crash-100.txt", "crash-1000.txt"};
  for (const char* n : names) std::ofstream(crash + "/" + n) << "signal: SIGSEGV\n";
  std::ofstream(crash + "/notes.txt") << "not a report";
  std::ofstream(crash + "/reported") << "crash-9.txt\ncrash-gone.txt\n";

  const pid_t pid = fork();  // the reporter's handlers stay out of the test process
  if (pid == 0) {
    std::freopen("/dev/null", "w", stderr);
    _exit(lr::InstallCrashReporter(dir_) ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(crash)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"crash-10-1.txt", "crash-10-2.txt", "crash-100.txt", "crash-1000.txt",
                                            "crash-11.txt", "notes.txt", "reported"}));
  // The list of reports already mentioned names only those still there.
  EXPECT_EQ(lr::Device::ReadFile(crash + "/reported"),
            "crash-10-1.txt\ncrash-10-2.txt\ncrash-100.txt\ncrash-1000.txt\ncrash-11.txt\n");
}

}  // namespace
