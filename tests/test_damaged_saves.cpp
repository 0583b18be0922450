// Damaged save files, one of each kind: what the game must do with each. A file that
// cannot be parsed is set aside as gameSaveData.json.bad-<time> with one line on stderr
// naming the file and the fault, and the game goes on with a fresh record that is saved at
// once. A member of the wrong type or out of range costs only that member. A file that
// cannot be read (permission, too many open files) is left as it is and never written over.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/device.h"
#include "platform/json_record.h"
#include "state/GameData.h"
#include "state/SaveLoadSystem.h"

namespace fs = std::filesystem;

namespace {

std::string Nest(int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); }

class DamagedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lr-damaged-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    data_ = dir_ + "/data";
    fs::create_directories(data_);
    old_ = lr::Device::Facts().dataDir;
    lr::Device::Facts().dataDir = data_;
    SaveLoadSystem::ResetInstance();
  }
  void TearDown() override {
    lr::Device::Facts().dataDir = old_;
    SaveLoadSystem::ResetInstance();
    fs::remove_all(dir_);
  }

 public:
  std::string Path() const { return data_ + "/gameSaveData.json"; }
  void Put(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }

 protected:
  std::vector<fs::path> Named(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(data_))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
  }
  std::string dir_, data_, old_;
};

// Runs load and reports whether it had to be woken: a reader that waits on a FIFO
// is released after a few seconds by opening the FIFO's other end, so that a test
// of a waiting reader fails instead of hanging.
bool LoadWithWatchdog(const std::string& fifo, const std::function<void()>& load) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false, woken = false;
  std::thread dog([&] {
    std::unique_lock<std::mutex> lock(m);
    if (cv.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
    woken = true;
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  load();
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_all();
  dog.join();
  return woken;
}

// The table. `put` makes the damaged save; `said` is in the one stderr line; `same`
// says whether the set-aside file still holds the bytes put (true for every regular
// file: nothing of the player's is deleted).
struct Kind {
  const char* name;
  std::function<void(const DamagedSave&, const std::string& path)> put;
  const char* said;
  bool same;
  std::string text;  // for regular files
};

std::vector<Kind> Kinds() {
  auto text = [](const char* name, std::string t, const char* said) {
    return Kind{name, [t](const DamagedSave& f, const std::string&) { f.Put(t); }, said, true, t};
  };
  std::vector<Kind> k = {
      text("cut off mid-write", "\xEF\xBB\xBF{\"getItems\":\"Book;\",\"isGetBook\":tr", "parse error at byte"),
      text("empty", "", "parse error at byte 0"),
      text("only the byte-order mark", "\xEF\xBB\xBF", "parse error"),
      text("not an object", "[1,2,3]", "expected an object"),
      text("a number too large for a double", "{\"OmakeCnt\":1e999}", "number overflow parsing '1e999'"),
      text("a negative number too large", "{\"getItems\":\"\",\"VolumeBGM\":-1e999}", "number overflow"),
      text("nested 100,000 levels", "{\"x\":" + Nest(100000) + "}", "nested deeper than 100 levels"),
      text("invalid UTF-8 in a text", "{\"MemoStr\":\"\xC3\x28\"}", "parse error"),
      text("binary garbage", std::string("\0\x01\xFF{\x7F", 5), "parse error at byte 0"),
      text("a second value after the record", "{\"OmakeCnt\":1} {\"OmakeCnt\":2}", "parse error"),
      {"larger than a save may hold",
       [](const DamagedSave& f, const std::string&) {
         std::ofstream(f.Path(), std::ios::binary) << "{\"MemoStr\":\"" << std::string(17 << 20, 'x') << "\"}";
       },
       "larger than 16777216 bytes", false, ""},
      {"a FIFO", [](const DamagedSave&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "a FIFO, not a regular file", false, ""},
      {"a link to /dev/zero",
       [](const DamagedSave&, const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
       "a device, not a regular file", false, ""},
      {"a folder", [](const DamagedSave&, const std::string& p) { fs::create_directories(p + "/inside"); },
       "a folder, not a regular file", false, ""},
      {"a link to nowhere",
       [](const DamagedSave&, const std::string& p) { ASSERT_EQ(::symlink("/nonexistent/save", p.c_str()), 0); },
       "No such file", false, ""},
  };
  return k;
}

TEST_F(DamagedSave, EveryKindIsSetAsideNamedAndReplacedByAFreshRecord) {
  GameData fresh;
  const std::string freshFile = "\xEF\xBB\xBF" + lr::json::Write(fresh) + "\n";
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    fs::remove_all(data_);
    fs::create_directories(data_);
    SaveLoadSystem::ResetInstance();
    kind.put(*this, Path());
    if (HasFatalFailure()) return;
    SaveLoadSystem::Instance().gameData.MemoStr = "in memory before";

    testing::internal::CaptureStderr();
    bool loaded = true;
    const bool hung = LoadWithWatchdog(Path(), [&] { loaded = SaveLoadSystem::Instance().CheckFileExist(); });
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(hung) << "the load waited on the file";
    EXPECT_FALSE(loaded);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(Path()), std::string::npos) << err;
    EXPECT_NE(err.find(kind.said), std::string::npos) << err;
    EXPECT_NE(err.find("starting a new record"), std::string::npos) << err;
    EXPECT_EQ(SaveLoadSystem::Instance().gameData, fresh);

    // Set aside whole, and a regular file with the fresh record in its place.
    const auto bad = Named("gameSaveData.json.bad-");
    ASSERT_EQ(bad.size(), 1u);
    if (kind.same) EXPECT_EQ(lr::Device::ReadFile(bad[0].string()), kind.text);
    if (fs::is_regular_file(bad[0]) && !kind.same) EXPECT_GT(fs::file_size(bad[0]), size_t(16) << 20);
    struct stat st;
    ASSERT_EQ(::lstat(Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(lr::Device::ReadFile(Path()), freshFile);

    // The next launch finds a good file and says nothing.
    SaveLoadSystem::ResetInstance();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SaveLoadSystem::Instance().CheckFileExist());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

TEST_F(DamagedSave, ASaveTooLargeToReadBackIsRefusedAndTheGoodFileKept) {
  auto& s = SaveLoadSystem::Instance();
  s.gameData.MemoStr = "short";
  ASSERT_TRUE(s.Save());
  const auto good = lr::Device::ReadFile(Path());
  s.gameData.MemoStr = std::string(17 << 20, 'x');
  testing::internal::CaptureStderr();
  EXPECT_FALSE(s.Save());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("more than a save may hold"), std::string::npos) << err;
  EXPECT_EQ(lr::Device::ReadFile(Path()), good);
  EXPECT_EQ(s.gameData.MemoStr.size(), size_t(17 << 20));  // kept in memory
  s.gameData.MemoStr = "shorter again";
  ASSERT_TRUE(s.Save());
  SaveLoadSystem::ResetInstance();
  ASSERT_TRUE(SaveLoadSystem::Instance().CheckFileExist());
  EXPECT_EQ(SaveLoadSystem::Instance().gameData.MemoStr, "shorter again");
}

TEST_F(DamagedSave, LeftoverTemporaryFilesOfEndedRunsGoAtStart) {
  // A pid far above any the system hands out, ours, and one that is alive (init).
  const std::string dead = Path() + ".tmp-999999999", mine = Path() + ".tmp-" + std::to_string(::getpid());
  const std::string alive = Path() + ".tmp-1", other = Path() + ".tmp-notes", unrelated = data_ + "/keep.tmp-5";
  // Alive too (our parent), but written an hour ago: no save takes that long, so the
  // number now belongs to another process.
  const std::string reused = Path() + ".tmp-" + std::to_string(::getppid());
  for (const auto& p : {dead, mine, alive, other, unrelated, reused}) std::ofstream(p) << "{\"getItems\":\"Bo";
  fs::last_write_time(reused, fs::file_time_type::clock::now() - std::chrono::hours(1));
  ::symlink("/dev/zero", (Path() + ".tmp-999999998").c_str());
  for (bool withSave : {false, true}) {
    SCOPED_TRACE(withSave ? "a save file present" : "the first launch");
    if (withSave) {
      std::ofstream(dead) << "x";
      ASSERT_TRUE(SaveLoadSystem::Instance().Save());
    }
    SaveLoadSystem::ResetInstance();
    EXPECT_EQ(SaveLoadSystem::Instance().CheckFileExist(), withSave);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_FALSE(fs::is_symlink(Path() + ".tmp-999999998"));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_TRUE(fs::exists(alive)) << "another game still running on this folder may be mid-save";
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(unrelated));
  }
}

// Through the real game: a save holding 1e999 used to abort every launch.
class DamagedSaveGame : public DamagedSave {
 protected:
  struct Run {
    int code;
    std::string out, err;
  };
  Run Game(const std::string& script) {
    const std::string in = dir_ + "/script.txt", out = dir_ + "/out.txt", err = dir_ + "/err.txt";
    std::ofstream(in) << script;
    const std::string cmd = "timeout 60 " LOCKROOM_BIN " --headless --script " + in + " --data-dir " + data_ + " >" +
                            out + " 2>" + err;
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lr::Device::ReadFile(out).value_or(""),
            lr::Device::ReadFile(err).value_or("")};
  }
};

TEST_F(DamagedSaveGame, LaunchesOnADamagedSaveStartFreshAndTheNextOnesQuietly) {
  const char* cases[] = {"{\"OmakeCnt\":1e999,\"isClear\":true}", "{\"VolumeBGM\":-1e999}", "fifo"};
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    fs::remove_all(data_);
    fs::create_directories(data_);
    if (std::string(c) == "fifo") ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0);
    else Put(c);
    Run r = Game("get record isClear\nget record OmakeCnt\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("{\"cmd\":\"get record isClear\",\"ok\":true,\"value\":false}"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
    EXPECT_EQ(Named("gameSaveData.json.bad-").size(), 1u);
    Run again = Game("set OmakeCnt 3\nget record OmakeCnt\n");
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.err.find("damaged"), std::string::npos) << again.err;
    EXPECT_NE(again.out.find("\"value\":3"), std::string::npos) << again.out;
  }
}

// The driver's set: values the record cannot hold are refused with the reason, and the
// run goes on (it used to abort on 1e999 and overflow the stack on deep nesting).
TEST_F(DamagedSaveGame, SetRefusesValuesItCannotHoldAndTheRunGoesOn) {
  struct Case {
    std::string value, said;
  } cases[] = {
      {"OmakeCnt 1e999", "number overflow parsing '1e999'"},
      {"VolumeBGM -1e999", "number overflow"},
      {"VolumeBGM 1e300", "expected number within the range of a 32-bit float"},
      {"OmakeCnt 99999999999", "member 'OmakeCnt': expected integer"},
      {"MemoStr " + Nest(100000), "nested deeper than 100 levels"},
      {"MemoStr {\"a\":[1,2", "parse error at byte 9 (line 1, column 10)"},
  };
  std::string script;
  for (const auto& c : cases) script += "set " + c.value + "\n";
  script += "set OmakeCnt 4\nget record OmakeCnt\n";
  Run r = Game(script);
  EXPECT_EQ(r.code, 1) << r.err;  // some commands failed
  std::istringstream lines(r.out);
  std::string line;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.substr(0, 40));
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_NE(line.find("\"ok\":false"), std::string::npos) << line.substr(0, 300);
    EXPECT_NE(line.find(c.said), std::string::npos) << line.substr(0, 300);
  }
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_NE(line.find("\"ok\":true"), std::string::npos) << line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_NE(line.find("\"value\":4"), std::string::npos) << line;
}

}  // namespace
