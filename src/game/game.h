#pragma once
#include <memory>

#include "platform/app.h"

namespace lr {
// The game that runs on the engine.
std::unique_ptr<Game> MakeGame();
// The screen changed shape (a page resized or turned, pixels): the game takes it and lays
// its interface out again as a start on that screen would, with no restart.
void ScreenChanged(App& app, int w, int h, float safeAreaHeight);
}  // namespace lr
