#pragma once
// Device facts and services.
#include <cstddef>
#include <optional>
#include <string>

namespace lr {

enum class Platform { Desktop, IOS, Android };

// System-language enumeration numbers the device reports.
namespace SystemLanguage {
enum : int { Chinese = 6, English = 10, French = 14, Japanese = 22, Korean = 23, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42 };
}

struct DeviceFacts {
  int screenW = 750, screenH = 1334;
  float safeAreaHeight = -1;   // < 0: the whole screen
  Platform platform = Platform::Desktop;
  int systemLanguage = SystemLanguage::English;
  std::string dataDir;         // persistent data folder
  std::string dataDirTaken;    // the folder another game holds: this one keeps nothing there
};

class Device {
 public:
  static DeviceFacts& Facts();  // the running device
  // Default data folder: $XDG_DATA_HOME/lockroom (an absolute one), else
  // $HOME/.local/share/lockroom when HOME is a folder that exists. "" when there is none,
  // with the reason in *why: the game then plays without saving and says so.
  static std::string DefaultDataDir(std::string* why = nullptr);
  // The game's data, found beside the executable: <exe dir>/assets (the build tree),
  // <exe dir>/../assets (tools in build/tools) or <exe dir>/../share/lockroom (an install).
  // The first that holds scene/index.json; "" when none does. *looked lists where it looked.
  static std::string DefaultAssetsDir(std::string* looked = nullptr);
  // Largest file ReadFile takes unless told otherwise (pictures, sounds, texts).
  static constexpr size_t kMaxReadBytes = size_t(64) << 20;
  // A whole regular file of at most maxBytes. Anything else (missing, a folder, a FIFO,
  // a device, too large) is nullopt with the reason in *error; it is never waited on.
  // *errnum: the system's error number when the file could not be opened or read (ENOENT:
  // it is not there), 0 when it was read or refused for its kind or size.
  static std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr,
                                             size_t maxBytes = kMaxReadBytes, int* errnum = nullptr);
  // Writes through a temporary file in the same folder, flushed, then renamed over.
  // False with a reason in *error.
  static bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error = nullptr);
  static bool MakeDirs(const std::string& dir);
  // One game per data folder: an advisory lock on <dir>/.lock, held until ReleaseDataDir
  // (or the process ends). False when another process holds it (*why says so) or the lock
  // cannot be taken; a folder that cannot be locked at all (no flock there) is not refused.
  static bool LockDataDir(const std::string& dir, std::string* why);
  static void ReleaseDataDir();
  // Opens an http/https address in the system browser, without a shell.
  // Anything else is refused (false).
  static bool OpenURL(const std::string& url);
  // The player chose another interface language (choice 0 follows the device; lang is the
  // system-language number it gives). In the browser the page fetches that language's
  // pictures and face and starts again on the saved game; elsewhere nothing is needed.
  static void InterfaceLanguageChosen(int choice, int lang);
  static bool IsSafeURL(const std::string& url);
};

}  // namespace lr
