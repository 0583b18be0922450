// Damaged save files, one of each kind: what the game must do with each. A file that
// cannot be parsed is set aside as gameSaveData.json.bad-<time> with one line on stderr
// naming the file and the fault, and the game goes on with a fresh record that is saved at
// once. A member of the wrong type or out of range costs only that member. A file that
// cannot be read (permission, too many open files) is left as it is and never written over.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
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
#include <set>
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
  // `before` goes before the program (an environment, another user), `args` replaces the
  // data folder option.
  Run Game(const std::string& script, const std::string& before = "", const std::string* args = nullptr) {
    const std::string in = dir_ + "/script.txt", out = dir_ + "/out.txt", err = dir_ + "/err.txt";
    std::ofstream(in) << script;
    const std::string cmd = "timeout 60 " + before + " " LOCKROOM_BIN " --headless --script " + in + " " +
                            (args ? *args : "--data-dir " + data_) + " >" + out + " 2>" + err;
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

// ---------------------------------------------------------------------------
// One bad member costs one member; a read error is no damage; failing saves are said.

TEST_F(DamagedSave, OneBadMemberCostsOnlyThatMemberAndTheFileAsItWasIsKept) {
  struct Case {
    const char* name;
    std::string member;  // put into a record that also holds progress
    const char* field;
  };
  std::string longList = "[";
  for (int i = 0; i < 1000; ++i) longList += std::string(i ? "," : "") + "\"0000\"";
  longList += "]";
  const Case cases[] = {
      {"a number where a flag belongs", "\"isClearAll\":1", "isClearAll"},
      {"a string where a number belongs", "\"OmakeCnt\":\"5\"", "OmakeCnt"},
      {"numbers in a list of texts", "\"HintFlgArray1\":[0,0]", "HintFlgArray1"},
      {"an integer beyond 32 bits", "\"OmakeCnt\":99999999999", "OmakeCnt"},
      {"a volume beyond a 32-bit float", "\"VolumeSE\":1e300", "VolumeSE"},
      {"a doll count out of its range", "\"OmakeCnt\":25", "OmakeCnt"},
      {"a negative volume", "\"VolumeBGM\":-0.5", "VolumeBGM"},
      {"a hint list longer than its stages", "\"HintFlgArray1\":" + longList, "HintFlgArray1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data_);
    fs::create_directories(data_);
    SaveLoadSystem::ResetInstance();
    const std::string text = "\xEF\xBB\xBF{\"getItems\":\"Book;\",\"isGetBook\":true,\"isClear\":true,\"MemoStr\":\"4-2-1\"," +
                             c.member + "}\n";
    Put(text);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SaveLoadSystem::Instance().CheckFileExist());
    const std::string err = testing::internal::GetCapturedStderr();
    auto& g = SaveLoadSystem::Instance().gameData;
    // The rest of the record is kept ...
    EXPECT_EQ(g.getItems, "Book;");
    EXPECT_TRUE(g.isGetBook);
    EXPECT_TRUE(g.isClear);
    EXPECT_EQ(g.MemoStr, "4-2-1");
    // ... the bad member takes its default, with a warning and a notice naming it ...
    GameData fresh;
    lr::json::Error e;
    std::string one = "{" + c.member + "}";
    EXPECT_NE(err.find(std::string("member '") + c.field + "'"), std::string::npos) << err;
    EXPECT_NE(err.find("takes its default"), std::string::npos) << err;
    EXPECT_NE(SaveLoadSystem::Instance().LoadNotice().find(c.field), std::string::npos) << SaveLoadSystem::Instance().LoadNotice();
    EXPECT_EQ(SaveLoadSystem::Instance().SaveProblem(), "");
    EXPECT_EQ(lr::json::Write(g), [&] {
      GameData want;
      want.getItems = "Book;";
      want.isGetBook = want.isClear = true;
      want.MemoStr = "4-2-1";
      return lr::json::Write(want);
    }());
    // ... the file as it was is kept beside, and the repaired record saved in its place.
    const auto copies = Named("gameSaveData.json.orig-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(lr::Device::ReadFile(copies[0].string()), text);
    EXPECT_TRUE(Named("gameSaveData.json.bad-").empty());
    EXPECT_EQ(lr::Device::ReadFile(Path()), "\xEF\xBB\xBF" + lr::json::Write(g) + "\n");
    // The next launch is quiet.
    SaveLoadSystem::ResetInstance();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SaveLoadSystem::Instance().CheckFileExist());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(SaveLoadSystem::Instance().LoadNotice(), "");
  }
}

// A save that cannot be read is left as it is: no copy, no fresh record over it, no
// write at any later change; once it can be read again, the progress is all there.
TEST_F(DamagedSave, AReadErrorIsNoDamageAndTheSaveIsNeverWrittenOver) {
  const std::string good = "\xEF\xBB\xBF{\"getItems\":\"Wrench;\",\"isGetWrench\":true,\"isClear\":true}\n";
  struct Case {
    const char* name;
    std::function<void()> block, unblock;
    const char* said;
  };
  std::vector<int> fds;
  const Case cases[] = {
      {"too many open files",
       [&] {
         for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fds.push_back(fd);
       },
       [&] {
         for (int fd : fds) ::close(fd);
         fds.clear();
       },
       "Too many open files"},
      {"permission denied (not for root)",
       [&] {
         if (::geteuid() != 0) ::chmod(Path().c_str(), 0);
       },
       [&] { ::chmod(Path().c_str(), 0644); }, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.said) == "Permission denied" && ::geteuid() == 0) continue;  // root reads anyway
    fs::remove_all(data_);
    fs::create_directories(data_);
    Put(good);
    SaveLoadSystem::ResetInstance();
    auto& s = SaveLoadSystem::Instance();
    testing::internal::CaptureStderr();
    c.block();
    const bool loaded = s.CheckFileExist();
    c.unblock();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_NE(err.find("cannot read the save file"), std::string::npos) << err;
    EXPECT_NE(s.SaveProblem().find(c.said), std::string::npos) << s.SaveProblem();
    // Every later change leaves the file alone.
    s.gameData.MemoStr = "typed after";
    EXPECT_FALSE(s.Save());
    s.GameStart();
    s.RetryIfFailing();
    EXPECT_EQ(lr::Device::ReadFile(Path()), good);
    EXPECT_TRUE(Named("gameSaveData.json.bad-").empty());
    EXPECT_TRUE(Named("gameSaveData.json.orig-").empty());
    // Readable again (the next launch): all there.
    SaveLoadSystem::ResetInstance();
    ASSERT_TRUE(SaveLoadSystem::Instance().CheckFileExist());
    EXPECT_EQ(SaveLoadSystem::Instance().gameData.getItems, "Wrench;");
    EXPECT_TRUE(SaveLoadSystem::Instance().gameData.isClear);
  }
}

