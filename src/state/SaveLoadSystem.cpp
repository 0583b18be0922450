#include "state/SaveLoadSystem.h"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>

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
  bool ok = lr::Device::MakeDirs(DataDir());
  if (!ok) error = "cannot create the data folder " + DataDir();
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
  if (auto text = lr::Device::ReadFile(path)) {
    GameData loaded;
    lr::json::Error err;
    if (lr::json::Parse(*text, &loaded, &err)) {
      gameData = std::move(loaded);
      return true;
    }
    reason = err.message;
  } else {
    reason = "cannot be read";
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
  if (!Exists(SaveDataPath())) return false;
  return Load();
}
