#pragma once
// How the game's subsystems plug into a run without knowing each other:
// each registers what it adds to the script driver and what it resets at an app close.
#include <functional>
#include <vector>

#include "platform/app.h"

namespace lr {

using HookInstaller = std::function<void(Engine&, DriverHooks&)>;
using ShutdownFn = std::function<void()>;

std::vector<HookInstaller>& HookInstallers();
std::vector<ShutdownFn>& ShutdownFns();

struct HookRegistrar {
  explicit HookRegistrar(HookInstaller f) { HookInstallers().push_back(std::move(f)); }
};
struct ShutdownRegistrar {
  explicit ShutdownRegistrar(ShutdownFn f) { ShutdownFns().push_back(std::move(f)); }
};

#define LR_CAT2(a, b) a##b
#define LR_CAT(a, b) LR_CAT2(a, b)
// In a .cpp: LR_DRIVER_HOOKS([](lr::Engine& e, lr::DriverHooks& h) { h.get["view"] = ...; });
#define LR_DRIVER_HOOKS(fn) static ::lr::HookRegistrar LR_CAT(lr_hooks_, __LINE__)(fn)
// In a .cpp: LR_ON_SHUTDOWN([] { Foo::Instance = nullptr; });
#define LR_ON_SHUTDOWN(fn) static ::lr::ShutdownRegistrar LR_CAT(lr_shutdown_, __LINE__)(fn)

// The options of the current run (system language, platform, LanguageNo override...).
const AppOptions& CurrentOptions();

}  // namespace lr
