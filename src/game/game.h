#pragma once
#include <memory>

#include "platform/app.h"

namespace lr {
// The game that runs on the engine.
std::unique_ptr<Game> MakeGame();
}  // namespace lr
