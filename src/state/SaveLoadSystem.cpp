#include "state/SaveLoadSystem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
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
#include "platform/json_text.h"

namespace {

// The static is built on the first call, so the slot is ready however early another file's
// initialiser asks for it.
std::unique_ptr<SaveLoadSystem>& Slot() {
  static std::unique_ptr<SaveLoadSystem> instance;
  return instance;
}

std::string DataDir() {
  if (!lr::Device::Facts().dataDirTaken.empty()) return "";  // another game's: nothing is written there
  std::string dir = lr::Device::Facts().dataDir;
  if (dir.empty()) dir = lr::Device::DefaultDataDir();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
// existing.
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

namespace {

// Where a save at `path` lands: through a symbolic link to its target (a relative link
// from the link's folder), else the path itself.
std::string WriteTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string out = real;
    std::free(real);
    return out;
  }
  char buf[4096];
  const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
  if (n <= 0) return path;
  const std::string link(buf, size_t(n));
  if (link[0] == '/') return link;
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
}

// The newest kMaxKeptCopies copies of damaged saves stay; older ones go.
constexpr size_t kMaxKeptCopies = 5;

void PruneCopies(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::pair<time_t, std::string>> copies;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.rfind("gameSaveData.json.bad-", 0) != 0 && name.rfind("gameSaveData.json.orig-", 0) != 0) continue;
    struct stat st;
    const std::string path = dir + "/" + name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) copies.push_back({st.st_mtime, path});
  }
  ::closedir(d);
  std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second > b.second;
  });
  for (size_t i = kMaxKeptCopies; i < copies.size(); ++i) ::unlink(copies[i].second.c_str());
}

// "<path>.<kind>-<time>", not yet taken.
std::string AsideName(const std::string& path, const char* kind) {
  const std::string stamp = path + "." + kind + "-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string aside = stamp;
  for (int n = 1; Exists(aside) && n < 1000; ++n) aside = stamp + "-" + std::to_string(n);
  return aside;
}

// Values a field may hold; one outside them takes the field's default. Numbers have their
// ranges, lists at most their entries; other fields hold any value of their type.
template <class T>
bool AtMost(const std::vector<T>& v, const std::vector<T>& fresh) {
  return v.size() <= fresh.size();
}

bool Volume(float v) { return std::isfinite(v) && v >= 0 && v <= 1; }

struct Bound {
  const char* field;
  bool (*ok)(const GameData&);
  void (*reset)(GameData&);
};
const Bound kBounds[] = {
    {"OmakeCnt", [](const GameData& g) { return g.OmakeCnt >= 0 && g.OmakeCnt <= 20; },
     [](GameData& g) { g.OmakeCnt = GameData().OmakeCnt; }},
    {"VolumeBGM", [](const GameData& g) { return Volume(g.VolumeBGM); }, [](GameData& g) { g.VolumeBGM = GameData().VolumeBGM; }},
    {"VolumeSE", [](const GameData& g) { return Volume(g.VolumeSE); }, [](GameData& g) { g.VolumeSE = GameData().VolumeSE; }},
    {"HintImgArr", [](const GameData& g) { return AtMost(g.HintImgArr, GameData().HintImgArr); },
     [](GameData& g) { g.HintImgArr = GameData().HintImgArr; }},
    {"HintFlgArray1", [](const GameData& g) { return AtMost(g.HintFlgArray1, GameData().HintFlgArray1); },
     [](GameData& g) { g.HintFlgArray1 = GameData().HintFlgArray1; }},
    {"HintFlgArray2", [](const GameData& g) { return AtMost(g.HintFlgArray2, GameData().HintFlgArray2); },
     [](GameData& g) { g.HintFlgArray2 = GameData().HintFlgArray2; }},
};

struct FieldNames {
  std::vector<std::string> names;
  template <class T>
  void operator()(const char* n, T&) {
    names.push_back(n);
  }
};

// Members of a newer version are kept, up to this much text.
constexpr size_t kMaxUnknownBytes = size_t(64) << 10;

