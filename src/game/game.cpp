// The game on top of the engine: runs every subsystem's hook installer at launch and
// every reset at an app close, so that a restart rebuilds all managers from scratch.
#include "game/game.h"

#include "game/hooks.h"
#include "shell/UIManager.h"
#include "shell/UIManager_Layout.h"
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
constexpr const char* kWindowIcon = "02_UI/AppIcon";

// A landscape or square screen shows the portrait game in a centred column: the layout,
// the camera and the taps all see the column; the window letterboxes it.
void TakeScreen(Engine& engine, const AppOptions& options) {
  const shell_layout::Area area = shell_layout::GameArea(options.screenW, options.screenH, options.platform);
  engine.cfg.screen = {float(area.w), float(area.h)};
  Device::Facts().screenW = area.w;
  Device::Facts().screenH = area.h;
  Device::Facts().safeAreaHeight = options.safeAreaHeight;
}

class LockroomGame : public Game {
 public:
  void Start(Engine& engine, const AppOptions& options, DriverHooks& hooks) override {
    g_options = options;
    TakeScreen(engine, options);
    SaveLoadSystem::ResetInstance();
    for (auto& f : HookInstallers()) f(engine, hooks);
    // A missing icon is warned about by the loader; the window then keeps the system's.
    if (engine.backend && engine.backend->ShowsIcon()) {
      if (auto icon = engine.resources.LoadPicture(kWindowIcon)) engine.backend->SetIcon(*icon);
      engine.resources.ForgetPicture(kWindowIcon);
    }
  }
  void Shutdown() override {
    for (auto& f : ShutdownFns()) f();
    SaveLoadSystem::Instance().RetryIfFailing();  // a save that failed is tried once more at exit
    SaveLoadSystem::ResetInstance();
  }
};
}  // namespace

std::unique_ptr<Game> MakeGame() { return std::make_unique<LockroomGame>(); }

void ScreenChanged(App& app, int w, int h, float safeAreaHeight) {
  if (!app.engine || w < 16 || h < 16 || w > 16384 || h > 16384) return;
  app.options.screenW = g_options.screenW = w;
  app.options.screenH = g_options.screenH = h;
  app.options.safeAreaHeight = g_options.safeAreaHeight =
      safeAreaHeight >= 0 && safeAreaHeight <= float(h) ? safeAreaHeight : -1.0f;
  TakeScreen(*app.engine, app.options);
  if (UIManager::Instance) UIManager::Instance->AjudstSizePosition();
}

}  // namespace lr
