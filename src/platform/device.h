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
};

class Device {
 public:
  static DeviceFacts& Facts();  // the running device
  // Default data folder: $XDG_DATA_HOME/lockroom, else ~/.local/share/lockroom.
  static std::string DefaultDataDir();
  // The game's data, found beside the executable: <exe dir>/assets (the build tree),
  // <exe dir>/../assets (tools in build/tools) or <exe dir>/../share/lockroom (an install).
  // The first that holds scene/index.json; "" when none does. *looked lists where it looked.
  static std::string DefaultAssetsDir(std::string* looked = nullptr);
  // Largest file ReadFile takes unless told otherwise (pictures, sounds, texts).
  static constexpr size_t kMaxReadBytes = size_t(64) << 20;
  // A whole regular file of at most maxBytes. Anything else (missing, a folder, a FIFO,
  // a device, too large) is nullopt with the reason in *error; it is never waited on.
  static std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr,
                                             size_t maxBytes = kMaxReadBytes);
  // Writes through a temporary file in the same folder, flushed, then renamed over.
  // False with a reason in *error.
  static bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error = nullptr);
  static bool MakeDirs(const std::string& dir);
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