// Reads each member on its own into a default record: one of the wrong type keeps its
// default (its name and why go to *reset). Members the record does not have are collected
// as text in *unknown. False when text is no JSON object at all (*why says why).
bool ReadMembers(const std::string& text, GameData* out, std::vector<std::string>* reset, std::string* unknown,
                 std::string* why) {
  nlohmann::ordered_json doc;
  lr::jsontext::Error err;
  if (!lr::jsontext::ParseText(text, &doc, &err)) {
    *why = err.message;
    return false;
  }
  if (!doc.is_object()) {
    *why = std::string("expected an object at the top, found ") + doc.type_name();
    return false;
  }
  FieldNames fields;
  GameData().Members(fields);
  GameData rec;
  unknown->clear();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (std::find(fields.names.begin(), fields.names.end(), it.key()) == fields.names.end()) {
      const std::string member = "," + lr::json::Quote(it.key()) + ":" +
                                 it.value().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      if (unknown->size() + member.size() <= kMaxUnknownBytes) *unknown += member;
      else std::fprintf(stderr, "warning: save member \"%s\" of another version is too large to keep\n", it.key().c_str());
      continue;
    }
    nlohmann::ordered_json one = nlohmann::ordered_json::object();
    one[it.key()] = it.value();
    lr::json::Error e;
    if (!lr::json::ParseInto(one.dump(), rec, &e)) reset->push_back(e.message);
  }
  *out = std::move(rec);
  return true;
}

// The key of the interface text that names a failure to the player.
const char* ReasonOf(int errnum) {
  switch (errnum) {
    case ENOSPC:
    case EDQUOT: return "reasonFull";
    case EACCES:
    case EPERM:
    case EROFS: return "reasonDenied";
    case EMFILE:
    case ENFILE: return "reasonTooManyFiles";
    default: return "reasonOther";
  }
}

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
  return out;
}

}  // namespace

void SaveLoadSystem::NoteFailure(const std::string& why, const char* reason, const char* key) {
  const std::string problem = "Progress is not being saved: " + why + ". The game tries again at the next change.";
  if (!saveFailing_ || problem != saveProblem_) std::fprintf(stderr, "error: progress not saved: %s\n", why.c_str());
  saveFailing_ = true;
  saveProblem_ = problem;
  problemParts_ = {key, why, reason, 0, ""};
}

void SaveLoadSystem::NoFolder() {
  const std::string& taken = lr::Device::Facts().dataDirTaken;
  if (!taken.empty()) {
    NoteFailure("the game is already running with the data folder " + taken, "", "noticeRunning");
    return;
  }
  std::string why;
  lr::Device::DefaultDataDir(&why);
  NoteFailure("there is no folder for saves (" + why + ")", "reasonNoFolder");
}

bool SaveLoadSystem::Save() {
  if (readBlocked_) return false;  // the file that could not be read stays as it is
  const std::string dir = DataDir();
  if (dir.empty()) {
    NoFolder();
    return false;
  }
  std::string record = lr::json::Write(gameData);
  if (!unknownMembers_.empty()) record.insert(record.size() - 1, unknownMembers_);
  const std::string text = kBom + record + "\n";
  std::string error;
  const char* reason = "reasonOther";
  // Through a temporary file and a rename, so that a crash or a full disk mid-write
  // never leaves a half-written save in place of the last good one.
  bool ok = text.size() <= kMaxSaveBytes;
  // Written, it could not be read back: keep the last good file instead.
  if (!ok) {
    error = "the record is " + std::to_string(text.size()) + " bytes, more than a save may hold";
    reason = "reasonTooLarge";
  }
  if (ok) {
    GameData back;
    lr::json::Error readBack;
    ok = lr::json::Parse(text, &back, &readBack);
    if (!ok) error = "the record would not read back: " + readBack.message;
  }
  if (ok) ok = lr::Device::MakeDirs(dir);
  if (!ok && error.empty()) {
    reason = ReasonOf(errno);
    error = "cannot create the data folder " + dir + ": " + std::strerror(errno);
  }
  if (ok) {
    ok = lr::Device::WriteFileAtomic(WriteTarget(SaveDataPath()), text, &error);
    if (!ok) reason = ReasonOf(errno);
  }
  if (!ok) {
    NoteFailure(error, reason);
    return false;
  }
  saveFailing_ = false;
  saveProblem_.clear();
  problemParts_ = {};
  return true;
}

void SaveLoadSystem::RetryIfFailing() {
  if (saveFailing_ && !readBlocked_) Save();
}