TEST_F(DamagedSave, FailingSavesAreSaidRetriedAtTheNextChangeAndAtExitAndTheNoticeGoes) {
  auto& s = SaveLoadSystem::Instance();
  s.gameData.MemoStr = "first";
  ASSERT_TRUE(s.Save());
  // The data folder cannot be made: a file stands where it would be.
  const std::string moved = dir_ + "/data.away";
  fs::rename(data_, moved);
  std::ofstream(data_) << "in the way";
  s.gameData.MemoStr = "second";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(s.Save());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "a run of failures is reported once: " << err;
  EXPECT_NE(s.SaveProblem().find("Progress is not being saved"), std::string::npos);
  EXPECT_NE(s.SaveProblem().find(data_), std::string::npos) << "the message names the folder: " << s.SaveProblem();
  // Room again: the next change saves, the notice goes.
  fs::remove(data_);
  fs::rename(moved, data_);
  s.gameData.MemoStr = "third";
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(s.SaveProblem(), "");
  // A failure that is mended before the game closes: the exit saves it.
  fs::rename(data_, moved);
  std::ofstream(data_) << "in the way";
  s.gameData.MemoStr = "at exit";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(s.Save());
  testing::internal::GetCapturedStderr();
  fs::remove(data_);
  fs::rename(moved, data_);
  s.RetryIfFailing();
  EXPECT_EQ(s.SaveProblem(), "");
  SaveLoadSystem::ResetInstance();
  ASSERT_TRUE(SaveLoadSystem::Instance().CheckFileExist());
  EXPECT_EQ(SaveLoadSystem::Instance().gameData.MemoStr, "at exit");
}

