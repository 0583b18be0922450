// The game on top of the engine: runs every subsystem's hook installer at launch and
// every reset at an app close, so that a restart rebuilds all managers from scratch.
#include "game/game.h"

#include "game/hooks.h"
#include "state/SaveLoadSystem.h"

namespace lr {

std::vector<HookInstaller>& HookInstallers() {
  static std::vector<HookInstaller> v;
  return v;
}
std::vector<ShutdownFn>& ShutdownFns() {
  static std::vector<ShutdownFn> v;
  return v;
}

static AppOptions g_options;
const AppOptions& CurrentOptions() { return g_options; }

namespace {
class LockroomGame : public Game {
 public:
  void Start(Engine& engine, const AppOptions& options, DriverHooks& hooks) override {
    g_options = options;
    SaveLoadSystem::ResetInstance();
    for (auto& f : HookInstallers()) f(engine, hooks);
  }
  void Shutdown() override {
    for (auto& f : ShutdownFns()) f();
    SaveLoadSystem::ResetInstance();
  }
};
}  // namespace

std::unique_ptr<Game> MakeGame() { return std::make_unique<LockroomGame>(); }

}  // namespace lr
