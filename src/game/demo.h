#pragma once
// Demo behaviours that exercise the engine until the room arrives.
#include "platform/app.h"

namespace lr {
void DemoInstall(Engine& engine, DriverHooks& hooks);
}
