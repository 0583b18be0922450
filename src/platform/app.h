#pragma once
// One run of the program: options, backend, engine, the game on top, and restart.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend.h"
#include "platform/device.h"
#include "platform/driver_hooks.h"
#include "platform/engine.h"

namespace lr {

struct LoadErrors;

struct AppOptions {
  std::string dataDir;         // "" only when no folder could be had (dataDirProblem says why)
  std::string dataDirProblem;
  std::string dataDirTaken;    // the folder another game held at the start (a window plays on keeping nothing)
  std::string assetsDir;
  int screenW = 750, screenH = 1334;
  Platform platform = Platform::Desktop;
  float safeAreaHeight = -1;
  int systemLang = SystemLanguage::English;
  int languageNo = -1;  // scene setting override; -1 keeps the scene's value
  bool headless = false;
  std::string script;   // "" none, "-" standard input
  std::string sceneIndex = "index.json";  // under assets/scene/
  bool help = false, version = false;     // --help, --version: print and exit
};

// Parses the command line; false with a message for bad options. The assets folder
// defaults to $LOCKROOM_ASSETS, else Device::DefaultAssetsDir() ("" when not found).
bool ParseOptions(int argc, char** argv, AppOptions& o, std::string& error);
// The --help text (every option) and the --version line.
std::string Usage();
std::string VersionText();

class Game {
 public:
  virtual ~Game() = default;
  // After the scene files are loaded, before Awake.
  virtual void Start(Engine& engine, const AppOptions& options, DriverHooks& hooks) = 0;
  // An app close: nothing of the run survives but the data folder.
  virtual void Shutdown() {}
};

using GameFactory = std::function<std::unique_ptr<Game>()>;

class App {
 public:
  App(AppOptions o, GameFactory f);
  ~App();
  // Opens the backend and launches the game. False with a one-line reason; *status is the
  // exit status that fits (3, or 4 when another game holds the data folder).
  bool Open(std::string* error, int* status = nullptr);
  void Launch();
  void Shutdown();
  void Restart();
  // The window loop until closed (or for `seconds` of real time when > 0). Returns the exit code.
  int RunWindow(double seconds = 0);
  // One pass of a window or browser loop: input, a frame of dt seconds, drawn only when
  // it shows something new (always when `drawAlways`).
  struct Pass {
    bool close = false;  // the window was closed
    bool drawn = false;
    double sleep = 0;    // seconds the loop may wait for input before the next pass
  };
  Pass LoopPass(double dt);
  FramePacer pacer;
  bool drawAlways = false;
  // Runs one frame of the fixed step (script mode).
  void Step(int frames);
  // A window starts with the scene files of the title's part of the order of play and loads
  // the others after its first drawn frame, one per pass (all at once on input, a driver
  // command or FinishLoading). Script and headless runs load every file before the start.
  bool Loading() const { return !later_.empty(); }
  void FinishLoading();

  AppOptions options;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Game> game;
  DriverHooks hooks;
  std::string loadErrors;  // scene problems of the last launch

 private:
  void LoadNextPart();
  bool Windowed() const;
  // The index's scene files and the part of the order of play each belongs to (all 0 unless
  // a window starts them in parts).
  // `titleFiles`: the patterns of the pictures and sounds of the title's part.
  void PlanScenes(std::vector<std::string>* files, std::vector<size_t>* part, LoadErrors& errs,
                  std::vector<std::string>* titleFiles = nullptr) const;
  struct ParsedAhead {
    std::string path;
    nlohmann::json tree;
    bool ok = false;
  };
  std::future<std::vector<ParsedAhead>> parsing_;  // the title's files, parsed while the window opens
  GameFactory factory_;
  struct LaterFile {
    std::string file;
    size_t index;  // in the scene index
  };
  std::vector<LaterFile> later_;
  std::vector<size_t> rootsOfFile_;  // roots each file of the index added, 0 while not loaded
  bool drawnOnce_ = false;
  std::vector<InputEvent> loopEvents_;
  FrameDraw loopFrame_;
};

// Runs a script: one JSON line per command on out. Returns 0, or 1 if any command failed
// (or a line was longer than kMaxScriptLine, which ends the script). A stop request
// (SIGTERM, SIGINT, SIGHUP) ends it after the command under way.
constexpr size_t kMaxScriptLine = size_t(1) << 20;
int RunScript(App& app, std::istream& in, std::ostream& out);
// SIGTERM, SIGINT and SIGHUP ask for the normal shutdown instead of ending the process.
void InstallStopSignals();
bool StopRequested();
// One command (for tests): the answer object.
Json RunCommand(App& app, const std::string& line);

}  // namespace lr