// What the window is handed to say a failing save in the player's language: the notice and
// the reason, cleared by the next save that succeeds.
TEST_F(DamagedSave, AFailingSaveHandsTheWindowItsNoticeAndReason) {
  struct Case {
    const char* name;
    std::function<void()> block, unblock;
    const char* key;
    const char* reason;
  };
  const std::string moved = dir_ + "/data.away";
  const Case cases[] = {
      {"a file where the folder would be",
       [&] {
         fs::rename(data_, moved);
         std::ofstream(data_) << "in the way";
       },
       [&] {
         fs::remove(data_);
         fs::rename(moved, data_);
       },
       "noticeNotSaved", "reasonOther"},
      {"a record larger than a save may hold",
       [&] { SaveLoadSystem::Instance().gameData.MemoStr = std::string(size_t(17) << 20, 'x'); },
       [&] { SaveLoadSystem::Instance().gameData.MemoStr = "short again"; }, "noticeNotSaved", "reasonTooLarge"},
      {"a folder another game holds", [&] { lr::Device::Facts().dataDirTaken = data_; },
       [&] { lr::Device::Facts().dataDirTaken.clear(); }, "noticeRunning", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& s = SaveLoadSystem::Instance();
    c.block();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Save());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.ProblemParts().key, c.key);
    EXPECT_EQ(s.ProblemParts().reason, c.reason);
    EXPECT_EQ(s.ProblemParts().detail.empty(), false);
    c.unblock();
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.ProblemParts().key, "");
  }
}

TEST_F(DamagedSave, NewerMembersLinksAndKeptCopiesAreLookedAfter) {
  // Members of a newer version are written back as they were.
  Put("\xEF\xBB\xBF{\"getItems\":\"Pie;\",\"futureFlag\":true,\"futureList\":[1,{\"a\":\"b\"}]}\n");
  ASSERT_TRUE(SaveLoadSystem::Instance().CheckFileExist());
  ASSERT_TRUE(SaveLoadSystem::Instance().Save());
  const std::string written = lr::Device::ReadFile(Path()).value_or("");
  EXPECT_NE(written.find(",\"futureFlag\":true,\"futureList\":[1,{\"a\":\"b\"}]}"), std::string::npos) << written;
  EXPECT_EQ(written.find("\"getItems\":\"Pie;\""), 4u);

  // A save that is a link is written through to its target.
  const std::string target = dir_ + "/elsewhere.json";
  fs::rename(Path(), target);
  fs::create_symlink(target, Path());
  SaveLoadSystem::ResetInstance();
  ASSERT_TRUE(SaveLoadSystem::Instance().CheckFileExist());
  SaveLoadSystem::Instance().gameData.MemoStr = "through the link";
  ASSERT_TRUE(SaveLoadSystem::Instance().Save());
  EXPECT_TRUE(fs::is_symlink(Path()));
  EXPECT_NE(lr::Device::ReadFile(target).value_or("").find("through the link"), std::string::npos);

  // Only the newest five copies of damaged saves stay.
  fs::remove(Path());
  for (int i = 0; i < 8; ++i) {
    const std::string old = Path() + ".bad-" + std::to_string(1000 + i);
    std::ofstream(old) << "old " << i;
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(10 - i));
  }
  Put("{\"isClearAll\":1}");
  SaveLoadSystem::ResetInstance();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(SaveLoadSystem::Instance().CheckFileExist());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Named("gameSaveData.json.bad-").size() + Named("gameSaveData.json.orig-").size(), 5u);
  EXPECT_FALSE(fs::exists(Path() + ".bad-1000"));
  EXPECT_TRUE(fs::exists(Path() + ".bad-1007"));
  EXPECT_EQ(Named("gameSaveData.json.orig-").size(), 1u) << "the newest copy stays";
}

// ---------------------------------------------------------------------------
// Through the real game.

// Runs a command as another user when we are root (root reads and writes everything).
std::string AsOther() { return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : ""; }

