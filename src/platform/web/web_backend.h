#pragma once
// The browser backend (Emscripten): the page's canvas, touch, keys and sound.
#include <memory>

#include "platform/backend.h"

namespace lr::web {

std::unique_ptr<Backend> MakeWebBackend();

}  // namespace lr::web