bool SaveLoadSystem::Load() {
  const std::string path = SaveDataPath();
  std::string reason;
  int errnum = 0;
  loadNotice_.clear();
  loadParts_ = {};
  unknownMembers_.clear();
  auto text = lr::Device::ReadFile(path, &reason, kMaxSaveBytes, &errnum);
  if (!text && errnum == ENOENT && !Exists(path)) {  // gone since it was seen: there is none
    gameData = GameData();
    return false;
  }
  // A link to nowhere, a folder, a FIFO or a device in its place, or a file too large,
  // is set aside below like any damage; only a file that failed to open or read is not.
  if (!text && errnum != 0 && errnum != ENOENT) {
    // Not damage: the file may be fine once it can be read. Nothing is written over it.
    readBlocked_ = true;
    saveFailing_ = true;
    saveProblem_ = "The saved game cannot be read (" + reason + "). It is left as it is, and this session is not saved.";
    problemParts_ = {"noticeCannotRead", reason, ReasonOf(errnum), 0, ""};
    std::fprintf(stderr, "error: cannot read the save file %s (%s); it is left untouched and nothing is saved\n",
                 path.c_str(), reason.c_str());
    gameData = GameData();
    return false;
  }

  std::string why = text ? std::string() : reason;
  std::vector<std::string> reset;
  GameData loaded;
  if (text && ReadMembers(*text, &loaded, &reset, &unknownMembers_, &why)) {
    for (const Bound& b : kBounds)
      if (!b.ok(loaded)) {
        b.reset(loaded);
        reset.push_back(std::string("member '") + b.field + "': out of range");
      }
    gameData = std::move(loaded);
    if (reset.empty()) return true;
    // Only what is damaged is lost: the rest plays on, the file as it was kept beside it.
    const std::string copy = AsideName(path, "orig");
    std::string err;
    const bool kept = lr::Device::WriteFileAtomic(copy, *text, &err);
    std::vector<std::string> names;
    for (const auto& r : reset) {
      std::fprintf(stderr, "warning: save file %s: %s; it takes its default\n", path.c_str(), r.c_str());
      const size_t a = r.find('\''), b = r.find('\'', a + 1);
      names.push_back(a != std::string::npos && b != std::string::npos ? r.substr(a + 1, b - a - 1) : r);
    }
    const std::string copyName = copy.substr(copy.find_last_of('/') + 1);
    loadNotice_ = "Part of the saved game was damaged and has been reset: " + Join(names) + "." +
                  (kept ? " The file as it was is kept as " + copyName + "." : "");
    loadParts_ = {kept ? "noticeResetKept" : "noticeReset", Join(names), "", int(names.size()), kept ? copyName : ""};
    if (!kept) std::fprintf(stderr, "warning: could not keep a copy of the save as it was: %s\n", err.c_str());
    PruneCopies(DataDir());
    Save();
    return true;
  }
  unknownMembers_.clear();

  // Keep the damaged file for inspection instead of overwriting it, then start afresh.
  const std::string aside = AsideName(path, "bad");
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    const int e = errno;
    std::fprintf(stderr, "error: save file %s is damaged (%s) and could not be set aside\n", path.c_str(), why.c_str());
    readBlocked_ = true;
    saveFailing_ = true;
    saveProblem_ = "The saved game is damaged and cannot be set aside (" + std::string(std::strerror(e)) +
                   "). It is left as it is, and this session is not saved.";
    problemParts_ = {"noticeCannotSetAside", std::strerror(e), ReasonOf(e), 0, ""};
    gameData = GameData();
    return false;
  }
  std::fprintf(stderr, "warning: save file %s is damaged (%s); kept as %s, starting a new record\n", path.c_str(),
               why.c_str(), aside.c_str());
  const std::string asideName = aside.substr(aside.find_last_of('/') + 1);
  loadNotice_ = "The saved game was damaged and could not be read. It is kept as " + asideName + "; a new game begins.";
  loadParts_ = {"noticeDamaged", why, "", 0, asideName};
  PruneCopies(DataDir());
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
  if (DataDir().empty()) {
    NoFolder();  // said from the start
    return false;
  }
  RemoveLeftovers(DataDir());
  if (!Exists(SaveDataPath())) return false;
  return Load();
}