TEST_F(DamagedSaveGame, AWrongTypedMemberIsResetAloneAndSaidInTheWindow) {
  Put("\xEF\xBB\xBF{\"getItems\":\"Book;\",\"isGetBook\":true,\"isClear\":true,\"isClearAll\":1}\n");
  Run r = Game("frames 2\nget record isClear\nget record getItems\nget ui SaveNoticeText\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"cmd\":\"get record isClear\",\"ok\":true,\"value\":true"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"value\":\"Book;\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"visible\":true"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("damaged and has been reset: isClearAll"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("member 'isClearAll'"), std::string::npos) << r.err;
  EXPECT_EQ(Named("gameSaveData.json.orig-").size(), 1u);
  // The notice goes after a while.
  Run later = Game("wait 20\nget ui SaveNoticeText\n");
  EXPECT_NE(later.out.find("\"visible\":false"), std::string::npos) << later.out;
}

TEST_F(DamagedSaveGame, AReadOnlyFolderIsSaidInEachAnswerAndInTheWindowAndTheSaveIsKept) {
  const std::string good = "\xEF\xBB\xBF{\"getItems\":\"Pie;\",\"isGetPie\":true}\n";
  Put(good);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(data_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  if (::geteuid() != 0) fs::permissions(data_, fs::perms::owner_write, fs::perm_options::remove);
  Run r = Game("get record getItems\nset OmakeCnt 3\nframes 2\nget ui SaveNoticeText\n", AsOther());
  EXPECT_EQ(r.code, 1) << r.err;  // the set failed
  EXPECT_NE(r.out.find("\"value\":\"Pie;\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"cmd\":\"set OmakeCnt 3\",\"ok\":false,\"error\":\"Progress is not being saved"),
            std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"cmd\":\"frames 2\",\"ok\":true,\"t\":"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"saveError\":\"Progress is not being saved"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"visible\":true"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
  EXPECT_EQ(lr::Device::ReadFile(Path()), good);
  // A Korean player is told the same in Korean, with the reason.
  const std::string korean = "--data-dir " + data_ + " --language-no 4";
  Run ko = Game("set OmakeCnt 3\nframes 2\nget ui SaveNoticeText\n", AsOther(), &korean);
  EXPECT_NE(ko.out.find("진행 상황을 저장할 수 없습니다(접근 권한 없음)"), std::string::npos) << ko.out;
  EXPECT_EQ(lr::Device::ReadFile(Path()), good);
  fs::permissions(data_, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(DamagedSaveGame, AnUnreadableSaveIsSaidAndNeverWrittenOver) {
  const std::string good = "\xEF\xBB\xBF{\"getItems\":\"Pie;\",\"isGetPie\":true,\"isClear\":true}\n";
  Put(good);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(data_, fs::perms::all);  // the other user could write here, and must not
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
  if (::geteuid() != 0) fs::permissions(Path(), fs::perms::none);
  Run r = Game("frames 2\nget ui SaveNoticeText\nset OmakeCnt 3\n", AsOther());
  EXPECT_NE(r.out.find("The saved game cannot be read (Permission denied)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"visible\":true"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"cmd\":\"set OmakeCnt 3\",\"ok\":false"), std::string::npos) << r.out;
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(lr::Device::ReadFile(Path()), good);
  EXPECT_TRUE(Named("gameSaveData.json.bad-").empty());
  // The permission mended: the progress is there.
  Run again = Game("get record getItems\n");
  EXPECT_NE(again.out.find("\"value\":\"Pie;\""), std::string::npos) << again.out;
}

TEST_F(DamagedSaveGame, WithoutAFolderForSavesTheGameSaysSoAndWritesNothing) {
  const std::string none = "";
  fs::create_directories(dir_ + "/cwd");
  Run r = Game("frames 2\nget ui SaveNoticeText\nset OmakeCnt 3\n",
               "env -u HOME -u XDG_DATA_HOME sh -c 'cd " + dir_ + "/cwd && exec \"$0\" \"$@\"'", &none);
  EXPECT_NE(r.out.find("no folder for saves"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"visible\":true"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_empty(dir_ + "/cwd")) << "nothing written under the current folder";
  const std::string empty = "--data-dir ''";
  Run refused = Game("frames 1\n", "", &empty);
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find("--data-dir needs a folder"), std::string::npos) << refused.err;
}

// The game reading commands from a pipe, its answers in a file.
struct Live {
  pid_t pid = -1;
  int in = -1;
  std::string out;
  Live(const std::string& data, const std::string& outFile, const std::string& errFile) : out(outFile) {
    int p[2];
    if (::pipe(p) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(p[0], 0);
      ::close(p[0]);
      ::close(p[1]);
      const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(o, 1);
      ::dup2(e, 2);
      ::execl(LOCKROOM_BIN, LOCKROOM_BIN, "--headless", "--script", "-", "--data-dir", data.c_str(), (char*)nullptr);
      ::_exit(127);
    }
    ::close(p[0]);
    in = p[1];
  }
  void Send(const std::string& lines) { (void)!::write(in, lines.data(), lines.size()); }
  // Waits until the answers hold `n` lines.
  bool WaitAnswers(size_t n) {
    for (int i = 0; i < 600; ++i) {
      const std::string t = lr::Device::ReadFile(out).value_or("");
      if (size_t(std::count(t.begin(), t.end(), '\n')) >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  int Wait() {
    int status = 0;
    for (int i = 0; i < 600; ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  ~Live() {
    if (in >= 0) ::close(in);
  }
};

TEST_F(DamagedSaveGame, ASecondGameOnTheFolderSaysSoAndWritesNothing) {
  Live first(data_, dir_ + "/first.out", dir_ + "/first.err");
  first.Send("set MemoStr \"of the first\"\n");
  ASSERT_TRUE(first.WaitAnswers(1));
  const std::string before = lr::Device::ReadFile(Path()).value_or("");
  ASSERT_NE(before.find("of the first"), std::string::npos);
  auto listing = [&] {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(data_)) names.insert(e.path().filename().string());
    return names;
  };
  const auto files = listing();
  Run second = Game("set MemoStr \"of the second\"\n");
  EXPECT_EQ(second.code, 4);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find(data_), std::string::npos) << second.err;
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(lr::Device::ReadFile(Path()), before);
  EXPECT_EQ(listing(), files);
  // A second window plays on, says so in the window, and writes nothing either.
  if (std::system("command -v xvfb-run >/dev/null") == 0) {
    const std::string in = dir_ + "/window.txt", out = dir_ + "/window.out", err = dir_ + "/window.err";
    std::ofstream(in) << "frames 2\nget ui SaveNoticeText\nset MemoStr \"of the window\"\n";
    const int status = std::system(("timeout 60 xvfb-run -a -s '-screen 0 400x700x24' " LOCKROOM_BIN " --screen 360x640 --script " + in +
                                    " --data-dir " + data_ + " >" + out + " 2>" + err).c_str());
    const std::string said = lr::Device::ReadFile(out).value_or(""), why = lr::Device::ReadFile(err).value_or("");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the change was not kept: " << status << why;
    EXPECT_NE(said.find("already running with the data folder " + data_), std::string::npos) << said;
    EXPECT_NE(said.find("\"visible\":true"), std::string::npos) << said;
    EXPECT_NE(why.find("this window keeps no progress"), std::string::npos) << why;
    EXPECT_EQ(lr::Device::ReadFile(Path()), before);
    EXPECT_EQ(listing(), files);
  }
  // The first plays on and saves; once it is closed, the folder is free.
  first.Send("set OmakeCnt 2\n");
  ASSERT_TRUE(first.WaitAnswers(2));
  ::close(first.in);
  first.in = -1;
  EXPECT_EQ(first.Wait(), 0);
  Run third = Game("get record MemoStr\nget record OmakeCnt\n");
  EXPECT_EQ(third.code, 0) << third.err;
  EXPECT_NE(third.out.find("of the first"), std::string::npos) << third.out;
  EXPECT_NE(third.out.find("\"value\":2"), std::string::npos) << third.out;
}

TEST_F(DamagedSaveGame, AStopSignalWhileTheMemoIsTypedKeepsTheMemo) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    fs::remove_all(data_);
    fs::create_directories(data_);
    const std::string out = dir_ + "/live" + std::to_string(sig);
    Live game(data_, out + ".out", out + ".err");
    game.Send("goto Room1Start\npress BtnHeader_Memo\npress BtnMemo_InputField\ntype typed, not confirmed\n");
    ASSERT_TRUE(game.WaitAnswers(4));
    ::kill(game.pid, sig);
    EXPECT_EQ(game.Wait(), 0) << lr::Device::ReadFile(out + ".err").value_or("");
    Run after = Game("get record MemoStr\n");
    EXPECT_NE(after.out.find("\"value\":\"typed, not confirmed\""), std::string::npos) << after.out;
  }
}

}  // namespace
