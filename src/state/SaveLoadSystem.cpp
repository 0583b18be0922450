#include "state/SaveLoadSystem.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/device.h"
#include "platform/json_record.h"

namespace {

std::unique_ptr<SaveLoadSystem>& Slot() {
  static std::unique_ptr<SaveLoadSystem> instance;
  return instance;
}

std::string DataDir() {
  std::string dir = lr::Device::Facts().dataDir;
  if (dir.empty()) dir = lr::Device::DefaultDataDir();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

const char kBom[] = "\xEF\xBB\xBF";
const char kTmpPrefix[] = "gameSaveData.json.tmp-";

// A record is a few kilobytes; only a memo pasted in by the megabyte comes near this.
constexpr size_t kMaxSaveBytes = size_t(16) << 20;

// "gameSaveData.json.tmp-<pid>" -> pid, or 0 for any other name.
long TmpPid(const std::string& name) {
  const size_t n = sizeof kTmpPrefix - 1;
  if (name.size() <= n || name.compare(0, n, kTmpPrefix) != 0 || name.size() > n + 12) return 0;
  long pid = 0;
  for (size_t i = n; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

bool Alive(long pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// A save is written in milliseconds: a temporary file older than this is no save in
// progress, whatever process now has its number (numbers are reused, and a folder may
// come from another machine).
constexpr time_t kStaleTmpSeconds = 60;

bool Stale(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && std::time(nullptr) - st.st_mtime > kStaleTmpSeconds;
}

// Temporary files of saves cut short by a kill or a power cut. A fresh one of another
// game still running on this folder may be mid-save: it is left to that game.
void RemoveLeftovers(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> gone;
  while (dirent* e = ::readdir(d)) {
    const long pid = TmpPid(e->d_name);
    const std::string path = dir + "/" + e->d_name;
    if (pid > 0 && (pid == long(::getpid()) || !Alive(pid) || Stale(path))) gone.push_back(path);
  }
  ::closedir(d);
  for (const auto& path : gone) ::unlink(path.c_str());
}

}  // namespace

SaveLoadSystem& SaveLoadSystem::Instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<SaveLoadSystem>();
  return *slot;
}

void SaveLoadSystem::ResetInstance() { Slot() = std::make_unique<SaveLoadSystem>(); }

std::string SaveLoadSystem::SaveDataPath() const { return DataDir() + "/gameSaveData.json"; }

bool SaveLoadSystem::Save() {
  const std::string text = kBom + lr::json::Write(gameData) + "\n";
  std::string error;
  // Through a temporary file and a rename, so that a crash or a full disk mid-write
  // never leaves a half-written save in place of the last good one.
  bool ok = text.size() <= kMaxSaveBytes;
  // Written, it could not be read back: keep the last good file instead.
  if (!ok) error = "the record is " + std::to_string(text.size()) + " bytes, more than a save may hold";
  if (ok) {
    GameData back;
    lr::json::Error readBack;
    ok = lr::json::Parse(text, &back, &readBack);
    if (!ok) error = "the record would not read back: " + readBack.message;
  }
  if (ok) ok = lr::Device::MakeDirs(DataDir());
  if (!ok && error.empty()) error = "cannot create the data folder " + DataDir();
  if (ok) ok = lr::Device::WriteFileAtomic(SaveDataPath(), text, &error);
  if (!ok) {
    if (!saveFailing_) std::fprintf(stderr, "error: progress not saved: %s\n", error.c_str());
    saveFailing_ = true;
    return false;
  }
  saveFailing_ = false;
  return true;
}

bool SaveLoadSystem::Load() {
  const std::string path = SaveDataPath();
  std::string reason;
  if (auto text = lr::Device::ReadFile(path, &reason, kMaxSaveBytes)) {
    GameData loaded;
    lr::json::Error err;
    if (lr::json::Parse(*text, &loaded, &err)) {
      gameData = std::move(loaded);
      return true;
    }
    reason = err.message;
  } else {
    reason = "cannot be read: " + reason;
  }

  // Keep the damaged file for inspection instead of overwriting it, then start afresh.
  const std::string stamp = path + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string aside = stamp;
  for (int n = 1; Exists(aside) && n < 1000; ++n) aside = stamp + "-" + std::to_string(n);
  if (Exists(path) && std::rename(path.c_str(), aside.c_str()) != 0) {
    std::fprintf(stderr, "error: save file %s is damaged (%s) and could not be set aside\n",
                 path.c_str(), reason.c_str());
    gameData = GameData();
    return false;
  }
  std::fprintf(stderr, "warning: save file %s is damaged (%s); kept as %s, starting a new record\n", path.c_str(),
               reason.c_str(), aside.c_str());
  gameData = GameData();
  Save();
  return false;
}

void SaveLoadSystem::GameStart() {
  gameData = GameData();
  Save();
}

void SaveLoadSystem::GameStart2nd() {
  gameData = gameData.NewGameKeeping();
  Save();
}

bool SaveLoadSystem::CheckFileExist() {
  RemoveLeftovers(DataDir());
  if (!Exists(SaveDataPath())) return false;
  return Load();
}
